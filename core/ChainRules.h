#pragma once

#include <QList>
#include <QString>
#include <optional>

// The rules of 成语接龙 as pure text rules: what an idiom ends with, what the next one must
// begin with, and the groups of the idioms that may follow it.

// An idiom as the chain needs it: its name, its toneless search key (ItemPY) and its
// tone-marked reading where the catalogue keeps one (empty otherwise).
struct ChainIdiom
{
    int id = 0;
    QString name;
    QString key;
    QString reading;

    friend bool operator==(const ChainIdiom &, const ChainIdiom &) = default;
};

// The syllable an idiom begins or ends with: toneless letters as ItemPY writes them ("yi",
// "lv") and the tone 1-5 when the reading tells it, 0 when it does not.
struct ChainSyllable
{
    QString letters;
    int tone = 0;

    friend bool operator==(const ChainSyllable &, const ChainSyllable &) = default;
};

// How one idiom may follow another, best first. ToneUnknown: the same syllable where one of
// the two readings is missing (a catalogue made without readings, or an idiom of the user's
// own typed without tones), so neither 同音 nor 近音 can be told.
enum class ChainLink { Character, SameTone, OtherTone, ToneUnknown, None };

// Which links the game accepts: the same character only, also the same syllable in the same
// tone, or the same syllable in any tone.
enum class ChainFollowRule { Character = 0, SameSound = 1, AnyTone = 2 };

class ChainRules
{
public:
    // The character read last: the last letter or digit of the name, so that closing
    // punctuation ("一不做，二不休") is passed over. Zero for a name without one.
    [[nodiscard]] static char32_t LastCharacter(const QString &name);
    [[nodiscard]] static char32_t FirstCharacter(const QString &name);

    // The last and first syllables: the letters from the key, the tone from the reading when
    // the reading still reads the key (its toneless form is the key) and holds the syllable,
    // with the tone changes of 一 and 不 undone (一 read yí is yī).
    [[nodiscard]] static ChainSyllable LastSyllable(const ChainIdiom &idiom);
    [[nodiscard]] static ChainSyllable FirstSyllable(const ChainIdiom &idiom);

    // How next follows previous; the idiom itself never follows itself.
    [[nodiscard]] static ChainLink Link(const ChainIdiom &previous, const ChainIdiom &next);

    // What an idiom ends with, worked out once for the many idioms tried after it.
    struct End
    {
        char32_t character = 0;
        ChainSyllable syllable;
    };
    [[nodiscard]] static End EndOf(const ChainIdiom &idiom);
    [[nodiscard]] static ChainLink Link(const ChainIdiom &previous, const End &end,
                                        const ChainIdiom &next);

    // Whether the rule accepts the link.
    [[nodiscard]] static bool Accepts(ChainFollowRule rule, ChainLink link);

    // The group's name as the window and the terminal show it: 接字, 同音, 近音, 同音节.
    [[nodiscard]] static QString LinkName(ChainLink link);

    // What the idioms of a group share, after the idiom previous: 以“意”开头, 首字读 yì,
    // 首字读 yi，声调不同, 首字读 yi，声调不明.
    [[nodiscard]] static QString GroupDescription(ChainLink link, const ChainIdiom &previous);

    // The pinyin an entry shows for the idiom: its reading while that still reads its key, else
    // the key.
    [[nodiscard]] static QString PinyinShown(const ChainIdiom &idiom);

    // The first character's comparison ignores ASCII case, as names compare in the catalogue.
    [[nodiscard]] static bool SameCharacter(char32_t a, char32_t b);

    // The syllable written with its tone mark ("yì"), or the letters alone when the tone is
    // not known; "v" shows as "ü".
    [[nodiscard]] static QString SyllableText(const ChainSyllable &syllable);

private:
    [[nodiscard]] static QList<ChainSyllable> Syllables(const ChainIdiom &idiom);
};

// The idioms that may follow one, each with its link, grouped in the order of ChainLink (接字,
// then 同音, 近音, and 同音节 where tones are not known); within a group in the order given.
struct ChainCandidate
{
    ChainIdiom idiom;
    ChainLink link = ChainLink::None;
};

// Sorts found idioms into their groups: those that do not follow, the idiom itself and a
// second copy of one already taken (the same ID) are dropped, and each group keeps the order
// in which its idioms came.
[[nodiscard]] QList<ChainCandidate> GroupCandidates(const ChainIdiom &previous,
                                                    const QList<ChainIdiom> &found);
