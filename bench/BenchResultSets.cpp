// Opening result sets: what the program pays for a list of idioms, beside the bare SQLite C API
// on the same file with the same key. Prints the ratios at the end. Not a test: it never fails.
//
// Environment: QUORVEL_BENCH_DIR  the root of the generated catalogues (quorvel-bench-catalogue)
//              QUORVEL_BUNDLED_DIR a directory holding the bundled vestri.dat and vestri.ini
//                                  (optional; its benchmarks are skipped without it)

#include "bench/BenchSupport.h"
#include "data/CmnParameters.h"
#include "data/DBAItems.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

struct Search
{
    const char *kind;
    const char *column;
    const char *pattern;
};

// The three searches of the search view, as typed: an idiom's first character, a syllable of
// pinyin, and one word of an explanation.
const Search Searches[] = {
    {"name", "ItemName", "一%"},
    {"pinyin", "ItemPY", "yi%"},
    {"meaning", "Description", "%心%"},
};

// One catalogue, opened twice: through the engine stand-in as the program opens it, and with
// the bare C API.
class Catalogue
{
public:
    Catalogue(QString name, const QString &dir) : m_name(std::move(name))
    {
        const QString password = BenchSupport::passwordOf(dir);
        const QString file = QDir(dir).filePath(QStringLiteral("vestri.dat"));
        m_connection.setConnectionString(QStringLiteral("Data Source=%1;Jet OLEDB:Database "
                                                        "Password=%2")
                                             .arg(file, password));
        m_connection.open();
        m_bare = BenchSupport::openBare(dir);
        if (!m_bare)
            throw std::runtime_error("cannot open the catalogue with the bare C API");
    }
    ~Catalogue() { sqlite3_close_v2(m_bare); }
    Catalogue(const Catalogue &) = delete;
    Catalogue &operator=(const Catalogue &) = delete;

    const QString &name() const { return m_name; }
    qdb::Connection *connection() { return &m_connection; }
    sqlite3 *bare() const { return m_bare; }

private:
    QString m_name;
    qdb::Connection m_connection;
    sqlite3 *m_bare = nullptr;
};

// The program's way: an access object, the search statement, the result set with its first
// packet, and the first row's idiom read from it.
void openThroughTheDataLayer(benchmark::State &state, Catalogue *catalogue, const Search *search)
{
    TParameters conditions;
    if (search)
        conditions.AddParam(QString::fromLatin1(search->column), QStringLiteral("LIKE"),
                            QString::fromUtf8(search->pattern));
    qsizetype bytes = 0;
    for (auto _ : state) {
        TItems access(catalogue->connection());
        const ResultSetPtr set = access.GetItems(&conditions);
        const QString first = set->FieldByName(QStringLiteral("ItemName")).AsString();
        bytes += first.size();
        benchmark::DoNotOptimize(bytes);
    }
}

// The same statement with the bare C API, reading every column of each row (the result set
// holds whole rows).
void openBare(benchmark::State &state, Catalogue *catalogue, const Search *search, int rows)
{
    TParameters conditions;
    if (search)
        conditions.AddParam(QString::fromLatin1(search->column), QStringLiteral("LIKE"),
                            QString::fromUtf8(search->pattern));
    BenchSupport::runBare(state, catalogue->bare(), BenchSupport::itemsStatement(conditions), rows);
}

std::string benchName(const QString &text)
{
    return text.toStdString();
}

// The catalogues opened, each kept for the whole run; a missing or unreadable one is skipped.
class Catalogues
{
public:
    Catalogue *open(const QString &name, const QString &dir)
    {
        if (dir.isEmpty() || !QFileInfo::exists(QDir(dir).filePath(QStringLiteral("vestri.dat")))) {
            std::printf("skipped: no catalogue %s in '%s'\n", qPrintable(name), qPrintable(dir));
            return nullptr;
        }
        try {
            m_open.push_back(std::make_unique<Catalogue>(name, dir));
            return m_open.back().get();
        } catch (const std::exception &error) {
            std::printf("skipped: catalogue %s: %s\n", qPrintable(name), error.what());
            return nullptr;
        }
    }

private:
    std::vector<std::unique_ptr<Catalogue>> m_open;
};

// Opening costs one packet whatever the statement selects.
void registerOpening(Catalogues &catalogues, const QString &generated)
{
    for (int count : {250, 500000}) {
        if (Catalogue *catalogue = catalogues.open(QString::number(count), generated.arg(count)))
            benchmark::RegisterBenchmark(
                benchName(QStringLiteral("open all idioms/%1").arg(count)).c_str(),
                openThroughTheDataLayer, catalogue, nullptr);
    }
}

std::string searchPrefix(const Catalogue *catalogue, const Search &search)
{
    return benchName(QStringLiteral("search %1/%2/").arg(catalogue->name(), search.kind));
}

// The three searches, the program's way and the bare way.
void registerSearches(const std::vector<Catalogue *> &searched)
{
    for (Catalogue *catalogue : searched) {
        for (const Search &search : Searches) {
            const std::string prefix = searchPrefix(catalogue, search);
            benchmark::RegisterBenchmark((prefix + "result set").c_str(), openThroughTheDataLayer,
                                         catalogue, &search);
            benchmark::RegisterBenchmark((prefix + "bare first row").c_str(), openBare, catalogue,
                                         &search, 1);
            benchmark::RegisterBenchmark((prefix + "bare first packet").c_str(), openBare,
                                         catalogue, &search, 100);
        }
    }
}

void printRatios(const BenchSupport::RatioReporter &reporter,
                 const std::vector<Catalogue *> &searched)
{
    std::printf("\nRatios\n");
    reporter.printRatio("open all idioms: 500,000 / 250", "open all idioms/500000",
                        "open all idioms/250", "(close to 1 expected)");
    for (Catalogue *catalogue : searched) {
        for (const Search &search : Searches) {
            const std::string prefix = searchPrefix(catalogue, search);
            reporter.printRatio(prefix + "result set / bare first row", prefix + "result set",
                                prefix + "bare first row", "(goal <= 1.5)");
            reporter.printRatio(prefix + "result set / bare first packet", prefix + "result set",
                                prefix + "bare first packet", "(the layer's own cost)");
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    const QString root = qEnvironmentVariable("QUORVEL_BENCH_DIR");
    const QString generated = root.isEmpty() ? QString() : root + QStringLiteral("/idioms-%1");

    Catalogues catalogues;
    registerOpening(catalogues, generated);
    std::vector<Catalogue *> searched;
    if (Catalogue *bundled =
            catalogues.open(QStringLiteral("bundled"), qEnvironmentVariable("QUORVEL_BUNDLED_DIR")))
        searched.push_back(bundled);
    if (Catalogue *large = catalogues.open(QStringLiteral("50000"), generated.arg(50000)))
        searched.push_back(large);
    registerSearches(searched);

    BenchSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printRatios(reporter, searched);
    return 0;
}
