/*
 * Works out how one idiom may follow another from its name, toneless key and reading. EndOf finds
 * the previous idiom's last character and last syllable once. Link compares them with the next
 * idiom's first character, then its key's first syllable, and only then the tones from Syllables.
 * Accepts judges a link under the game's rule, and GroupCandidates sorts found idioms by their
 * links. LinkName, GroupDescription and SyllableText give the text the windows show.
 */
#include "core/ChainRules.h"

#include "core/PinyinText.h"
#include "core/SpokenSyllables.h"

#include <QSet>

namespace {

// Only A-Z fold, so a Latin letter and its capital count as the same character.
char32_t foldAscii(char32_t c)
{
    return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c;
}

// The vowel of a syllable that carries its tone mark, as pinyin places it.
qsizetype markedVowel(const QString &letters)
{
    // An a or e takes the mark first, then the o of "ou", else the last of i, o, u, v. Example:
    // "xiao" marks a, "gui" marks i, "liu" marks u.
    for (const QChar vowel : {u'a', u'e'}) {
        if (const qsizetype at = letters.indexOf(vowel); at >= 0)
            return at;
    }
    if (const qsizetype at = letters.indexOf(QLatin1String("ou")); at >= 0)
        return at;
    for (qsizetype i = letters.size() - 1; i >= 0; --i) {
        if (QStringLiteral("iouv").contains(letters.at(i)))
            return i;
    }
    return -1;
}

} // namespace

char32_t ChainRules::LastCharacter(const QString &name)
{
    const QList<char32_t> read = SpokenSyllables::readCharacters(name);
    return read.isEmpty() ? 0 : read.last();
}

char32_t ChainRules::FirstCharacter(const QString &name)
{
    const QList<char32_t> read = SpokenSyllables::readCharacters(name);
    return read.isEmpty() ? 0 : read.first();
}

bool ChainRules::SameCharacter(char32_t a, char32_t b)
{
    // A zero character, from a name without letters or digits, never matches anything, not even
    // another zero.
    return a != 0 && foldAscii(a) == foldAscii(b);
}

QString ChainRules::PinyinShown(const ChainIdiom &idiom)
{
    return PinyinText::shownReading(idiom.reading, idiom.key);
}

QList<ChainSyllable> ChainRules::Syllables(const ChainIdiom &idiom)
{
    const QStringList keyLetters = idiom.key.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<ChainSyllable> syllables;
    for (const QString &letters : keyLetters)
        syllables.append({letters, 0});
    // A reading that no longer reads the key (changed by another tool) tells no tones.
    if (!PinyinText::readsKey(idiom.reading, idiom.key))
        return syllables;
    const QList<SpokenSyllable> read =
        SpokenSyllables::citationTones(idiom.name, SpokenSyllables::fromReading(idiom.reading));
    // Tones are taken only when the reading gives as many syllables as the key has words. Each
    // tone is taken only where its letters agree, so any mismatch leaves tone 0 at that syllable.
    if (read.size() != syllables.size())
        return syllables;
    for (qsizetype i = 0; i < syllables.size(); ++i) {
        if (read.at(i).letters == syllables.at(i).letters)
            syllables[i].tone = read.at(i).tone;
    }
    return syllables;
}

ChainSyllable ChainRules::LastSyllable(const ChainIdiom &idiom)
{
    const QList<ChainSyllable> syllables = Syllables(idiom);
    return syllables.isEmpty() ? ChainSyllable() : syllables.last();
}

ChainSyllable ChainRules::FirstSyllable(const ChainIdiom &idiom)
{
    const QList<ChainSyllable> syllables = Syllables(idiom);
    return syllables.isEmpty() ? ChainSyllable() : syllables.first();
}

ChainRules::End ChainRules::EndOf(const ChainIdiom &idiom)
{
    return {LastCharacter(idiom.name), LastSyllable(idiom)};
}

ChainLink ChainRules::Link(const ChainIdiom &previous, const ChainIdiom &next)
{
    return Link(previous, EndOf(previous), next);
}

