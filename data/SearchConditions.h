#pragma once

#include "core/FuzzyPinyin.h"

#include <QString>

class TParameters;

// The conditions of the searches by idiom and by pinyin. The typed text enters every pattern
// as it is ("%" and "_" stay wildcards) and reaches the statement only as a quoted literal
// through the condition list.
namespace SearchConditions {

// By the beginning of the idiom: the typed text, and also its simplified form when that differs
// (traditional characters typed).
void AddIdiomName(TParameters &conditions, const QString &typed, const QString &simplified);

// What the pinyin search may use besides the typed text.
struct PinyinOptions
{
    // The catalogue has the table of tone-marked readings (ItemReading): typed tones narrow the
    // list to the idioms whose reading has them. Idioms without a reading stay either way.
    bool readings = false;
    // The 模糊音 pairs chosen in the window 选项 (none by default).
    FuzzyPinyin::Pairs fuzzy = 0;
};

// By the beginning of the pinyin: the typed text as a prefix, and the idioms whose syllables the
// text reads as (see core/PinyinInput.h), found through prefix ranges of the ItemPY index and
// narrowed syllable by syllable with "ItemPY MATCH <normalised text>". A text typed as the
// catalogue stores pinyin gives exactly its one prefix condition. Typed tones add one condition
// that looks up each candidate's reading by its key.
void AddPinyin(TParameters &conditions, const QString &typed, const PinyinOptions &options = {});

// By words of the meaning: each blank-separated word of the typed text must stand somewhere in
// the explanation ("Description LIKE '%word%'", "%" and "_" staying wildcards).
void AddMeaningWords(TParameters &conditions, const QString &typed);

// The search kinds of the main window, by their values there.
enum Kind { ByName = 0, ByPinyin = 1, ByMeaning = 2 };

// The conditions of a search of that kind for the typed text, as the window searches as the
// user types: the idiom also in its simplified form, the pinyin every way it reads, the meaning
// word by word. Another kind adds nothing.
void AddTyped(TParameters &conditions, int kind, const QString &typed,
              const PinyinOptions &options = {});

} // namespace SearchConditions
