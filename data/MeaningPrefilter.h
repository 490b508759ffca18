#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

namespace qdb {
class Connection;
}

// Speeds up the search by meaning. LIKE '%word%' reads every explanation, too slow for a
// keystroke at tens of thousands of idioms when the word is rare or absent. This keeps a copy of
// every Description in memory, made again whenever the catalogue changed, and finds the idioms
// whose text may hold every word with a plain byte search; the statement then runs on those
// idioms only and still tests each word with LIKE, so it gives exactly the rows of the plain
// statement. Nothing is stored in the catalogue. A catalogue on a server is left to the server's
// own index: copying its explanations would cross the network at every change of any user.
class TMeaningPrefilter
{
public:
    // Above this many candidates the plain statement is quicker: its matches are dense enough
    // that it finds the first packet of 100 early in its scan, while the candidates must all be
    // fetched and sorted before the first row (measured at 32,000 idioms: about 13 us per
    // candidate against 0.5 us per row scanned).
    static constexpr int MaxCandidates = 400;

    // The ItemIDs of the idioms whose Description holds every word, ASCII letters compared
    // without regard to case as LIKE does; nothing when the words cannot be searched this way
    // (a "%" or "_" in one, no words), when more than MaxCandidates idioms hold them, when the
    // catalogue is on a server, or when it cannot be read.
    [[nodiscard]] static std::optional<QList<int>> Candidates(qdb::Connection *connection,
                                                              const QStringList &words);

    // The words of a condition list that holds only Description LIKE '%word%' conditions;
    // nothing for any other list.
    [[nodiscard]] static std::optional<QStringList> WordsOf(const class TParameters *conditions);

    // The search itself, on a copy given as texts joined by NUL: ids[i] owns texts' i-th piece.
    [[nodiscard]] static QList<int> Search(const QByteArray &texts, const QList<qsizetype> &starts,
                                           const QList<int> &ids, const QStringList &words);
};
