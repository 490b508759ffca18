/*
 * Builds the catalogue's Chinese explanations from cnchar-data, repairing each one and counting
 * its flaws. The constructor first fills a corpus from the explanation texts of every first
 * character of the idioms, which GarbleMending uses to mend one entry from another. forIdiom then
 * takes the idiom's text through of (garble and marks, cached per word), maybe the explanation of
 * a variant form, and repairedForIdiom (self-names, quotes, gloss colons, references). Each change
 * is logged through noteChange and counted in m_report, which accumulates over every call.
 */
#include "tools/catalogue/explanations/CatalogueExplanations.h"

#include "core/TraditionalChinese.h"
#include "tools/catalogue/explanations/ExplanationMarks.h"
#include "tools/catalogue/explanations/ExplanationRepair.h"
#include "tools/catalogue/explanations/GlossColons.h"
#include "tools/catalogue/sources/CncharExplanations.h"

namespace qcat {

namespace {

QString simplified(const QString &text)
{
    return TTraditionalChinese::Default().ToSimplified(text);
}

QString oneLine(const std::optional<QString> &text)
{
    // Example: "a" newline "b" becomes "a\nb" with a literal backslash, so each change stays on
    // one tab-separated line; a missing explanation is shown as "(none)".
    return text ? QString(*text).replace(QLatin1Char('\n'), QLatin1String("\\n"))
                : QStringLiteral("(none)");
}

} // namespace

// The corpus must be complete before any explanation is mended, because m_mending reads it; so all
// of the corpus is filled here, before forIdiom can run.
CatalogueExplanations::CatalogueExplanations(CncharExplanations &source,
                                             const QSet<QString> &idioms,
                                             std::function<bool(const QString &)> isOtherWord)
    : m_source(source), m_idioms(idioms), m_isOtherWord(std::move(isOtherWord))
{
    // Collected into a set first, so that the texts of a first character shared by many idioms are
    // added to the corpus only once.
    QSet<QString> firstCharacters;
    for (const QString &idiom : idioms)
        firstCharacters.insert(CncharExplanations::firstCharacterOf(idiom));
    for (const QString &first : std::as_const(firstCharacters)) {
        for (const QString &text : m_source.rawTextsStartingWith(first))
            m_corpus.addPassage(text);
    }
    // Passages go in first, then the idioms as words, then the character pairs of the clean texts.
    for (const QString &idiom : idioms)
        m_corpus.addWord(idiom);
    // The pairs of a garbled text would attest its own garble.
    for (const QString &idiom : idioms) {
        // A text with any garble piece is left out of the pair counts; the comment above gives the
        // reason.
        const QString text = CncharExplanations::tidied(m_source.rawExplanationOf(idiom));
        if (ExplanationGarble::piecesIn(text).isEmpty())
            m_corpus.countPairs(text);
    }
}

std::optional<QString> CatalogueExplanations::forIdiom(const QString &idiom,
                                                       const QStringList &definitions)
{
    const std::optional<QString> original = m_source.explanationOf(idiom);
    std::optional<QString> text = of(idiom);
    // Only a direct reference to the idiom itself is replaced by the variant's text; when no
    // variant is found, the self-reference is left for repairedForIdiom to handle.
    if (text && ExplanationRepair::referenceOf(*text) == idiom) {
        if (std::optional<QString> variant = variantExplanation(idiom)) {
            noteChange("variant", idiom, text, variant);
            text = variant;
            ++m_report.selfReferencesFromVariant;
        }
    }
    text = repairedForIdiom(idiom, text);
    const ExplanationFlaws::Context context = contextFor(idiom);
    // The before counts use the source text with no repairs and the raw definitions, and the after
    // counts use the repaired text and the tidied English. Each call adds to both counts, so an
    // idiom given twice is counted twice.
    m_report.before.count(context, original, definitions);
    QStringList english;
    for (const QString &definition : definitions)
        english.append(ExplanationRepair::tidiedEnglish(definition));
    m_report.after.count(context, text, english);
    return text;
}

// Each step runs on the output of the one before and records its change only when the text
// differs. A step that empties the text (nullopt) stops the chain.
std::optional<QString> CatalogueExplanations::repairedForIdiom(const QString &idiom,
                                                               std::optional<QString> text)
{
    if (!text)
        return text;
    const std::optional<QString> named =
        ExplanationRepair::withoutSelfNames(idiom, *text, simplified);
    if (named != text) {
        ++m_report.selfNamesDropped;
        noteChange("self-name", idiom, text, named);
    }
    // When removing self-names leaves nothing, the idiom has no explanation, and the later steps
    // are skipped.
    if (!named)
        return named;
    const QString quoted = ExplanationMarks::withOpeningQuotesOfIdioms(
        *named, [this](const QString &word) { return m_idioms.contains(word); });
    if (quoted != *named) {
        ++m_report.openingQuotesRestored;
        noteChange("opening-quote", idiom, named, quoted);
    }
    const QString glossed = GlossColons::withColons(
        idiom, quoted, [this](const QString &word) { return isWord(word); });
    if (glossed != quoted) {
        ++m_report.glossColonsRestored;
        noteChange("gloss-colon", idiom, quoted, glossed);
    }
    // A resolved reference is counted only when following it gives a text. A reference that ends
    // in nothing is still logged, but it is not counted.
    bool unresolved = false;
    std::optional<QString> followed = ExplanationRepair::followed(
        idiom, glossed, [this](const QString &word) { return referred(word); }, unresolved);
    if (followed != glossed) {
        m_report.referencesResolved += followed ? 1 : 0;
        noteChange("reference", idiom, glossed, followed);
    }
    // The explanation of the word referred to may name the idiom as its variant.
    if (!followed || followed == glossed)
        return followed;
    // Runs only when a reference was followed to a different text; the self-names of that target
    // text are removed but not counted in selfNamesDropped.
    const std::optional<QString> shown =
        ExplanationRepair::withoutSelfNames(idiom, *followed, simplified);
    if (shown != followed)
        noteChange("self-name", idiom, followed, shown);
    return shown;
}

// Caches each word's result, including a missing one, so that each word is mended, logged and
// counted in the garble report only once, however many idioms refer to it.
std::optional<QString> CatalogueExplanations::of(const QString &word)
{
    if (const auto known = m_repaired.constFind(word); known != m_repaired.cend())
        return *known;
    std::optional<QString> text = m_source.explanationOf(word);
    if (text) {
        const QString mended = m_mending.mended(*text, m_report.garble);
        if (mended != *text)
            noteChange("garble", word, text, mended);
        // Marks are made full-width first, and then the blanks before closing marks are removed.
        const QString marked = ExplanationMarks::withoutBlankBeforeClosingMark(
            ExplanationMarks::withFullWidthMarks(mended));
        if (marked != mended) {
            ++m_report.marksMadeFullWidth;
            noteChange("marks", word, mended, marked);
        }
        text = marked;
    }
    m_repaired.insert(word, text);
    return text;
}

// The explanation of a referenced word, found under its simplified form where the source names
// it otherwise.
std::optional<QString> CatalogueExplanations::referred(const QString &word)
{
    // Tries each form in the order referenceForms gives and returns the first one that has an
    // explanation.
    for (const QString &form : ExplanationRepair::referenceForms(word, simplified)) {
        if (std::optional<QString> text = of(form))
            return text;
    }
    return std::nullopt;
}

// An idiom whose source explanation refers to itself was a variant form that became the idiom
// when written in simplified characters ("见“戎马倥偬”" under 戎马倥偬, for 戎马倥傯): the
// explanation the variant form has in the source, when it is not itself a reference.
std::optional<QString> CatalogueExplanations::variantExplanation(const QString &idiom)
{
    // Only words that share the idiom's first character are searched, because that is all
    // wordsStartingWith returns.
    for (const QString &word :
         m_source.wordsStartingWith(CncharExplanations::firstCharacterOf(idiom))) {
        // A candidate must be another word of the same length that reads as this idiom in one of
        // its reference forms.
        if (word == idiom || word.size() != idiom.size() ||
            !ExplanationRepair::referenceForms(word, simplified).contains(idiom))
            continue;
        // This also fills the cache for the variant word. A variant whose own text is a reference
        // is skipped, and the search goes on.
        std::optional<QString> text = of(word);
        if (text && !ExplanationRepair::referenceOf(*text))
            return text;
    }
    return std::nullopt;
}

void CatalogueExplanations::noteChange(const char *repair, const QString &idiom,
                                       const std::optional<QString> &from,
                                       const std::optional<QString> &to)
{
    // Each entry is one line with four tab-separated fields (the repair, the idiom, the old text
    // and the new text), in the order the changes happened.
    m_report.changes.append(QStringLiteral("%1\t%2\t%3\t%4")
                                .arg(QLatin1String(repair), idiom, oneLine(from), oneLine(to)));
}

// Gives the flaw detectors the idiom, a test for whether a reference resolves, the word test and
// the simplifier.
ExplanationFlaws::Context CatalogueExplanations::contextFor(const QString &idiom)
{
    return {idiom,
            [this](const QString &word) {
                // A word counts as resolvable when a made-up reference to it, followed with no
                // idiom of its own, yields a text and leaves nothing unresolved.
                bool unresolved = false;
                const std::optional<QString> shown = ExplanationRepair::followed(
                    QString(), QStringLiteral("见“%1”").arg(word),
                    [this](const QString &target) { return referred(target); }, unresolved);
                return shown.has_value() && !unresolved;
            },
            [this](const QString &word) { return isWord(word); }, simplified};
}

// A word counts when it is one of the catalogue's idioms, a headword of the source, or a word of
// the other dictionary, tested in that order.
bool CatalogueExplanations::isWord(const QString &text)
{
    return m_idioms.contains(text) || m_source.hasWord(text) || m_isOtherWord(text);
}

} // namespace qcat
