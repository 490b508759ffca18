/*
 * Collects passages in search form, each followed by a newline, and counts neighbouring character
 * pairs. characterBetween fills a one-character gap by scanning the passages for what stands
 * between the given before and after texts.
 */
#include "tools/ExplanationCorpus.h"

#include <QStringMatcher>

namespace qcat {

namespace {

quint32 pairKey(QChar a, QChar b)
{
    // Packs the two UTF-16 units into one key, with a in the high 16 bits and b in the low 16.
    return (quint32(a.unicode()) << 16) | b.unicode();
}

} // namespace

QString ExplanationCorpus::searchForm(QStringView text)
{
    QString form = text.toString();
    for (QChar &c : form) {
        switch (c.unicode()) {
        case u'“':
        case u'”':
            c = u'"';
            break;
        case u'‘':
        case u'’':
            c = u'\'';
            break;
        case u'﹐':
            c = u'，';
            break;
        case u'﹑':
            c = u'、';
            break;
        case u'﹕':
            c = u'：';
            break;
        case u'﹔':
            c = u'；';
            break;
        default:
            break;
        }
    }
    return form;
}

void ExplanationCorpus::addPassage(const QString &text)
{
    m_passages += searchForm(text);
    m_passages += QLatin1Char('\n');
}

void ExplanationCorpus::countPairs(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        ++m_pairs[pairKey(text.at(i), text.at(i + 1))];
}

int ExplanationCorpus::pairCount(QChar a, QChar b) const
{
    return m_pairs.value(pairKey(a, b));
}

QChar ExplanationCorpus::characterBetween(QStringView before, QStringView after,
                                          const std::function<bool(QChar)> &accept,
                                          bool &several) const
{
    several = false;
    const QString head = searchForm(before);
    const QString tail = searchForm(after);
    const QStringMatcher matcher(head);
    QChar found;
    // Each new search starts one past the last match, so every occurrence of head is tried,
    // including overlapping ones.
    for (qsizetype at = matcher.indexIn(m_passages); at >= 0;
         at = matcher.indexIn(m_passages, at + 1)) {
        // middle is the one character after head. tail must follow it directly, and matches too
        // near the end are skipped.
        const qsizetype middle = at + head.size();
        if (middle + 1 + tail.size() > m_passages.size() ||
            QStringView(m_passages).sliced(middle + 1, tail.size()) != tail)
            continue;
        const QChar candidate = m_passages.at(middle);
        if (!accept(candidate))
            continue;
        // Two different accepted characters make the answer ambiguous, so the search stops at once
        // and sets several.
        if (!found.isNull() && found != candidate) {
            several = true;
            return {};
        }
        found = candidate;
    }
    return found;
}

} // namespace qcat
