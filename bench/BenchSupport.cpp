/*
 * Serves the bare SQLite side of the benchmarks' comparisons and collects the times that the ratio
 * lines are printed from. openBare opens the catalogue in a folder with the password read from
 * that folder's settings, itemsStatement builds the Item query in SQLite's dialect, and runBare
 * prepares, steps and finalizes that query once per iteration. RatioReporter stores each
 * successful iteration run's adjusted real time under its benchmark name as runs are reported, so
 * printRatio and printDifference print a line only after both named benchmarks have been reported.
 */
#include "bench/BenchSupport.h"

#include "core/CmnAppConfig.h"
#include "data/CmnParameters.h"
#include "platform/db/Dialect.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <sqlite3.h>

namespace BenchSupport {

QString passwordOf(const QString &dir)
{
    TAppConfig settings;
    // The settings are loaded from the folder itself; if nothing is loaded, whatever
    // DatabasePassword a fresh TAppConfig holds is returned.
    settings.LoadFromFile(dir);
    return settings.DatabasePassword;
}

sqlite3 *openBare(const QString &dir)
{
    const QString file = QDir(dir).filePath(QStringLiteral("vestri.dat"));
    const QByteArray key = passwordOf(dir).toUtf8();
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK ||
        sqlite3_key(db, key.constData(), int(key.size())) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA cache_size=-32768;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        return nullptr;
    }
    return db;
}

QByteArray itemsStatement(const TParameters &conditions)
{
    // The query is written in the engine's own dialect first and converted at the end, so the
    // conditions from TParameters can be used as they are.
    QString jet = QStringLiteral("select * from Item");
    if (conditions.HasConditions())
        jet += QStringLiteral(" WHERE ") + conditions.GetCondition();
    jet += QStringLiteral(" ORDER BY ItemPY ASC");
    return qdb::toSqliteDialect(jet).toUtf8();
}

void runBare(benchmark::State &state, sqlite3 *db, const QByteArray &sql, int rows)
{
    qsizetype bytes = 0;
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        // Preparing happens inside the loop, so each iteration's time includes compiling the
        // statement as well as stepping it.
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
        const int columns = sqlite3_column_count(stmt);
        // Stops at `rows` rows or when stepping no longer yields a row, whichever comes first.
        for (int i = 0; i < rows && sqlite3_step(stmt) == SQLITE_ROW; ++i) {
            for (int column = 0; column < columns; ++column) {
                benchmark::DoNotOptimize(sqlite3_column_text(stmt, column));
                // The byte count runs on across iterations and is passed to DoNotOptimize so that
                // the column reads count as used.
                bytes += sqlite3_column_bytes(stmt, column);
            }
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(bytes);
    }
}

void RatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    for (const Run &run : runs) {
        // Aggregate runs such as means and runs that reported an error are skipped; a later run
        // with the same name replaces the earlier time.
        if (run.run_type == Run::RT_Iteration && !run.error_occurred)
            m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::time(const std::string &name) const
{
    const auto found = m_times.find(name);
    // Unknown names give 0, which both printers take as no result.
    return found == m_times.end() ? 0 : found->second;
}

void RatioReporter::printRatio(const std::string &label, const std::string &of,
                               const std::string &to, const char *goal) const
{
    const double a = time(of), b = time(to);
    // The stored times are divided by 1000 and labelled us; for example times 3000 and 1500 print
    // 3.0 us / 1.5 us = 2.00.
    if (a > 0 && b > 0)
        std::printf("%-58s %8.1f us / %8.1f us = %6.2f   %s\n", label.c_str(), a / 1000, b / 1000,
                    a / b, goal);
}

void RatioReporter::printDifference(const std::string &label, const std::string &of,
                                    const std::string &to, const char *note) const
{
    const double a = time(of), b = time(to);
    // The sign is always printed: times 1200 and 2000 give 1.2 us - 2.0 us = -0.8 us.
    if (a > 0 && b > 0)
        std::printf("%-52s %9.1f us - %9.1f us = %+9.1f us   %s\n", label.c_str(), a / 1000,
                    b / 1000, (a - b) / 1000, note);
}

} // namespace BenchSupport
