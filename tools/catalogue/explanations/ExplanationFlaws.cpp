/*
 * Adds one explanation's flaws, as the detectors of ExplanationGarble, ExplanationMarks,
 * ExplanationRepair and GlossColons find them, to the counters of ExplanationFlaws. count first
 * checks the English definitions. Then, only when a Chinese explanation exists, it runs the
 * garble, mark and reference counters and the colon check on that text. Each Chinese flaw counter
 * rises by at most one per explanation, however often the flaw occurs in it. englishBlankSemicolon
 * instead rises by one per affected English definition.
 */
#include "tools/catalogue/explanations/ExplanationFlaws.h"

#include "tools/catalogue/explanations/ExplanationMarks.h"
#include "tools/catalogue/explanations/ExplanationRepair.h"
#include "tools/catalogue/explanations/GlossColons.h"

#include <QSet>

namespace qcat {

namespace {

void countGarble(const QString &text, ExplanationFlaws &flaws)
{
    // A set, so several pieces of one kind add one to that kind, not one per piece; the Kind's int
    // value indexes garbled.
    QSet<int> kinds;
    for (const ExplanationGarble::Piece &piece : ExplanationGarble::piecesIn(text))
        kinds.insert(int(piece.kind));
    for (const int kind : std::as_const(kinds))
        ++flaws.garbled.at(std::size_t(kind));
    // A □ counts as a lost character, not as garble.
    flaws.lostCharacters += text.contains(u'□') ? 1 : 0;
}

void countMarks(const QString &text, ExplanationFlaws &flaws)
{
    const QString marks = ExplanationMarks::halfWidthMarksIn(text);
    // Slot mark of halfWidth goes with the character at the same place in HalfWidthMarks, ?!();,
    // so the string's closing null lies outside the six slots.
    for (std::size_t mark = 0; mark < flaws.halfWidth.size(); ++mark)
        flaws.halfWidth.at(mark) +=
            marks.contains(QLatin1Char(ExplanationFlaws::HalfWidthMarks[mark])) ? 1 : 0;
    flaws.mixedBrackets += ExplanationMarks::hasMixedBrackets(text) ? 1 : 0;
    flaws.blankBeforeClosingMark += ExplanationMarks::hasBlankBeforeClosingMark(text) ? 1 : 0;
    flaws.strayClosingQuote += ExplanationMarks::strayClosingQuotes(text) > 0 ? 1 : 0;
}

void countReferences(const ExplanationFlaws::Context &context, const QString &text,
                     ExplanationFlaws &flaws)
{
    const std::optional<QString> reference = ExplanationRepair::referenceOf(text);
    flaws.onlyReference += reference ? 1 : 0;
    // The reference names the idiom itself when any form that referenceForms derives from it,
    // using toSimplified, equals the idiom.
    const bool self =
        reference &&
        ExplanationRepair::referenceForms(*reference, context.toSimplified).contains(context.idiom);
    flaws.selfReference += self ? 1 : 0;
    // Self references are excluded, so an explanation counts as a self reference or as a reference
    // to an explained word, never both.
    flaws.referenceToExplained += reference && !self && context.hasExplanation(*reference) ? 1 : 0;
    // Only explanations that are more than a bare reference are checked for a note naming the
    // idiom; the note exists when taking self names out changes the text.
    flaws.selfNamingNote += !reference && ExplanationRepair::withoutSelfNames(
                                              context.idiom, text, context.toSimplified) != text
                                ? 1
                                : 0;
}

} // namespace

void ExplanationFlaws::count(const Context &context, const std::optional<QString> &chinese,
                             const QStringList &english)
{
    for (const QString &definition : english)
        englishBlankSemicolon += definition.contains(QLatin1String(" ;")) ? 1 : 0;
    // Without a Chinese explanation only the English check runs.
    if (!chinese)
        return;
    countGarble(*chinese, *this);
    countMarks(*chinese, *this);
    countReferences(context, *chinese, *this);
    colonSplittingWord +=
        GlossColons::hasColonSplittingWord(context.idiom, *chinese, context.isWord) ? 1 : 0;
}

} // namespace qcat
