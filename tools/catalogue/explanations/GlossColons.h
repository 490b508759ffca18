#pragma once

#include <QString>
#include <functional>

namespace qcat {

// The colon that cnchar-data lost after a glossed word ("钟集中；钟情爱情专注" for
// "钟：集中；钟情：爱情专注"), put back only where the text is certainly a gloss:
// - every clause of the run (ended by ；, 。 or a line end) starts with a piece of the idiom,
//   each piece after the one before it in the idiom, and a character or “ follows;
// - the colon splits no word: no word of the dictionary runs across it (吉祥之星 is no gloss of
//   吉, 心中 none of 心, 耳热 none of 耳), and the glossed word does not run on into the clause
//   (百发百中指… is no gloss of 百发百);
// - a run of one clause also needs a proof that it is a gloss: a paraphrase that is nothing
//   but a word holding the glossed character again (克克制 -> 克：克制, 误耽误 -> 误：耽误); a
//   glossed word of the dictionary followed by the figure it stands for (熊罴两种猛兽，比喻… ->
//   熊罴：两种猛兽); or a glossed word of two characters or more that does not open the
//   idiom, where the paraphrase does not go on with a verb or a particle (真金是…, 巡按之名);
// - a glossed character that opens a sentence of its own needs such a proof as well
//   (凿凿确实。有确实的证据 glosses 凿凿 only).
// isWord tells whether a text is a word of the dictionary.
namespace GlossColons {

using WordTest = std::function<bool(const QString &)>;

[[nodiscard]] QString withColons(const QString &idiom, const QString &explanation,
                                 const WordTest &isWord);

// Whether the text holds a colon that splits a word as a reader sees it: after a glossed
// character or a glossed piece that is no word, where a word of two characters runs across it
// (吉：祥之星高高照临, 耳：热指…).
[[nodiscard]] bool hasColonSplittingWord(const QString &idiom, const QString &text,
                                         const WordTest &isWord);

} // namespace GlossColons

} // namespace qcat
