#pragma once

#include <QByteArray>
#include <QString>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

struct sqlite3;
class TParameters;

// What the benchmarks share: the bare SQLite side of each comparison, and a reporter that keeps
// each benchmark's time so that the ratios can be printed at the end.
namespace BenchSupport {

// The DatabasePassword of dir/vestri.ini, or the empty text.
[[nodiscard]] QString passwordOf(const QString &dir);

// The catalogue in dir opened with the bare C API, keyed with its password, with the page cache
// the engine stand-in gives its own connections, so that both sides read the same pages from
// memory. Null when it cannot be opened.
[[nodiscard]] sqlite3 *openBare(const QString &dir);

// "select * from Item [WHERE conditions] ORDER BY ItemPY ASC" as SQLite receives it.
[[nodiscard]] QByteArray itemsStatement(const TParameters &conditions);

// Prepares sql, steps `rows` rows reading every column of each, finalizes.
void runBare(benchmark::State &state, sqlite3 *db, const QByteArray &sql, int rows);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override;
    [[nodiscard]] double time(const std::string &name) const;
    void printRatio(const std::string &label, const std::string &of, const std::string &to,
                    const char *goal) const;
    // The two times and how much longer the first took (negative: shorter).
    void printDifference(const std::string &label, const std::string &of, const std::string &to,
                         const char *note) const;

private:
    std::map<std::string, double> m_times;
};

} // namespace BenchSupport
