#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qdb {
class Connection;
}

// The index of the explanations' two-character words that the catalogue builder writes beside
// the idioms (ItemBigram, see schema.sql). A search by meaning reads from it the idioms whose
// explanation may hold its words, so that its statement tests the words only on those, as the
// in-memory copy of TMeaningPrefilter does in the window; unlike that copy it costs a process
// nothing to set up. The rows are always those of the plain statement: every pair of neighbouring
// characters of a word must stand in an explanation that holds the word, the index leaves none
// out while its state row is there, and the idioms of the user's own are always candidates.
namespace MeaningIndex {

// The pairs of neighbouring characters of text that the index keeps: both outside ASCII (LIKE
// compares those exactly, never regardless of case), without duplicates, in code point order.
// A "%" or "_" is a wildcard of the search, never part of a pair.
[[nodiscard]] QStringList PairsOf(const QString &text);

// Ascending ItemIDs as base-128 varints of their differences, and back; decoding stops at a
// broken end.
[[nodiscard]] QByteArray EncodeIds(const QList<int> &ascendingIds);
[[nodiscard]] QList<int> DecodeIds(QByteArrayView bytes);

// The IDs of the idioms whose explanation may hold every word, in ascending order: the built-in
// ones that hold every pair of the words, and every idiom of the user's own. Nothing when the
// index cannot tell (no pair in any word, a catalogue without the index or with one that a change
// made stale, one on a server) or when more than maxCandidates are found (none: no limit).
[[nodiscard]] std::optional<QList<int>> Candidates(qdb::Connection *connection,
                                                   const QStringList &words,
                                                   std::optional<int> maxCandidates = std::nullopt);

} // namespace MeaningIndex