// The reading is read only when the letters already match: most idioms tried are told apart
// by their first character or their key.
ChainLink ChainRules::Link(const ChainIdiom &previous, const End &end, const ChainIdiom &next)
{
    // Only the same ID together with the same name counts as the idiom itself. An entry with the
    // same name but another ID may still follow.
    if (previous.id == next.id && previous.name == next.name)
        return ChainLink::None;
    if (SameCharacter(end.character, FirstCharacter(next.name)))
        return ChainLink::Character;
    const QStringView key = QStringView(next.key).trimmed();
    const QStringView firstLetters = key.left(key.indexOf(QLatin1Char(' ')));
    // A last syllable with no letters never links by sound.
    if (end.syllable.letters.isEmpty() ||
        firstLetters.compare(end.syllable.letters, Qt::CaseInsensitive) != 0)
        return ChainLink::None;
    const ChainSyllable first = FirstSyllable(next);
    // A tone of 0 on either side means the reading did not tell it, so the link is ToneUnknown
    // rather than a guess.
    if (end.syllable.tone == 0 || first.tone == 0)
        return ChainLink::ToneUnknown;
    return end.syllable.tone == first.tone ? ChainLink::SameTone : ChainLink::OtherTone;
}

bool ChainRules::Accepts(ChainFollowRule rule, ChainLink link)
{
    switch (link) {
    case ChainLink::Character:
        return true;
    case ChainLink::SameTone:
        // Example: under Character only a Character link passes; SameSound adds SameTone; AnyTone
        // accepts every link but None.
        return rule != ChainFollowRule::Character;
    case ChainLink::OtherTone:
    case ChainLink::ToneUnknown:
        // Where the tones cannot be told, the same syllable is as much as can be checked.
        return rule == ChainFollowRule::AnyTone;
    case ChainLink::None:
        break;
    }
    return false;
}

QString ChainRules::LinkName(ChainLink link)
{
    switch (link) {
    case ChainLink::Character:
        return QStringLiteral("接字");
    case ChainLink::SameTone:
        return QStringLiteral("同音");
    case ChainLink::OtherTone:
        return QStringLiteral("近音");
    case ChainLink::ToneUnknown:
        return QStringLiteral("同音节");
    case ChainLink::None:
        break;
    }
    return QString();
}

QString ChainRules::GroupDescription(ChainLink link, const ChainIdiom &previous)
{
    const ChainSyllable last = LastSyllable(previous);
    const char32_t character = LastCharacter(previous.name);
    switch (link) {
    case ChainLink::Character:
        return QStringLiteral("以“%1”开头").arg(QString::fromUcs4(&character, 1));
    case ChainLink::SameTone:
        return QStringLiteral("首字读 %1").arg(SyllableText(last));
    case ChainLink::OtherTone:
        // The shown syllable drops its tone, since in this group the first syllables differ in
        // tone from it.
        return QStringLiteral("首字读 %1，声调不同").arg(SyllableText({last.letters, 0}));
    case ChainLink::ToneUnknown:
        return QStringLiteral("首字读 %1，声调不明").arg(SyllableText({last.letters, 0}));
    case ChainLink::None:
        break;
    }
    return QString();
}

QString ChainRules::SyllableText(const ChainSyllable &syllable)
{
    static const QString marks[4] = {QStringLiteral("āēīōūǖ"), QStringLiteral("áéíóúǘ"),
                                     QStringLiteral("ǎěǐǒǔǚ"), QStringLiteral("àèìòùǜ")};
    QString text = syllable.letters;
    // Tones 0 and 5 leave the letters unmarked. Example: {"lv", 3}: markedVowel finds v at 1,
    // whose index in "aeiouv" is 5, so marks[2].at(5) gives ǚ and the result is "lǚ".
    if (syllable.tone >= 1 && syllable.tone <= 4) {
        const qsizetype at = markedVowel(text);
        if (at >= 0) {
            const qsizetype vowel = QStringLiteral("aeiouv").indexOf(text.at(at));
            text[at] = marks[syllable.tone - 1].at(vowel);
        }
    }
    text.replace(QLatin1Char('v'), QChar(u'ü'));
    return text;
}

QList<ChainCandidate> GroupCandidates(const ChainIdiom &previous, const QList<ChainIdiom> &found)
{
    constexpr int GroupCount = int(ChainLink::None);
    QList<ChainCandidate> groups[GroupCount];
    QSet<int> taken;
    const ChainRules::End end = ChainRules::EndOf(previous);
    for (const ChainIdiom &idiom : found) {
        const ChainLink link = ChainRules::Link(previous, end, idiom);
        // taken holds only the IDs already kept. The first copy of an ID that links is kept, and
        // later copies are dropped.
        if (link == ChainLink::None || taken.contains(idiom.id))
            continue;
        taken.insert(idiom.id);
        groups[int(link)].append({idiom, link});
    }
    QList<ChainCandidate> candidates;
    for (const QList<ChainCandidate> &group : groups)
        candidates += group;
    return candidates;
}
