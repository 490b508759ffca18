#pragma once

#include <QString>

class TParameters;

// The conditions of the searches by idiom and by pinyin. The typed text enters every pattern
// as it is ("%" and "_" stay wildcards) and reaches the statement only as a quoted literal
// through the condition list.
namespace SearchConditions {

// By the beginning of the idiom: the typed text, and also its simplified form when that differs
// (traditional characters typed).
void AddIdiomName(TParameters &conditions, const QString &typed, const QString &simplified);

// By the beginning of the pinyin: the typed text as a prefix, and the idioms whose syllables the
// text reads as (see core/PinyinInput.h), found through prefix ranges of the ItemPY index and
// narrowed syllable by syllable with "ItemPY MATCH <normalised text>". A text typed as the
// catalogue stores pinyin gives exactly its one prefix condition.
void AddPinyin(TParameters &conditions, const QString &typed);

// By words of the meaning: each blank-separated word of the typed text must stand somewhere in
// the explanation ("Description LIKE '%word%'", "%" and "_" staying wildcards).
void AddMeaningWords(TParameters &conditions, const QString &typed);

// The search kinds of the main window, by their values there.
enum Kind { ByName = 0, ByPinyin = 1, ByMeaning = 2 };

// The conditions of a search of that kind for the typed text, as the window searches as the
// user types: the idiom also in its simplified form, the pinyin every way it reads, the meaning
// word by word. Another kind adds nothing.
void AddTyped(TParameters &conditions, int kind, const QString &typed);

} // namespace SearchConditions
