#pragma once

#include "tools/catalogue/explanations/ExplanationCorpus.h"
#include "tools/catalogue/explanations/ExplanationFlaws.h"
#include "tools/catalogue/explanations/GarbleMending.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qcat {

class CncharExplanations;

// The Chinese explanations as the catalogue shows them, each made once from cnchar-data and
// repaired, in this order:
//   1. garbled text mended or marked □ (GarbleMending), the marks made full-width and the
//      blanks before closing marks dropped (ExplanationMarks): also for a word that an idiom
//      refers to;
//   2. a reference to the idiom itself given the explanation of its variant form in the source
//      (戎马倥偬 for 戎马倥傯), then the notes naming the idiom itself dropped;
//   3. the “ of a quoted idiom put back, the gloss colons put back where certain;
//   4. a cross-reference followed to the explanation at the end of its chain.
// The flaws are counted on the source's text and on the text written, by the same detectors.
class CatalogueExplanations
{
public:
    struct Report
    {
        ExplanationFlaws before;
        ExplanationFlaws after;
        GarbleMending::Report garble;
        int selfReferencesFromVariant = 0;
        int selfNamesDropped = 0;
        int openingQuotesRestored = 0;
        int glossColonsRestored = 0;
        int referencesResolved = 0;
        int marksMadeFullWidth = 0;
        // "repair<TAB>idiom<TAB>text before<TAB>text after" for each change, for review.
        QStringList changes;
    };

    // idioms: every idiom of the catalogue (for the quoted idioms and the words of the gloss
    // rule); their explanation files are read at once, to mend one entry from another.
    // isOtherWord: the words of another dictionary, which the gloss rule knows as well.
    CatalogueExplanations(CncharExplanations &source, const QSet<QString> &idioms,
                          std::function<bool(const QString &)> isOtherWord);

    // The idiom's explanation as the catalogue shows it; counts its flaws before and after.
    [[nodiscard]] std::optional<QString> forIdiom(const QString &idiom,
                                                  const QStringList &definitions);

    [[nodiscard]] const Report &report() const { return m_report; }

private:
    std::optional<QString> of(const QString &word);
    std::optional<QString> referred(const QString &word);
    std::optional<QString> variantExplanation(const QString &idiom);
    std::optional<QString> repairedForIdiom(const QString &idiom, std::optional<QString> text);
    void noteChange(const char *repair, const QString &idiom, const std::optional<QString> &from,
                    const std::optional<QString> &to);
    ExplanationFlaws::Context contextFor(const QString &idiom);
    bool isWord(const QString &text);

    CncharExplanations &m_source;
    QSet<QString> m_idioms;
    std::function<bool(const QString &)> m_isOtherWord;
    ExplanationCorpus m_corpus;
    GarbleMending m_mending{m_corpus};
    QHash<QString, std::optional<QString>> m_repaired;
    Report m_report;
};

} // namespace qcat
