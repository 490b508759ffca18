/*
 * Sounds ties each 模糊音 bit to its two spellings and marks them as initials or finals; keyOf,
 * toText and fromText turn bits into the settings text and back. syllableVariants splits a
 * syllable into initial and final, crosses the alternatives of both and keeps only real syllables.
 * beginningVariants swaps only the initial of partial input, then adds the whole-syllable variants
 * when the letters already form a syllable. PinyinInput decides what is, or begins, a syllable.
 */
#include "core/FuzzyPinyin.h"

#include "core/PinyinInput.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace FuzzyPinyin {

namespace {

struct PairSounds
{
    Pair pair;
    std::string_view one;
    std::string_view other;
    bool initials;
};

// One row for each pair, in bit order, so pairAt(index) and the order of keys in toText follow the
// window's order.
constexpr std::array<PairSounds, PairCount> Sounds = {{
    {ZZh, "z", "zh", true},
    {CCh, "c", "ch", true},
    {SSh, "s", "sh", true},
    {NL, "n", "l", true},
    {RL, "r", "l", true},
    {FH, "f", "h", true},
    {AnAng, "an", "ang", false},
    {EnEng, "en", "eng", false},
    {InIng, "in", "ing", false},
    {IanIang, "ian", "iang", false},
    {UanUang, "uan", "uang", false},
}};

bool isSyllable(std::string_view letters)
{
    return PinyinInput::isSyllable(QString::fromLatin1(letters.data(), qsizetype(letters.size())));
}

bool beginsSyllable(std::string_view letters)
{
    return PinyinInput::beginsSyllable(
        QString::fromLatin1(letters.data(), qsizetype(letters.size())));
}

// The initial of a syllable or of its beginning: "zh", "ch", "sh" or one consonant; empty for
// a syllable that begins with a vowel.
std::string_view initialOf(std::string_view letters)
{
    // Example: "zhong" gives "zh", "lan" gives "l", and "an" gives empty; a, e, i, o, u and v
    // count as vowels.
    if (letters.size() >= 2 && letters[1] == 'h' &&
        (letters[0] == 'z' || letters[0] == 'c' || letters[0] == 's'))
        return letters.substr(0, 2);
    if (!letters.empty() && std::string_view("aeiouv").find(letters[0]) == std::string_view::npos)
        return letters.substr(0, 1);
    return {};
}

// The sound itself and those it is paired with, initials or finals.
std::vector<std::string> alternatives(std::string_view sound, Pairs pairs, bool initials)
{
    // The sound itself stays first, so the unchanged initial or final is always crossed as well;
    // an empty initial matches no row and stays alone.
    std::vector<std::string> found{std::string(sound)};
    for (const PairSounds &each : Sounds) {
        if (!(pairs & each.pair) || each.initials != initials)
            continue;
        if (sound == each.one)
            found.emplace_back(each.other);
        else if (sound == each.other)
            found.emplace_back(each.one);
    }
    return found;
}

void addOnce(std::vector<std::string> &found, std::string candidate, std::string_view itself)
{
    // Example: "lan" with n-l and an-ang crosses {l, n} with {an, ang}; "lan" itself is dropped,
    // leaving "lang", "nan" and "nang".
    if (candidate != itself && std::find(found.begin(), found.end(), candidate) == found.end())
        found.push_back(std::move(candidate));
}

} // namespace

QString keyOf(Pair pair)
{
    for (const PairSounds &each : Sounds) {
        if (each.pair == pair)
            return QString::fromLatin1(each.one.data(), qsizetype(each.one.size())) + u'-' +
                   QString::fromLatin1(each.other.data(), qsizetype(each.other.size()));
    }
    // Empty for a value that is not one of the table's bits.
    return {};
}

QString labelOf(Pair pair)
{
    return keyOf(pair).replace(u'-', u'=');
}

Pair pairAt(int index)
{
    // Sounds.at throws std::out_of_range outside 0 to PairCount - 1.
    return Sounds.at(size_t(index)).pair;
}

QString toText(Pairs pairs)
{
    QStringList keys;
    for (const PairSounds &each : Sounds) {
        if (pairs & each.pair)
            keys << keyOf(each.pair);
    }
    return keys.join(u',');
}

Pairs fromText(const QString &text)
{
    Pairs pairs = 0;
    for (const QString &entry : text.split(u',', Qt::SkipEmptyParts)) {
        // Lower case and "-" make " Z=ZH" match "z-zh"; an entry that matches no key adds nothing.
        const QString key = entry.trimmed().toLower().replace(u'=', u'-');
        for (const PairSounds &each : Sounds) {
            if (key == keyOf(each.pair))
                pairs |= each.pair;
        }
    }
    return pairs;
}

std::vector<std::string> syllableVariants(std::string_view syllable, Pairs pairs)
{
    std::vector<std::string> found;
    if (pairs == 0)
        return found;
    const std::string_view initial = initialOf(syllable);
    const std::string_view final = syllable.substr(initial.size());
    for (const std::string &each : alternatives(initial, pairs, true)) {
        for (const std::string &rest : alternatives(final, pairs, false)) {
            if (isSyllable(each + rest))
                addOnce(found, each + rest, syllable);
        }
    }
    return found;
}

std::vector<std::string> beginningVariants(std::string_view letters, Pairs pairs)
{
    std::vector<std::string> found;
    if (pairs == 0)
        return found;
    // Example: "l" with n-l and r-l has an empty rest; "l" is its own prefix and is skipped,
    // leaving "n" and "r".
    const std::string_view initial = initialOf(letters);
    const std::string_view rest = letters.substr(initial.size());
    for (const std::string &each : alternatives(initial, pairs, true)) {
        // What begins with the letters themselves is theirs already ("z" covers "zh").
        const std::string candidate = each + std::string(rest);
        if (!candidate.starts_with(letters) && beginsSyllable(candidate))
            addOnce(found, candidate, letters);
    }
    // Only whole syllables also get final swaps: "lan" with an-ang adds "lang".
    if (isSyllable(letters)) {
        for (std::string &each : syllableVariants(letters, pairs))
            addOnce(found, std::move(each), letters);
    }
    return found;
}

} // namespace FuzzyPinyin
