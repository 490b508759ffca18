#pragma once

#include "core/FuzzyPinyin.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <string_view>
#include <vector>

// How people type pinyin, read as the catalogue stores it (toneless, lower case, syllables
// separated by one blank, ü written "v"). Pure rules: no SQL, no widgets.
//
// A typed text is first normalised: case, tone marks and tone numbers go, ü may come as "v",
// "u:" or "ü", and blanks, apostrophes and tone numbers break syllables. The letters between two
// breaks are then read as a run of pieces, every way pinyin allows; each piece stands for one
// syllable of the idiom, in order from the first one:
//   - a whole syllable stands for exactly that syllable;
//   - an initial (one letter, or "zh", "ch", "sh") stands for any syllable beginning with it;
//   - the last piece of the text may be any beginning of a syllable (the user is still typing).
// "xian" so reads as "xian", "xi an", "xi a n" and "xia n"; "szdt" as four initials.
namespace PinyinInput {

// The longest normalised text that is read as pinyin; longer input is searched only as typed.
inline constexpr int MaxLetters = 64;

// The typed text in the normalised form: lower-case letters a-z ("v" for ü) with one blank for
// each syllable break, no leading blank, a trailing blank when the text ends with a break, and
// each typed tone as a digit 1-5 right after the letter that carries it (a mark after its
// vowel, a tone number after the last letter before it: "yī xīn" is "yi1 xi1n", "xin1" is
// "xin1", "zhi1r" is "zhi1r"). A tone closes its syllable: the piece that holds it is a whole
// syllable. Punctuation is a break like a blank. Empty when the text cannot be pinyin: it holds
// no letter, a wildcard, a character that is neither a Latin letter, a tone mark, a tone number,
// punctuation nor a break, or more than MaxLetters letters.
[[nodiscard]] QString normalise(const QString &typed);

// Whether a normalised text carries a typed tone.
[[nodiscard]] bool hasTones(std::string_view normalised);

// What matches and toRegex are given: a normalised text, led by what to compare it with.
//  - toneMarked: the pattern is read against a tone-marked reading (the "Reading" of
//    ItemReading: "yī bù zuò, èr bù xiū") instead of the toneless key: there a typed tone must
//    be the reading's (a syllable without a mark has tone 5), and every character that is not a
//    letter parts syllables. Written as a leading ReadingMark.
//  - fuzzy: the 模糊音 pairs under which each piece also stands for its variants (see
//    core/FuzzyPinyin.h). Written as the set's number between two FuzzyMarks.
// "yi1 xin" against a reading with z-zh: "=~1~yi1 xin".
inline constexpr char ReadingMark = '=';
inline constexpr char FuzzyMark = '~';
struct PatternOptions
{
    bool toneMarked = false;
    FuzzyPinyin::Pairs fuzzy = 0;
};
[[nodiscard]] QString pattern(const QString &normalised, PatternOptions options);

// Whether the 模糊音 pairs let some piece of the normalised text stand for other letters.
[[nodiscard]] bool hasFuzzyVariants(const QString &normalised, FuzzyPinyin::Pairs fuzzy);

// A syllable, or one with the r of erhua ("zhir").
[[nodiscard]] bool isSyllable(QStringView letters);
// Whether some syllable begins with these letters.
[[nodiscard]] bool beginsSyllable(QStringView letters);
// One letter that begins a syllable, or "zh", "ch", "sh".
[[nodiscard]] bool isInitial(QStringView letters);

// Where in pinyin order the idioms that a normalised text reads as can lie: every such idiom's
// pinyin begins with one of the prefixes. A reading contributes its leading whole syllables (two
// at most) followed by the beginning of its next piece ("yixinyy" gives "yi xin y"); a reading
// that starts with a partly typed syllable contributes just those letters, and so does one that
// starts with an initial, unless each syllable beginning with the initial is asked for: then
// each such syllable followed by the next letter ("yx" gives "ya x", "yan x", ... "yun x").
struct ReadingPrefix
{
    QString prefix;
    // The reading starts with a whole syllable: its prefix fixes at least one syllable.
    bool startsWithSyllable = false;

    bool operator==(const ReadingPrefix &) const = default;
};
enum class LeadingInitial { AsTyped, EachSyllable };
// Under 模糊音 pairs, each piece's variants give prefixes of their own.
[[nodiscard]] std::vector<ReadingPrefix>
readingPrefixes(const QString &normalised, LeadingInitial leading = LeadingInitial::AsTyped,
                FuzzyPinyin::Pairs fuzzy = 0);

// Whether stored pinyin (syllables separated by blanks; ASCII letters compared without regard to
// case) begins with syllables that the normalised text reads as. Never matches across a
// syllable: "y x" finds "yi xin", not "yi ba xi".
// The pattern may be a bare normalised text or one led as `pattern` writes it.
[[nodiscard]] bool matches(std::string_view storedPinyin, std::string_view pattern);

// The longest expression toRegex writes: PostgreSQL compiles one this long in a few
// milliseconds. Expressions grow only where many readings overlap without a syllable that all of
// them share.
inline constexpr int MaxRegexLength = 4096;

// A regular expression that finds exactly the stored pinyin that matches(stored, normalised)
// accepts, for any stored text and any normalised argument. It is searched for anywhere in the
// stored text (it anchors itself) after only the ASCII letters A-Z of that text are lower-cased,
// and it is written in what PostgreSQL's advanced expressions and PCRE read alike: "^", the
// letters a-z, blanks, " +", " *", "[^ ]*", "[^ ]" (a further syllable), "(?:...)", "|" and
// "(?![^ ])" (the syllable ends); never "$" (not alike before a final line break), a backslash
// or a quote, so that it can be put into an SQL string literal as it is.
// Empty when nothing can match (the text has no reading, is empty or longer than matches
// reads); no value when the exact expression would be longer than MaxRegexLength.
// Against a tone-marked reading (PatternOptions::toneMarked) the expression also holds "." (a
// vowel with any mark), the tone-marked letters and classes of them, in UTF-8.
[[nodiscard]] std::optional<QString> toRegex(std::string_view pattern);

} // namespace PinyinInput
