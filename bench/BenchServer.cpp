// The same searches on a catalogue file and on a local PostgreSQL server that holds the same
// catalogue, at 32,000 and 500,000 idioms: the first packet of each search kind through the data
// layer, and a changed input text to the entry shown in the main window. Prints the server's time
// beside the file's, with the difference, at the end. Also the candidates of one step of the
// idiom chain (成语接龙), on both engines. Not a test: it never fails.
//
// Environment: QUORVEL_BENCH_DIR     the root of the generated catalogues (quorvel-bench-catalogue)
//              QUORVEL_BENCH_SERVER  a libpq connection string, without dbname, for a local
//                                    server on which this user may create databases; each
//                                    catalogue is loaded once into a database idioms_<count>

#include "bench/BenchSupport.h"
#include "bench/IdiomGenerator.h"
#include "bench/WindowSearch.h"
#include "core/CmnAppConfig.h"
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "core/IniFile.h"
#include "data/BizVestri.h"
#include "data/CmnParameters.h"
#include "data/IdiomChain.h"
#include "data/SearchConditions.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/Application.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/write/ServerCatalogueWriter.h"
#include "ui/main/WinMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <libpq-fe.h>
#include <vector>

namespace {

struct Search
{
    const char *label;
    int kind; // the window's SearchKind
    const char *input;
    bool indexed;           // served from an index on both engines
    const char *fuzzy = ""; // 模糊音 pairs set, as vestri.ini keeps them
};

const Search Searches[] = {
    {"name", TMainForm::ByName, "一", true},
    {"name, two characters", TMainForm::ByName, "一心", true},
    {"pinyin", TMainForm::ByPinyin, "yi", true},
    {"pinyin, two syllables", TMainForm::ByPinyin, "yi xin", true},
    {"pinyin, run together", TMainForm::ByPinyin, "yixinyy", true},
    {"pinyin, initials", TMainForm::ByPinyin, "yxyy", true},
    {"pinyin, tones", TMainForm::ByPinyin, "yi1xin4", true},
    {"pinyin, tone marks", TMainForm::ByPinyin, "zhōng xīn", true},
    {"pinyin, erhua", TMainForm::ByPinyin, "ba1gao1zhi1r", true},
    {"pinyin, pasted reading", TMainForm::ByPinyin, "yī xīn, yī yì", true},
    {"pinyin, fuzzy z-zh", TMainForm::ByPinyin, "zongxin", true, "z-zh"},
    {"pinyin, fuzzy five pairs", TMainForm::ByPinyin, "nanshan", true, "z-zh,c-ch,s-sh,n-l,an-ang"},
    {"pinyin, fuzzy initials", TMainForm::ByPinyin, "szdt", true, "z-zh,c-ch,s-sh"},
    {"meaning", TMainForm::ByMeaning, "心", false},
    {"meaning, three characters", TMainForm::ByMeaning, "形容人", false},
    {"meaning, not found", TMainForm::ByMeaning, "不存在的词", false},
};

struct Catalogue
{
    int count = 0;
    QString fileDir;   // vestri.dat and vestri.ini
    QString serverDir; // vestri.ini pointing at the server's copy
};

void print(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

TParameters conditionsOf(const Search &search)
{
    TParameters conditions;
    SearchConditions::AddTyped(conditions, search.kind, QString::fromUtf8(search.input),
                               {true, FuzzyPinyin::fromText(QString::fromLatin1(search.fuzzy))});
    return conditions;
}

// The catalogue of dir opened as the program opens it; false, with the benchmark skipped, when it
// cannot be.
bool openCatalogue(benchmark::State &state, QObject *owner, const QString &dir)
{
    MakeAppContext(owner);
    AppContext->AppPath = dir;
    AppContext->LoadConfig();
    AppContext->InitConnection();
    try {
        AppContext->Connection->Open();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
        ReleaseAppContext();
        return false;
    }
    return true;
}

// The statement run and its first packet of 100 rows held, as a search does before the list is
// bound.
void firstPacket(benchmark::State &state, const QString &dir, const Search *search)
{
    QObject owner;
    if (!openCatalogue(state, &owner, dir))
        return;
    const TParameters conditions = conditionsOf(*search);
    // Once before timing: what the first search after a change pays once (the file's copy of
    // the explanations, the server's session set-up) is not what each keystroke pays.
    benchmark::DoNotOptimize(TVestriSys().GetItems(&conditions));
    for (auto _ : state) {
        TVestriSys sys;
        const ResultSetPtr items = sys.GetItems(&conditions);
        if (!items) {
            state.SkipWithError("the search failed");
            break;
        }
        benchmark::DoNotOptimize(items->VisibleCount());
    }
    ReleaseAppContext();
}

// One step of the idiom chain: the idioms that can follow, from their two index ranges.
struct ChainStep
{
    const char *label;
    ChainIdiom previous;
};

const ChainStep ChainSteps[] = {
    // 花 begins one idiom in 190 of the generated ones, and 画 reads hua as well.
    {"chain, ends in 花",
     {0, QStringLiteral("锦上添花"), QStringLiteral("jin shang tian hua"), {}}},
    // The largest step: 一 begins one idiom in twenty, and 意, 义 and 异 read yi too.
    {"chain, ends in 一", {0, QStringLiteral("表里如一"), QStringLiteral("biao li ru yi"), {}}},
};

// What a step costs: the window's (the first packet of every group, ready to show) or the
// complete list (what quorvel-lookup --chain prints).
enum class ChainRead { FirstPackets, Complete };

qsizetype readStep(TIdiomChain &chain, const ChainIdiom &previous, ChainRead read)
{
    if (read == ChainRead::Complete)
        return chain.Candidates(previous).size();
    const std::unique_ptr<TChainStep> step = chain.Step(previous);
    qsizetype shown = 0;
    for (int link = 0; link < int(ChainLink::None); ++link)
        shown += step->Group(ChainLink(link)).size();
    return shown;
}

void chainStep(benchmark::State &state, const QString &dir, const ChainStep *step, ChainRead read)
{
    QObject owner;
    if (!openCatalogue(state, &owner, dir))
        return;
    try {
        TIdiomChain chain(AppContext->Connection->ADOConnection);
        benchmark::DoNotOptimize(readStep(chain, step->previous, read));
        qsizetype found = 0;
        for (auto _ : state) {
            TIdiomChain fresh(AppContext->Connection->ADOConnection);
            found = readStep(fresh, step->previous, read);
            benchmark::DoNotOptimize(found);
        }
        state.counters["candidates"] = double(found);
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
    ReleaseAppContext();
}

QString databaseOf(int count)
{
    return QStringLiteral("idioms_%1").arg(count);
}

// A database of that name that holds a whole catalogue (a load that was cut short holds none).
bool catalogueLoaded(const QString &conninfo)
{
    PGconn *database = PQconnectdb(conninfo.toUtf8().constData());
    PGresult *result = PQexec(database, "SELECT count(*) FROM information_schema.tables WHERE "
                                        "table_name = 'Item'");
    const bool loaded =
        PQresultStatus(result) == PGRES_TUPLES_OK && QByteArray(PQgetvalue(result, 0, 0)) == "1";
    PQclear(result);
    PQfinish(database);
    return loaded;
}

// The server's copy of the generated catalogue of that size, loaded the first time; a folder
// whose settings point at it.
QString ensureOnServer(const QString &conninfo, const QString &root, int count)
{
    PGconn *server = PQconnectdb((conninfo + QStringLiteral(" dbname=postgres")).toUtf8());
    if (PQstatus(server) != CONNECTION_OK) {
        print(QStringLiteral("no server: ") + QString::fromUtf8(PQerrorMessage(server)).trimmed());
        PQfinish(server);
        return {};
    }
    const QString database = databaseOf(count);
    const QString target = conninfo + QStringLiteral(" dbname=") + database;
    if (!catalogueLoaded(target)) {
        QElapsedTimer timer;
        timer.start();
        PQclear(
            PQexec(server, QByteArray("DROP DATABASE IF EXISTS " + database.toUtf8()).constData()));
        PQclear(PQexec(server, QByteArray("CREATE DATABASE " + database.toUtf8()).constData()));
        try {
            qcat::ServerCatalogueWriter::write(IdiomGenerator::generate(count), target);
        } catch (const qcat::CatalogueError &error) {
            print(QStringLiteral("cannot load %1: %2").arg(database, error.message()));
            PQclear(PQexec(server, QByteArray("DROP DATABASE " + database.toUtf8()).constData()));
            PQfinish(server);
            return {};
        }
        print(QStringLiteral("loaded %1 (%2 s)").arg(database).arg(double(timer.elapsed()) / 1000));
    }
    PQfinish(server);
    const QString dir = QDir(root).filePath(QStringLiteral("server-idioms-%1").arg(count));
    QDir().mkpath(dir);
    IniFile(TAppConfig::FileName(dir))
        .writeString(TAppConfig::SystemSection(), QStringLiteral("DatabaseServer"), target);
    return QFileInfo(dir).absoluteFilePath();
}

std::string nameOf(const Catalogue &catalogue, const Search &search, const char *what,
                   const char *engine)
{
    return QStringLiteral("%1/%2/%3/%4")
        .arg(catalogue.count)
        .arg(QString::fromUtf8(what), QString::fromUtf8(search.label), QString::fromUtf8(engine))
        .toStdString();
}

void keystrokeToEntry(benchmark::State &state, const QString &dir, const Search *search)
{
    BenchSupport::searchInTheWindow(state, dir, search->kind, QString::fromUtf8(search->input),
                                    FuzzyPinyin::fromText(QString::fromLatin1(search->fuzzy)));
}

// The generated catalogues of each size, made the first time, each with its server copy.
std::vector<Catalogue> cataloguesOnBothEngines(const QString &root, const QString &server)
{
    std::vector<Catalogue> catalogues;
    for (const int count : {32000, 500000}) {
        QString fileDir;
        try {
            fileDir = QFileInfo(IdiomGenerator::ensure(root, count)).absoluteFilePath();
        } catch (const qcat::CatalogueError &error) {
            print(error.message());
            continue;
        }
        const QString serverDir = ensureOnServer(server, root, count);
        if (!serverDir.isEmpty())
            catalogues.push_back({count, fileDir, serverDir});
    }
    return catalogues;
}

std::vector<std::pair<const char *, QString>> engines(const Catalogue &catalogue)
{
    return {{"file", catalogue.fileDir}, {"server", catalogue.serverDir}};
}

void registerSearches(const std::vector<Catalogue> &catalogues)
{
    for (const Catalogue &catalogue : catalogues) {
        for (const Search &search : Searches) {
            for (const auto &[engine, dir] : engines(catalogue)) {
                benchmark::RegisterBenchmark(
                    nameOf(catalogue, search, "first packet", engine).c_str(), firstPacket, dir,
                    &search);
                benchmark::RegisterBenchmark(
                    nameOf(catalogue, search, "keystroke to entry", engine).c_str(),
                    keystrokeToEntry, dir, &search);
            }
        }
    }
}

void registerChainSteps(const std::vector<Catalogue> &catalogues)
{
    for (const Catalogue &catalogue : catalogues) {
        for (const ChainStep &step : ChainSteps) {
            for (const auto &[engine, dir] : engines(catalogue)) {
                for (const auto &[what, read] : {std::pair{"window step", ChainRead::FirstPackets},
                                                 std::pair{"full list", ChainRead::Complete}}) {
                    const std::string name =
                        QStringLiteral("%1/%2, %3/%4")
                            .arg(catalogue.count)
                            .arg(QString::fromUtf8(step.label), QString::fromUtf8(what),
                                 QString::fromUtf8(engine))
                            .toStdString();
                    benchmark::RegisterBenchmark(name.c_str(), chainStep, dir, &step, read)
                        ->Unit(benchmark::kMillisecond);
                }
            }
        }
    }
}

void printDifferences(const BenchSupport::RatioReporter &reporter,
                      const std::vector<Catalogue> &catalogues)
{
    std::printf(
        "\nServer against file (goal at 500,000 idioms: the indexed searches within 3 ms of\n"
        "the file; the search by meaning faster on the server than the file's scan)\n");
    for (const Catalogue &catalogue : catalogues) {
        for (const char *what : {"first packet", "keystroke to entry"}) {
            for (const Search &search : Searches)
                reporter.printDifference(nameOf(catalogue, search, what, ""),
                                         nameOf(catalogue, search, what, "server"),
                                         nameOf(catalogue, search, what, "file"),
                                         search.indexed ? "indexed" : "meaning");
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    benchmark::Initialize(&argc, argv);

    const QString root = qEnvironmentVariable("QUORVEL_BENCH_DIR");
    const QString server = qEnvironmentVariable("QUORVEL_BENCH_SERVER");
    if (root.isEmpty() || server.isEmpty()) {
        print(QStringLiteral("skipped: QUORVEL_BENCH_DIR and QUORVEL_BENCH_SERVER are needed"));
        return 0;
    }
    const std::vector<Catalogue> catalogues = cataloguesOnBothEngines(root, server);
    registerSearches(catalogues);
    registerChainSteps(catalogues);
    BenchSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printDifferences(reporter, catalogues);
    return 0;
}
