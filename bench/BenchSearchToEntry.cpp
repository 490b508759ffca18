// From a changed input text to the entry shown: the main window's search (the query, binding the
// result list, the category's full name and the entry laid out in the viewer), for each search
// kind, beside the bare SQLite C API running the same statement to its first row. Prints the
// ratios at the end. Not a test: it never fails.
//
// Environment: QUORVEL_BENCH_DIR   the root of the generated catalogues (quorvel-bench-catalogue)
//              QUORVEL_BUNDLED_DIR a directory holding the bundled vestri.dat and vestri.ini
//                                  (optional; its benchmarks are skipped without it)

#include "bench/BenchSupport.h"
#include "bench/WindowSearch.h"
#include "data/CatalogueColumns.h"
#include "data/CmnParameters.h"
#include "platform/ui/Application.h"
#include "ui/main/WinMain.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

struct Search
{
    const char *label;
    int kind; // the window's SearchKind
    const char *input;
};

// As typed: an idiom's first character, a syllable of pinyin, a word of an explanation, and a
// word no explanation holds (the meaning search then reads every row).
const Search Searches[] = {
    {"name", TMainForm::ByName, "一"},
    {"pinyin", TMainForm::ByPinyin, "yi"},
    {"meaning", TMainForm::ByMeaning, "心"},
    {"meaning, not found", TMainForm::ByMeaning, "不存在的词"},
};

struct Catalogue
{
    QString name;
    QString dir;
    sqlite3 *bare = nullptr;
};

void searchInTheWindow(benchmark::State &state, const Catalogue *catalogue, const Search *search)
{
    BenchSupport::searchInTheWindow(state, catalogue->dir, search->kind,
                                    QString::fromUtf8(search->input));
}

void searchBare(benchmark::State &state, const Catalogue *catalogue, const Search *search)
{
    TParameters conditions;
    const QString input = QString::fromUtf8(search->input);
    if (search->kind == TMainForm::ByName)
        conditions.AddParam(Column::ItemName, QStringLiteral("LIKE"), input + QLatin1Char('%'));
    else if (search->kind == TMainForm::ByPinyin)
        conditions.AddParam(Column::ItemPY, QStringLiteral("LIKE"), input + QLatin1Char('%'));
    else
        conditions.AddParam(Column::Description, QStringLiteral("LIKE"),
                            QLatin1Char('%') + input + QLatin1Char('%'));
    BenchSupport::runBare(state, catalogue->bare, BenchSupport::itemsStatement(conditions), 1);
}

std::string nameOf(const Catalogue &catalogue, const Search &search, const char *side)
{
    return QStringLiteral("search to entry %1/%2/%3")
        .arg(catalogue.name, QString::fromUtf8(search.label), QString::fromLatin1(side))
        .toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    benchmark::Initialize(&argc, argv);

    const QString root = qEnvironmentVariable("QUORVEL_BENCH_DIR");
    std::vector<Catalogue> catalogues;
    const auto addCatalogue = [&](const QString &name, const QString &dir) {
        if (dir.isEmpty() || !QFileInfo::exists(QDir(dir).filePath(QStringLiteral("vestri.dat")))) {
            std::printf("skipped: no catalogue %s in '%s'\n", qPrintable(name), qPrintable(dir));
            return;
        }
        const QString absolute = QFileInfo(dir).absoluteFilePath();
        if (sqlite3 *bare = BenchSupport::openBare(absolute))
            catalogues.push_back({name, absolute, bare});
    };
    addCatalogue(QStringLiteral("bundled"), qEnvironmentVariable("QUORVEL_BUNDLED_DIR"));
    addCatalogue(QStringLiteral("50000"),
                 root.isEmpty() ? QString() : root + QStringLiteral("/idioms-50000"));

    for (const Catalogue &catalogue : catalogues) {
        for (const Search &search : Searches) {
            benchmark::RegisterBenchmark(nameOf(catalogue, search, "window").c_str(),
                                         searchInTheWindow, &catalogue, &search);
            benchmark::RegisterBenchmark(nameOf(catalogue, search, "bare first row").c_str(),
                                         searchBare, &catalogue, &search);
        }
    }
    BenchSupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nRatios (goals: under 2 for every kind; at 50,000 idioms under 16 ms for name\n"
                "and pinyin, under 50 ms for meaning; meaning under 16 ms on the bundled one)\n");
    for (const Catalogue &catalogue : catalogues) {
        for (const Search &search : Searches)
            reporter.printRatio(nameOf(catalogue, search, ""), nameOf(catalogue, search, "window"),
                                nameOf(catalogue, search, "bare first row"), "");
        sqlite3_close_v2(catalogue.bare);
    }
    return 0;
}
