#include "core/PinyinText.h"

#include <QList>
#include <QStringList>
#include <array>

namespace {

// The vowels that carry a tone mark, and their four marked forms.
struct MarkedVowel
{
    QChar plain;
    std::array<QChar, 4> marked;
};

constexpr std::array<MarkedVowel, 11> MarkedVowels = {{
    {u'a', {u'ā', u'á', u'ǎ', u'à'}},
    {u'e', {u'ē', u'é', u'ě', u'è'}},
    {u'i', {u'ī', u'í', u'ǐ', u'ì'}},
    {u'o', {u'ō', u'ó', u'ǒ', u'ò'}},
    {u'u', {u'ū', u'ú', u'ǔ', u'ù'}},
    {u'ü', {u'ǖ', u'ǘ', u'ǚ', u'ǜ'}},
    {u'A', {u'Ā', u'Á', u'Ǎ', u'À'}},
    {u'E', {u'Ē', u'É', u'Ě', u'È'}},
    {u'O', {u'Ō', u'Ó', u'Ǒ', u'Ò'}},
    {u'U', {u'Ū', u'Ú', u'Ǔ', u'Ù'}},
    {u'Ü', {u'Ǖ', u'Ǘ', u'Ǚ', u'Ǜ'}},
}};

bool isToneDigit(QChar c)
{
    return c >= QLatin1Char('1') && c <= QLatin1Char('5');
}

bool isVowel(QChar c)
{
    for (const MarkedVowel &vowel : MarkedVowels) {
        if (vowel.plain == c)
            return true;
    }
    return false;
}

// A syllable's letters without its tone: marks taken off, "u:", "v" and "ü" all as "ü".
QString unmarked(QStringView syllable)
{
    QString decomposed = syllable.toString().normalized(QString::NormalizationForm_D);
    decomposed.replace(QStringLiteral("u\u0308"), QStringLiteral("ü"));
    decomposed.replace(QStringLiteral("U\u0308"), QStringLiteral("Ü"));
    QString letters;
    for (const QChar c : std::as_const(decomposed)) {
        if (c.category() != QChar::Mark_NonSpacing)
            letters.append(c);
    }
    letters.replace(QLatin1String("u:"), QStringLiteral("ü"));
    letters.replace(QLatin1String("U:"), QStringLiteral("Ü"));
    return letters;
}

// The lower-case search form of one token, or the empty text when it is no syllable.
QString searchSyllable(QStringView token)
{
    while (!token.isEmpty() && isToneDigit(token.last()))
        token.chop(1);
    QString syllable = unmarked(token).toLower();
    syllable.replace(QStringLiteral("ü"), QStringLiteral("v"));
    for (const QChar c : std::as_const(syllable)) {
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return {};
    }
    return syllable;
}

// Where pinyin puts the mark: a or e; the o of "ou"; otherwise the last vowel.
qsizetype markPosition(const QString &syllable)
{
    const QString lower = syllable.toLower();
    for (const QChar first : {QLatin1Char('a'), QLatin1Char('e')}) {
        if (const qsizetype at = lower.indexOf(first); at >= 0)
            return at;
    }
    if (const qsizetype at = lower.indexOf(QLatin1String("ou")); at >= 0)
        return at;
    for (qsizetype at = syllable.size() - 1; at >= 0; --at) {
        if (isVowel(syllable.at(at)))
            return at;
    }
    return -1;
}

QChar withMark(QChar vowel, int tone)
{
    for (const MarkedVowel &candidate : MarkedVowels) {
        if (candidate.plain == vowel)
            return candidate.marked.at(size_t(tone - 1));
    }
    return vowel;
}

// "xin1" -> "xīn", "lu:4" and "lv4" -> "lǜ", "ma5" -> "ma"; a token without a tone digit is kept as
// it is.
QString markedSyllable(QStringView token)
{
    if (token.isEmpty() || !isToneDigit(token.last()))
        return token.toString();
    const int tone = token.last().digitValue();
    QString syllable = unmarked(token.chopped(1));
    syllable.replace(QLatin1Char('v'), QStringLiteral("ü"));
    syllable.replace(QLatin1Char('V'), QStringLiteral("Ü"));
    if (tone == 5)
        return syllable;
    if (const qsizetype at = markPosition(syllable); at >= 0)
        syllable[at] = withMark(syllable.at(at), tone);
    return syllable;
}

bool isComma(QStringView token)
{
    return token == QLatin1String(",") || token == QStringLiteral("，");
}

QList<QStringView> tokensOf(QStringView text)
{
    QList<QStringView> tokens;
    for (const QStringView token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringView trimmed = token.trimmed();
        if (!trimmed.isEmpty())
            tokens.append(trimmed);
    }
    return tokens;
}

// Punctuation between or stuck to syllables ("zuò,", "·", "xi'an") as blanks.
QString withPunctuationAsBlanks(QStringView text)
{
    QString cleaned = text.toString();
    for (QChar &c : cleaned) {
        if (!c.isLetterOrNumber() && c != QLatin1Char(':') &&
            c.category() != QChar::Mark_NonSpacing)
            c = QLatin1Char(' ');
    }
    return cleaned;
}

} // namespace

QString PinyinText::toSearchKey(QStringView pinyin)
{
    QStringList syllables;
    const QString words = withPunctuationAsBlanks(pinyin).simplified();
    for (const QStringView token : tokensOf(words)) {
        const QString syllable = searchSyllable(token);
        if (!syllable.isEmpty())
            syllables.append(syllable);
    }
    return syllables.join(QLatin1Char(' '));
}

QString PinyinText::toReading(QStringView numbered)
{
    QStringList words;
    const QString text = numbered.toString().simplified();
    for (const QStringView token : tokensOf(text)) {
        if (isComma(token) && !words.isEmpty())
            words.last().append(QLatin1Char(','));
        else
            words.append(markedSyllable(token));
    }
    return words.join(QLatin1Char(' '));
}

bool PinyinText::hasTones(QStringView pinyin)
{
    const QString decomposed = pinyin.toString().normalized(QString::NormalizationForm_D);
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        const bool toneMark =
            c == QChar(0x0304) || c == QChar(0x0301) || c == QChar(0x030C) || c == QChar(0x0300);
        const bool afterSyllable =
            i > 0 && (decomposed.at(i - 1).isLetter() || decomposed.at(i - 1) == QLatin1Char(':'));
        const bool toneDigit = c >= QLatin1Char('1') && c <= QLatin1Char('4') && afterSyllable;
        if (toneMark || toneDigit)
            return true;
    }
    return false;
}

QString PinyinText::withCitationTones(QStringView word, const QString &reading)
{
    QStringList syllables = reading.split(QLatin1Char(' '));
    const QList<uint> characters = word.toUcs4();
    if (syllables.size() != characters.size())
        return reading;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        QString &syllable = syllables[i];
        if (characters.at(i) == U'一' && (syllable == u"yí" || syllable == u"yì"))
            syllable = QStringLiteral("yī");
        else if (characters.at(i) == U'不' && syllable == u"bú")
            syllable = QStringLiteral("bù");
    }
    return syllables.join(QLatin1Char(' '));
}
