/*
 * Turns an idiom's pinyin into the syllables to speak and fills in missing tones. Each entry point
 * cuts its text into tokens with syllablesOf and parses each token with syllableOf. spokenTones
 * expects citation tones, so a reading as its source prints it goes through citationTones first,
 * as readingsOfCharacter does; spokenTones then works phrase by phrase as phrasesOf finds them.
 * fillTones gives each toneless syllable the first matching reading from lists that
 * readingsOfCharacter orders, most common first.
 */
#include "core/SpokenSyllables.h"

#include "core/TypedPinyin.h"

#include <QMap>

namespace {

constexpr char16_t DiaeresisMark = 0x0308;
constexpr int NeutralTone = 5;

bool isSeparator(QChar c)
{
    // Colons, digits and combining marks stay inside tokens, so "u:", a tone digit as in "yi1" and
    // marks written apart keep with their syllable; anything else, such as a comma, an apostrophe
    // or "·", splits tokens.
    return !c.isLetterOrNumber() && c != QLatin1Char(':') && c.category() != QChar::Mark_NonSpacing;
}

// One token: its letters (ü as "v") and its tone, 0 when it carries none; empty letters when the
// token is no syllable.
SpokenSyllable syllableOf(QStringView token)
{
    SpokenSyllable syllable;
    // NFD splits a marked vowel into its letter and combining marks: "lǜ" becomes l, u, diaeresis,
    // grave, and each part is handled on its own below.
    QString decomposed = token.toString().normalized(QString::NormalizationForm_D).toLower();
    if (!decomposed.isEmpty() && decomposed.back() >= QLatin1Char('1') &&
        decomposed.back() <= QLatin1Char('5')) {
        syllable.tone = decomposed.back().digitValue();
        decomposed.chop(1);
    }
    decomposed.replace(QStringLiteral("u:"), QStringLiteral("v"));
    // The diaeresis turns the u before it into v and the grave then sets the tone, giving lv; any
    // character not handled here, such as a Han character or a stray colon, makes the whole token
    // no syllable.
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar c = decomposed.at(i);
        if (c == QChar(DiaeresisMark) && syllable.letters.endsWith(QLatin1Char('u')))
            syllable.letters.back() = QLatin1Char('v');
        else if (const int tone = TypedPinyin::toneOfMark(c); tone != 0)
            syllable.tone = tone;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            syllable.letters.append(c);
        else
            return {};
    }
    return syllable;
}

QList<SpokenSyllable> syllablesOf(QStringView text)
{
    QString blanked = text.toString();
    for (QChar &c : blanked) {
        if (isSeparator(c))
            c = QLatin1Char(' ');
    }
    QList<SpokenSyllable> syllables;
    for (const QStringView token : QStringView(blanked).split(u' ', Qt::SkipEmptyParts)) {
        const SpokenSyllable syllable = syllableOf(token);
        if (!syllable.letters.isEmpty())
            syllables.append(syllable);
    }
    return syllables;
}

bool isYi(char32_t character, const SpokenSyllable &syllable)
{
    return character == U'一' && syllable.letters == QLatin1String("yi");
}

bool isBu(char32_t character, const SpokenSyllable &syllable)
{
    return character == U'不' && syllable.letters == QLatin1String("bu");
}

// A third tone before a third tone becomes a second, for the syllables [from, to).
void changeThirdTones(QList<SpokenSyllable> &syllables, qsizetype from, qsizetype to)
{
    // Compares each syllable with the next before that one has changed, so 3 3 3 becomes 2 2 3:
    // each third tone in a run but the last turns second.
    for (qsizetype i = from; i + 1 < to; ++i) {
        if (syllables.at(i).tone == 3 && syllables.at(i + 1).tone == 3)
            syllables[i].tone = 2;
    }
}

// The phrases of a word as ranges [from, to) of its read characters: punctuation in the word
// ("一不做，二不休") is a pause that parts them. One phrase when the syllables do not line up
// with the characters.
QList<std::pair<qsizetype, qsizetype>> phrasesOf(QStringView word, qsizetype syllableCount)
{
    QList<std::pair<qsizetype, qsizetype>> phrases;
    qsizetype read = 0;
    qsizetype from = 0;
    // Counts read characters the way readCharacters does; for "一不做，二不休" the comma closes [0, 3)
    // and the end of the word closes [3, 6).
    for (const char32_t c : word.toUcs4()) {
        if (QChar::isLetterOrNumber(c)) {
            ++read;
        } else if (read > from) {
            phrases.append({from, read});
            from = read;
        }
    }
    if (read > from)
        phrases.append({from, read});
    // Ranges that do not match the syllables would point at the wrong ones, so all the syllables
    // form one phrase instead.
    if (read != syllableCount)
        return {{0, syllableCount}};
    return phrases;
}

