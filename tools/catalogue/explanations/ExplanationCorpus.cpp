/*
 * Keeps three stores built from explanation text. The first is one long string of passages in
 * search form, each ended by a newline. The second counts neighbouring character pairs. The third
 * maps each word of four characters or more, with one character blanked, to the characters that
 * filled the blank. characterBetween scans the passages for before + one character + after, while
 * characterInWord looks up before and after around a null gap, trying the longest word first. Both
 * return a null QChar and set several when two different accepted characters fit, and both read
 * the stores as they stand when called.
 */
#include "tools/catalogue/explanations/ExplanationCorpus.h"

#include <QStringMatcher>

namespace qcat {

namespace {

// Puts a in the high 16 bits and b in the low 16, so the key keeps the order: ab and ba get
// different keys.
quint32 pairKey(QChar a, QChar b)
{
    return (quint32(a.unicode()) << 16) | b.unicode();
}

} // namespace

QString ExplanationCorpus::searchForm(QStringView text)
{
    // Each character is replaced in place, so the search form has the same length as the text and
    // offsets carry over between them.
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
    // The newline separates passages, so a match only spans two passages when before or after
    // itself holds a newline.
    m_passages += QLatin1Char('\n');
}

void ExplanationCorpus::countPairs(const QString &text)
{
    // Counts overlapping pairs: abc adds one to ab and one to bc. A text shorter than two
    // characters adds nothing, and no pair is formed across two calls.
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        ++m_pairs[pairKey(text.at(i), text.at(i + 1))];
}

int ExplanationCorpus::pairCount(QChar a, QChar b) const
{
    // A pair never counted gives 0.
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
    for (qsizetype at = matcher.indexIn(m_passages); at >= 0;
         at = matcher.indexIn(m_passages, at + 1)) {
        const qsizetype middle = at + head.size();
        // The single character at middle must be followed by tail, and the size check keeps sliced
        // inside the passages. Example: head 一, tail 三 and passages 一二三\n give a match at 0, so
        // middle is 1, tail is compared at 2, and the candidate is 二.
        if (middle + 1 + tail.size() > m_passages.size() ||
            QStringView(m_passages).sliced(middle + 1, tail.size()) != tail)
            continue;
        const QChar candidate = m_passages.at(middle);
        if (!accept(candidate))
            continue;
        // Further matches with the same candidate are allowed; only a second, different accepted
        // character ends the search.
        if (!found.isNull() && found != candidate) {
            several = true;
            return {};
        }
        found = candidate;
    }
    return found;
}

void ExplanationCorpus::addWord(const QString &word)
{
    // Shorter words are ignored; characterInWord never looks up a length below four either.
    if (word.size() < 4)
        return;
    // Counts every occurrence, so a character that appears twice in one word adds two.
    for (const QChar c : word)
        ++m_wordsHolding[c.unicode()];
    for (qsizetype at = 0; at < word.size(); ++at) {
        QString gapped = word;
        // A null QChar marks the gap. For example, 一心一意 gives four keys, one with the gap at each
        // place, each mapping to the character taken out.
        gapped[at] = QChar();
        QString &characters = m_wordsWithAGap[gapped];
        if (!characters.contains(word.at(at)))
            characters.append(word.at(at));
    }
}

QChar ExplanationCorpus::characterInWord(QStringView before, QStringView after,
                                         const std::function<bool(QChar)> &accept,
                                         bool &several) const
{
    several = false;
    // Lengths run from 8 down to 4, and never longer than before + gap + after allows; the first
    // length with any accepted fit decides the result.
    for (qsizetype length = std::min<qsizetype>(8, before.size() + after.size() + 1); length >= 4;
         --length) {
        QString found;
        // taken is how many characters come from the end of before; the other length - 1 - taken
        // come from the start of after. Example: length 4, before ab, after cd gives b?cd (taken
        // 1) and ab?c (taken 2).
        for (qsizetype taken = std::max<qsizetype>(0, length - 1 - after.size());
             taken <= std::min(before.size(), length - 1); ++taken) {
            const QString gapped = before.right(taken).toString() + QChar() +
                                   after.left(length - 1 - taken).toString();
            for (const QChar candidate : m_wordsWithAGap.value(gapped)) {
                if (accept(candidate) && !found.contains(candidate))
                    found.append(candidate);
            }
        }
        // Fits from every window of this length are pooled, so two windows proposing different
        // characters count as several.
        if (found.size() > 1) {
            several = true;
            return {};
        }
        // A single fit is returned only when it occurs three or more times across the added words;
        // otherwise the result is null, no shorter length is tried, and several stays false.
        if (found.size() == 1)
            return m_wordsHolding.value(found.at(0).unicode()) >= 3 ? found.at(0) : QChar();
    }
    return {};
}

} // namespace qcat
