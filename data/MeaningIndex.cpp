/*
 * Narrows a search by meaning through the pair index: PairsOf splits each word into pairs of
 * neighbouring non-ASCII characters, and Candidates reads the state row, the user's own idioms and
 * each pair's ID list in one statement. It then intersects the pair lists, shortest first, and
 * unites the result with the own idioms. EncodeIds and DecodeIds store and read each list as
 * differences of ascending IDs, the order that set_intersection and set_union need.
 */
#include "data/MeaningIndex.h"

#include "data/CmnParameters.h"
#include "platform/db/Connection.h"

#include <algorithm>
#include <iterator>

namespace MeaningIndex {

namespace {

bool isPairCharacter(char32_t c)
{
    // Any code point from U+0080 up counts, so ASCII characters, the wildcards among them, never
    // form a pair.
    return c >= 0x80;
}

// The own idioms, the state row and the lists of the pairs, in one statement on one snapshot:
// the kind of each row first (0 state, 1 own idiom, 2 a pair's list).
QString candidatesSql(const QStringList &pairs)
{
    QStringList literals;
    for (const QString &pair : pairs)
        literals.append(TParameters::QuotedLiteral(pair));
    return QStringLiteral("select 0, Covered, null from ItemBigramState "
                          "union all select 1, ItemID, null from Item "
                          "where UserDefine > 0 or UserDefine < 0 "
                          "union all select 2, Bigram, ItemIDs from ItemBigram where Bigram in (") +
           literals.join(QLatin1Char(',')) + QLatin1Char(')');
}

QList<int> intersected(const QList<int> &a, const QList<int> &b)
{
    QList<int> both;
    std::set_intersection(a.cbegin(), a.cend(), b.cbegin(), b.cend(), std::back_inserter(both));
    return both;
}

QList<int> united(const QList<int> &a, const QList<int> &b)
{
    QList<int> either;
    std::set_union(a.cbegin(), a.cend(), b.cbegin(), b.cend(), std::back_inserter(either));
    return either;
}

} // namespace

QStringList PairsOf(const QString &text)
{
    const QList<uint> characters = text.toUcs4();
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < characters.size(); ++i) {
        const char32_t first = characters.at(i);
        const char32_t second = characters.at(i + 1);
        if (isPairCharacter(first) && isPairCharacter(second))
            pairs.append(QString::fromUcs4(&first, 1) + QString::fromUcs4(&second, 1));
    }
    // For example "一心一意" gives 一心, 心一 and 一意, sorted and without duplicates.
    pairs.sort();
    pairs.removeDuplicates();
    return pairs;
}

QByteArray EncodeIds(const QList<int> &ascendingIds)
{
    QByteArray bytes;
    int previous = 0;
    for (const int id : ascendingIds) {
        // Low seven bits first; for IDs 5 and 300 the deltas are 5 and 295, and 295 is written as
        // 0xA7 then 0x02.
        auto delta = quint32(id - previous);
        previous = id;
        while (delta >= 0x80) {
            bytes.append(char(0x80 | (delta & 0x7F)));
            delta >>= 7;
        }
        bytes.append(char(delta));
    }
    return bytes;
}

QList<int> DecodeIds(QByteArrayView bytes)
{
    QList<int> ids;
    quint32 value = 0;
    int shift = 0;
    int previous = 0;
    for (const char byte : bytes) {
        value |= quint32(uchar(byte) & 0x7F) << shift;
        if (uchar(byte) & 0x80) {
            shift += 7;
            // A value may take at most five bytes; past that the IDs decoded so far are returned.
            if (shift > 28)
                return ids;
            continue;
        }
        previous += int(value);
        ids.append(previous);
        value = 0;
        shift = 0;
    }
    return ids;
}

std::optional<QList<int>> Candidates(qdb::Connection *connection, const QStringList &words,
                                     std::optional<int> maxCandidates)
{
    QStringList pairs;
    for (const QString &word : words)
        pairs += PairsOf(word);
    pairs.removeDuplicates();
    // An empty pair list means no word can be narrowed by the index.
    if (!connection || pairs.isEmpty() || connection->IsRemote())
        return std::nullopt;
    bool covered = false;
    QList<int> own;
    QList<QList<int>> lists;
    try {
        connection->ForEachRow(candidatesSql(pairs), [&](const QList<QByteArrayView> &row) {
            const int kind = row.at(0).toInt();
            if (kind == 0)
                covered = true;
            else if (kind == 1)
                own.append(row.at(1).toInt());
            else
                lists.append(DecodeIds(row.at(2)));
        });
    } catch (...) {
        return std::nullopt; // no index in this catalogue
    }
    // Without the state row the index may leave idioms out, so it cannot be used.
    if (!covered)
        return std::nullopt;
    // A pair that no built-in idiom holds has no list: then only the own idioms may match.
    QList<int> found;
    // When some pair has no row, fewer lists come back than there are pairs, so no built-in idiom
    // holds every pair and found stays empty.
    if (lists.size() == pairs.size()) {
        // Starting from the shortest list keeps each intersection small, and the loop stops once
        // nothing is left.
        std::sort(lists.begin(), lists.end(),
                  [](const QList<int> &a, const QList<int> &b) { return a.size() < b.size(); });
        found = lists.first();
        for (qsizetype i = 1; i < lists.size() && !found.isEmpty(); ++i)
            found = intersected(found, lists.at(i));
    }
    // The own idioms come in no set order, and set_union needs them ascending.
    std::sort(own.begin(), own.end());
    found = united(found, own);
    // The limit is checked after the union, so the own idioms count toward it.
    if (maxCandidates && found.size() > *maxCandidates)
        return std::nullopt;
    return found;
}

} // namespace MeaningIndex
