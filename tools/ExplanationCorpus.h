#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <functional>

namespace qcat {

// The text of every entry of the explanation source, held to mend one entry from another and
// to tell text read in step from text read out of step. Texts are kept in a search form in
// which the marks that the tidying of an explanation changes (straight and curly quotes, the
// small-form ﹐﹑﹕﹔) are the same, so that a tidied passage is found in a raw one.
class ExplanationCorpus
{
public:
    // Adds a text to search in.
    void addPassage(const QString &text);

    // Adds a text whose neighbouring characters are counted (the idioms' own explanations).
    void countPairs(const QString &text);

    // How often b follows a in the counted texts.
    [[nodiscard]] int pairCount(QChar a, QChar b) const;

    // The one character that stands between before and after wherever the passages hold both
    // around a single character that accept takes; a null QChar when there is none, or when
    // there are several (several is then set).
    [[nodiscard]] QChar characterBetween(QStringView before, QStringView after,
                                         const std::function<bool(QChar)> &accept,
                                         bool &several) const;

    [[nodiscard]] static QString searchForm(QStringView text);

private:
    QString m_passages;
    QHash<quint32, int> m_pairs;
};

} // namespace qcat
