/*
 * Turns the results of a build or an upgrade into the one line the tool reports. summary gives the
 * counts of any catalogue. bundledSummary starts from those counts and appends the rule tallies,
 * the explanation repairs (through explanationSummary and flawSummary) and whichever lists of
 * corrected, merged or left-out idioms are non-empty. leftOutSummary returns only clauses that
 * each begin with "; ", so it can be appended to another summary. Nothing is kept between calls.
 */
#include "tools/catalogue/command/BuildSummary.h"

#include "tools/catalogue/explanations/ExplanationFlaws.h"
#include "tools/catalogue/rules/ReadingDecision.h"

#include <QStringList>

namespace qcat::command {

// Example: 3 categories and 120 idioms give "3 categories, 120 idioms"; bundledSummary puts its
// other clauses after this text.
QString summary(const Catalogue &catalogue)
{
    return QStringLiteral("%1 categories, %2 idioms")
        .arg(catalogue.categories.size())
        .arg(catalogue.idioms.size());
}

namespace {

QString flawSummary(const ExplanationFlaws &counts)
{
    // Each half-width mark is paired with its count by the same index, so counts.halfWidth and
    // ExplanationFlaws::HalfWidthMarks must list the marks in the same order.
    QStringList halfWidth;
    for (std::size_t mark = 0; mark < counts.halfWidth.size(); ++mark)
        halfWidth.append(QStringLiteral("%1 %2")
                             .arg(QLatin1Char(ExplanationFlaws::HalfWidthMarks[mark]))
                             .arg(counts.halfWidth.at(mark)));
    // Chained arg calls fill the lowest remaining placeholder, so the order of the calls below
    // must follow %1 to %16; garbled[0] to garbled[4] are the five garble kinds in the order the
    // sentence names them.
    return QStringLiteral(
               "garbled: %1 stray symbols, %2 hex remnants, %3 text out of step, %4 Latin "
               "letters, %5 ? for a character (%6 with □ for a lost character); %7 only a "
               "reference (%8 to itself, %9 to a word with an explanation); %10 notes naming the "
               "idiom itself; %11 colons splitting a word; %12 closing quotes without an "
               "opening one; half-width marks touching Chinese: %13; %14 bracket pairs of mixed "
               "widths; %15 blanks before a closing mark; %16 English lines with \" ;\"")
        .arg(counts.garbled.at(0))
        .arg(counts.garbled.at(1))
        .arg(counts.garbled.at(2))
        .arg(counts.garbled.at(3))
        .arg(counts.garbled.at(4))
        .arg(counts.lostCharacters)
        .arg(counts.onlyReference)
        .arg(counts.selfReference)
        .arg(counts.referenceToExplained)
        .arg(counts.selfNamingNote)
        .arg(counts.colonSplittingWord)
        .arg(counts.strayClosingQuote)
        .arg(halfWidth.join(QLatin1String(", ")))
        .arg(counts.mixedBrackets)
        .arg(counts.blankBeforeClosingMark)
        .arg(counts.englishBlankSemicolon);
}

// The same flawSummary is written twice, for the source's text (before) and the text written
// (after), so both parts can be compared term by term.
QString explanationSummary(const CatalogueExplanations::Report &report)
{
    const GarbleMending::Report &garble = report.garble;
    QString text =
        QStringLiteral("; explanations (idioms holding each flaw) in the source: %1; as written: "
                       "%2; repairs: %3 stray symbols read as the character they stand for, %4 "
                       "characters read again one byte on, %5 lost characters mended from "
                       "another entry, %6 marked □; %7 explanations with marks made "
                       "full-width; %8 with notes naming the idiom itself dropped; %9 given "
                       "back opening quotes; %10 given gloss colons; %11 references resolved; "
                       "%12 references to the idiom itself given its variant's explanation")
            .arg(flawSummary(report.before), flawSummary(report.after))
            .arg(garble.decoded)
            .arg(garble.reread)
            .arg(garble.fromOthers)
            .arg(garble.marked.size())
            .arg(report.marksMadeFullWidth)
            .arg(report.selfNamesDropped)
            .arg(report.openingQuotesRestored)
            .arg(report.glossColonsRestored)
            .arg(report.referencesResolved)
            .arg(report.selfReferencesFromVariant);
    // The □ list is added only when some character was marked; its size already appears as %6
    // above.
    if (!garble.marked.isEmpty())
        text += QStringLiteral("; lost characters marked □: %1")
                    .arg(garble.marked.join(QLatin1String(", ")));
    return text;
}

} // namespace

// The result is the catalogue's counts, the reading decisions, the explanation report, and then up
// to three optional clauses, each present only when its list is non-empty.
QString bundledSummary(const BundledCatalogue::Result &bundled)
{
    QStringList rules;
    // Lists every rule except the last value below ReadingDecision::RuleCount, each with its tally
    // from decidedBy at the same index.
    for (int rule = 0; rule < ReadingDecision::RuleCount - 1; ++rule)
        rules.append(QStringLiteral("%1 %2")
                         .arg(ReadingDecision::nameOf(ReadingDecision::Rule(rule)))
                         .arg(bundled.decidedBy.at(std::size_t(rule))));
    // The two arguments after the rule list (sameAsCedict of measuredAgainstCedict) read as a
    // ratio, for example "950 of 1000 the same".
    QString text = summary(bundled.catalogue) +
                   QStringLiteral("; %1 with a Chinese explanation, %2 with an English line; "
                                  "readings decided by %3, character by character %4; "
                                  "CC-CEDICT's idioms decided without it: %5 of %6 the same "
                                  "(%7 by the rules alone, without the corrections table; "
                                  "%8 by the rules alone against CC-CEDICT as the reviewed "
                                  "rows mend it)")
                       .arg(bundled.withChineseExplanation)
                       .arg(bundled.withEnglish)
                       .arg(rules.join(QLatin1String(", ")))
                       .arg(bundled.pinyinByCharacter)
                       .arg(bundled.sameAsCedict)
                       .arg(bundled.measuredAgainstCedict)
                       .arg(bundled.sameAsCedictByRules)
                       .arg(bundled.sameAsReviewedByRules);
    text += explanationSummary(bundled.explanations);
    // The count of corrupt idiom texts comes first, then their names; quotedFormsCorrected is
    // reported only inside this clause, so it does not appear when no idiom text was corrected.
    if (!bundled.correctedIdioms.isEmpty())
        text += QStringLiteral("; corrupt idiom texts mended or dropped: %1 (%2), and %3 "
                               "quoted in explanations")
                    .arg(bundled.correctedIdioms.size())
                    .arg(bundled.correctedIdioms.join(QLatin1String(", ")))
                    .arg(bundled.quotedFormsCorrected);
    if (!bundled.mergedTwins.isEmpty())
        text += QStringLiteral("; mis-simplified twins merged into the right form: %1 (%2)")
                    .arg(bundled.mergedTwins.size())
                    .arg(bundled.mergedTwins.join(QLatin1String(", ")));
    if (!bundled.leftOut.isEmpty())
        text += QStringLiteral("; left out, no source reads them: %1 (%2)")
                    .arg(bundled.leftOut.size())
                    .arg(bundled.leftOut.join(QLatin1String(", ")));
    return text;
}

// Returns an empty string when the upgrade dropped nothing, so appending it to another summary
// then adds nothing.
QString leftOutSummary(const CatalogueUpgrade::Merged &merged)
{
    QString text;
    if (!merged.twinsDropped.isEmpty())
        text += QStringLiteral("; %1 bundled idioms left out for the user's own of the same "
                               "name: %2")
                    .arg(merged.twinsDropped.size())
                    .arg(merged.twinsDropped.join(QLatin1String(", ")));
    if (!merged.wordsGone.isEmpty())
        text += QStringLiteral("; %1 words of the word list no longer in the catalogue, kept by "
                               "name: %2")
                    .arg(merged.wordsGone.size())
                    .arg(merged.wordsGone.join(QLatin1String(", ")));
    // Only a count is reported for the dropped source rows, with no names.
    if (merged.userRowsDropped > 0)
        text += QStringLiteral("; %1 rows of the source marked as a user's own left out")
                    .arg(merged.userRowsDropped);
    return text;
}

} // namespace qcat::command
