#include "core/PinyinText.h"

#include "core/PinyinInput.h"
#include "core/TypedPinyin.h"

#include <QList>
#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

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

// One syllable of typed pinyin: its letters and the tone it was typed with (0 for none).
struct TypedSyllable
{
    QString letters;
    int tone = 0;
};

bool isWholeSyllable(QStringView letters)
{
    if (PinyinInput::isSyllable(letters))
        return true;
    // Erhua: a syllable with the r that follows it in speech ("huar", "dianr").
    return letters.size() > 1 && letters.endsWith(u'r') && letters != u"er" &&
           PinyinInput::isSyllable(letters.chopped(1));
}

bool beginsWithVowel(QStringView letters)
{
    return letters.startsWith(u'a') || letters.startsWith(u'o') || letters.startsWith(u'e');
}

// The ends of the syllables of letters from pos on, longest first at each step; false when they
// cannot be split. unsplittable remembers the positions already found to lead nowhere, so that a
// long text of many ways to split ("ningningning…x") is read in linear time.
bool splitFrom(QStringView letters, qsizetype pos, std::vector<qsizetype> &ends,
               std::vector<bool> &unsplittable)
{
    if (pos == letters.size())
        return true;
    if (unsplittable[size_t(pos)])
        return false;
    // "zhuang" with the r of erhua is the longest syllable.
    constexpr qsizetype LongestSyllable = 7;
    for (qsizetype end = std::min(letters.size(), pos + LongestSyllable); end > pos; --end) {
        const QStringView piece = letters.mid(pos, end - pos);
        if (pos > 0 && beginsWithVowel(piece))
            break;
        if (!isWholeSyllable(piece))
            continue;
        ends.push_back(end);
        if (splitFrom(letters, end, ends, unsplittable))
            return true;
        ends.pop_back();
    }
    unsplittable[size_t(pos)] = true;
    return false;
}

// The syllables of one run with their tones: a mark on one of its letters, or the tone number
// typed after the run for its last syllable.
std::optional<std::vector<TypedSyllable>> syllablesOf(const TypedPinyin::Run &run)
{
    std::vector<qsizetype> ends;
    std::vector<bool> unsplittable(size_t(run.letters.size()) + 1, false);
    if (!splitFrom(run.letters, 0, ends, unsplittable))
        return std::nullopt;
    std::vector<TypedSyllable> syllables;
    qsizetype start = 0;
    for (const qsizetype end : ends) {
        TypedSyllable syllable{run.letters.mid(start, end - start), 0};
        for (qsizetype i = start; i < end; ++i)
            syllable.tone = std::max(syllable.tone, run.marks.at(i));
        syllables.push_back(syllable);
        start = end;
    }
    if (run.tone > 0)
        syllables.back().tone = run.tone;
    return syllables;
}

QString separatorAfter(TypedPinyin::Break kind)
{
    switch (kind) {
    case TypedPinyin::Break::Apostrophe:
        return QStringLiteral("'");
    case TypedPinyin::Break::Comma:
        return QStringLiteral(", ");
    default:
        return QStringLiteral(" ");
    }
}

// The r of erhua typed after the tone number of its syllable ("dian3r") joins that syllable.
void joinErhua(QList<TypedPinyin::Run> &runs)
{
    for (qsizetype r = runs.size() - 1; r > 0; --r) {
        TypedPinyin::Run &before = runs[r - 1];
        if (runs.at(r).letters != u"r" || before.after != TypedPinyin::Break::Tone)
            continue;
        before.letters += u'r';
        before.marks.append(0);
        before.after = runs.at(r).after;
        runs.removeAt(r);
    }
}

} // namespace

std::optional<PinyinText::Typed> PinyinText::readTyped(const QString &typed)
{
    std::optional<TypedPinyin::Text> text = TypedPinyin::read(typed);
    if (!text || text->runs.isEmpty())
        return std::nullopt;
    joinErhua(text->runs);
    QStringList keys;
    QString reading;
    bool toned = false;
    for (qsizetype r = 0; r < text->runs.size(); ++r) {
        const TypedPinyin::Run &run = text->runs.at(r);
        const std::optional<std::vector<TypedSyllable>> syllables = syllablesOf(run);
        if (!syllables)
            return std::nullopt;
        QStringList marked;
        for (const TypedSyllable &syllable : *syllables) {
            keys << syllable.letters;
            toned = toned || syllable.tone > 0;
            const QString tone = syllable.tone > 0 ? QString::number(syllable.tone) : QString();
            marked << markedSyllable(QString(syllable.letters + tone));
        }
        reading += marked.join(u' ');
        if (r + 1 < text->runs.size())
            reading += separatorAfter(run.after);
    }
    return Typed{keys.join(u' '), toned ? reading : QString()};
}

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

bool PinyinText::readsKey(QStringView reading, QStringView key)
{
    return !reading.isEmpty() && toSearchKey(reading).compare(key, Qt::CaseInsensitive) == 0;
}

QString PinyinText::shownReading(const QString &reading, const QString &key)
{
    return readsKey(reading, key) ? reading : key;
}

bool PinyinText::hasTones(QStringView pinyin)
{
    const QString decomposed = pinyin.toString().normalized(QString::NormalizationForm_D);
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        const bool toneMark = TypedPinyin::toneOfMark(c) != 0;
        const bool afterSyllable =
            i > 0 && (decomposed.at(i - 1).isLetter() || decomposed.at(i - 1) == QLatin1Char(':'));
        const bool toneDigit = c >= QLatin1Char('1') && c <= QLatin1Char('4') && afterSyllable;
        if (toneMark || toneDigit)
            return true;
    }
    return false;
}
