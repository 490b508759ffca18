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

    // Adds a word of four characters or more (an idiom) that a lost character may stand in.
    void addWord(const QString &word);

    // The one character that makes a known word of before + it + after, for the longest such
    // word around the place (four characters at least), and that stands in three words or more
    // (a rare character of one word alone may be garbled itself: 山殽野湋); a null QChar when
    // there is none or when several characters fit (several is then set).
    [[nodiscard]] QChar characterInWord(QStringView before, QStringView after,
                                        const std::function<bool(QChar)> &accept,
                                        bool &several) const;

    [[nodiscard]] static QString searchForm(QStringView text);

private:
    QString m_passages;
    QHash<quint32, int> m_pairs;
    // Each word with one character taken out (a U+0000 in its place) -> the characters taken.
    QHash<QString, QString> m_wordsWithAGap;
    QHash<char16_t, int> m_wordsHolding; // how many words hold each character
};

} // namespace qcat