// 一 and 不 change by the citation tone that follows in the same phrase, before any third tone
// changes; 一 that ends a phrase stays yī.
void changeYiAndBu(const QList<char32_t> &characters, QList<SpokenSyllable> &syllables,
                   qsizetype from, qsizetype to)
{
    const QList<SpokenSyllable> citation = syllables;
    // Stopping at i + 1 < to leaves a phrase's last syllable alone. For yī xīn yī yì, the first 一
    // comes before tone 1 and becomes yì, and the second comes before tone 4 and becomes yí.
    for (qsizetype i = from; i + 1 < to; ++i) {
        const int next = citation.at(i + 1).tone;
        const bool ordinal = i > 0 && characters.at(i - 1) == U'第';
        if (isYi(characters.at(i), citation.at(i)) && citation.at(i).tone == 1 && !ordinal)
            syllables[i].tone = next == 4 ? 2 : next == NeutralTone ? 1 : 4;
        else if (isBu(characters.at(i), citation.at(i)) && citation.at(i).tone == 4 && next == 4)
            syllables[i].tone = 2;
    }
}

} // namespace

QList<SpokenSyllable> SpokenSyllables::fromReading(QStringView reading)
{
    QList<SpokenSyllable> syllables = syllablesOf(reading);
    for (SpokenSyllable &syllable : syllables) {
        if (syllable.tone == 0)
            syllable.tone = NeutralTone;
    }
    return syllables;
}

QList<SpokenSyllable> SpokenSyllables::fromToneless(QStringView pinyin)
{
    QList<SpokenSyllable> syllables = syllablesOf(pinyin);
    for (SpokenSyllable &syllable : syllables)
        syllable.tone = 0;
    return syllables;
}

QList<char32_t> SpokenSyllables::readCharacters(QStringView word)
{
    QList<char32_t> characters;
    for (const char32_t c : word.toUcs4()) {
        if (QChar::isLetterOrNumber(c))
            characters.append(c);
    }
    return characters;
}

QList<SpokenSyllable> SpokenSyllables::citationTones(QStringView word,
                                                     QList<SpokenSyllable> syllables)
{
    const QList<char32_t> characters = readCharacters(word);
    if (characters.size() != syllables.size())
        return syllables;
    for (qsizetype i = 0; i < syllables.size(); ++i) {
        // Any non-neutral tone of 一 goes back to 1; 不 goes back to 4 only from 2, the one change
        // spokenTones gives it.
        if (isYi(characters.at(i), syllables.at(i)) && syllables.at(i).tone != NeutralTone)
            syllables[i].tone = 1;
        else if (isBu(characters.at(i), syllables.at(i)) && syllables.at(i).tone == 2)
            syllables[i].tone = 4;
    }
    return syllables;
}

QList<SpokenSyllable> SpokenSyllables::spokenTones(QStringView word,
                                                   QList<SpokenSyllable> syllables)
{
    const QList<char32_t> characters = readCharacters(word);
    const bool linedUp = characters.size() == syllables.size();
    // When characters and syllables do not line up, phrasesOf gives one phrase and only third
    // tones change, since 一 and 不 cannot be placed by position.
    for (const auto &[from, to] : phrasesOf(word, syllables.size())) {
        if (linedUp)
            changeYiAndBu(characters, syllables, from, to);
        // For 岂有此理, read 3 3 3 3, the pairs give 2 3 2 3, and the pass over the whole phrase then
        // finds no two third tones in a row.
        if (to - from == 4) {
            changeThirdTones(syllables, from, from + 2);
            changeThirdTones(syllables, from + 2, to);
        }
        changeThirdTones(syllables, from, to);
    }
    return syllables;
}

QString SpokenSyllables::fillTones(QStringView word, QList<SpokenSyllable> &syllables,
                                   const QHash<char32_t, QList<SpokenSyllable>> &known)
{
    const QList<char32_t> characters = readCharacters(word);
    if (characters.size() != syllables.size())
        return QString::fromUcs4(characters.constData(), characters.size());
    QString unknown;
    for (qsizetype i = 0; i < syllables.size(); ++i) {
        SpokenSyllable &syllable = syllables[i];
        if (syllable.tone != 0)
            continue;
        // A character missing from known gives an empty list and stays unknown; a repeated
        // character is reported once for each toneless occurrence.
        for (const SpokenSyllable &candidate : known.value(characters.at(i))) {
            if (candidate.letters == syllable.letters) {
                syllable.tone = candidate.tone;
                break;
            }
        }
        if (syllable.tone == 0)
            unknown += QString::fromUcs4(&characters.at(i), 1);
    }
    return unknown;
}

QList<SpokenSyllable>
SpokenSyllables::readingsOfCharacter(char32_t character,
                                     const QList<std::pair<QString, QString>> &idioms)
{
    QMap<QString, int> counts; // by recording name, so that equal counts keep a fixed order
    QHash<QString, SpokenSyllable> byName;
    for (const auto &[name, reading] : idioms) {
        const QList<char32_t> characters = readCharacters(name);
        const QList<SpokenSyllable> syllables = citationTones(name, fromReading(reading));
        if (characters.size() != syllables.size())
            continue;
        for (qsizetype i = 0; i < characters.size(); ++i) {
            if (characters.at(i) != character)
                continue;
            ++counts[syllables.at(i).recordingName()];
            byName.insert(syllables.at(i).recordingName(), syllables.at(i));
        }
    }
    QList<SpokenSyllable> found;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        found.append(byName.value(it.key()));
    // The map yields names in key order; the stable sort by count, highest first, keeps that order
    // among equal counts, so a name counted twice comes before one counted once.
    std::stable_sort(found.begin(), found.end(), [&](const auto &a, const auto &b) {
        return counts.value(a.recordingName()) > counts.value(b.recordingName());
    });
    return found;
}
