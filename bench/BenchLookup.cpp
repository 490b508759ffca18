// quorvel-bench-lookup: quorvel-lookup run as a terminal runs it, from the start of the process to
// its exit, on the generated catalogue of 32,000 idioms (and the bundled one when it is there),
// beside the same program started without a catalogue (--help), which is the floor of any run.
// The key derivation of the catalogue's password (PBKDF2, as SQLCipher does it) is part of each
// run.
//
// Environment: QUORVEL_BENCH_DIR   the root of the generated catalogues (quorvel-bench-catalogue)
//              QUORVEL_BUNDLED_DIR the bundled catalogue's directory (optional)

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <string>

namespace {

struct Search
{
    const char *name;
    QStringList arguments;
};

void runLookup(benchmark::State &state, const QStringList &arguments)
{
    for (auto _ : state) {
        QProcess lookup;
        lookup.start(QStringLiteral(QUORVEL_LOOKUP_TOOL), arguments);
        if (!lookup.waitForFinished(10000) || lookup.exitCode() > 1) {
            state.SkipWithError("quorvel-lookup failed");
            return;
        }
        benchmark::DoNotOptimize(lookup.readAllStandardOutput());
    }
}

void addCatalogue(const QString &label, const QString &dir)
{
    if (dir.isEmpty() || !QFileInfo::exists(QDir(dir).filePath(QStringLiteral("vestri.dat"))))
        return;
    const Search searches[] = {
        {"idiom 一", {QStringLiteral("一")}},
        {"idiom 一心", {QStringLiteral("一心")}},
        {"pinyin yixin", {QStringLiteral("--pinyin"), QStringLiteral("yixin")}},
        {"pinyin yxyy", {QStringLiteral("--pinyin"), QStringLiteral("yxyy")}},
        {"meaning 心", {QStringLiteral("--meaning"), QStringLiteral("心")}},
        {"meaning, no match", {QStringLiteral("--meaning"), QStringLiteral("龘")}},
        {"idiom 一, --all --json",
         {QStringLiteral("--all"), QStringLiteral("--json"), QStringLiteral("一")}},
    };
    for (const Search &search : searches) {
        const QStringList arguments = QStringList{QStringLiteral("--out"), dir} + search.arguments;
        const std::string name = "lookup " + label.toStdString() + "/" + search.name;
        benchmark::RegisterBenchmark(
            name.c_str(), [arguments](benchmark::State &state) { runLookup(state, arguments); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    benchmark::RegisterBenchmark(
        "lookup start, no catalogue (--help)",
        [](benchmark::State &state) { runLookup(state, {QStringLiteral("--help")}); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    const QString root = qEnvironmentVariable("QUORVEL_BENCH_DIR");
    addCatalogue(QStringLiteral("32000"),
                 root.isEmpty() ? QString() : root + QStringLiteral("/idioms-32000"));
    addCatalogue(QStringLiteral("bundled"), qEnvironmentVariable("QUORVEL_BUNDLED_DIR"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
