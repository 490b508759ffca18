#pragma once

#include <QString>
#include <functional>

namespace qcat {

// The punctuation of a Chinese explanation as Chinese is printed. None of these drops or moves
// a word.
namespace ExplanationMarks {

// Half-width ? ! ; , that touch Chinese text (a Chinese character or mark on one side, and no
// Latin letter or digit on the other) become ？！；，. Brackets go a pair at a time: a pair that
// touches Chinese text (beside it or at the ends of what it holds) or that has one full-width
// bracket becomes （…）; a lone half-width bracket touching Chinese text becomes full-width.
// The bopomofo ㄧ that the source put between examples (those holding ～) becomes ｜.
[[nodiscard]] QString withFullWidthMarks(const QString &text);

// Blanks before a closing mark (。，、；：？！）”’》) are dropped, so that no line starts with one.
[[nodiscard]] QString withoutBlankBeforeClosingMark(const QString &text);

// Puts back the “ of a ” that has none where the text before it certainly opens there: it ends
// with an idiom of three characters or more (the longest that isIdiom knows), and so the quoted
// span is that idiom ("八仙过海，各显神通”的谚语" -> "“八仙过海，各显神通”的谚语"); or it is
// paired at once (、 与 和 即) with a quoted word, and the span is as long as that word (桃”、“逃”
// -> “桃”、“逃”). Any other stray ” is left as it is.
[[nodiscard]] QString
withOpeningQuotesOfIdioms(const QString &text, const std::function<bool(const QString &)> &isIdiom);

// The number of ” in text that no “ before it in the same line opens.
[[nodiscard]] int strayClosingQuotes(const QString &text);

// The half-width marks among ? ! ; , ( ) that touch Chinese text somewhere in text, each once.
[[nodiscard]] QString halfWidthMarksIn(const QString &text);

// Whether text holds a bracket pair of mixed widths, or a blank before a closing mark.
[[nodiscard]] bool hasMixedBrackets(const QString &text);
[[nodiscard]] bool hasBlankBeforeClosingMark(const QString &text);

} // namespace ExplanationMarks

} // namespace qcat
