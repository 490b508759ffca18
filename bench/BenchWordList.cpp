// The word list: adding and taking out one idiom (Ctrl+D), opening the window 生词本 and
// exporting the list, with 5,000 words in a catalogue of 32,000 idioms.
#include "bench/IdiomGenerator.h"
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/BizService.h"
#include "data/DBAWordList.h"
#include "data/WordListExport.h"
#include "platform/db/Connection.h"
#include "platform/ui/ImageList.h"
#include "tools/catalogue/CatalogueSession.h"
#include "ui/wordlist/WinWordList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The word list gets item IDs 1 to ListSize, so a CatalogueSize above ListSize leaves items
// outside it.
constexpr int CatalogueSize = 32000;
constexpr int ListSize = 5000;

// The catalogue of the benchmarks' size, opened as the program opens it, with a list of
// ListSize words made once.
class Fixture
{
public:
    // The first call builds the fixture and later calls reuse it, so all benchmarks share one
    // copied catalogue and list.
    static Fixture &get()
    {
        static Fixture fixture;
        return fixture;
    }
    QString exportPath() const { return m_exports.filePath(QStringLiteral("words.txt")); }

private:
    Fixture()
    {
        // QUORVEL_BENCH_DIR chooses the root, otherwise a folder in the temporary directory;
        // ensure generates the catalogue only if it is missing.
        const QString root = qEnvironmentVariable(
            "QUORVEL_BENCH_DIR", QDir::temp().filePath(QStringLiteral("quorvel-bench")));
        const QString dir = IdiomGenerator::ensure(root, CatalogueSize);
        // The benchmarks work on a copy in a temporary folder removed when the fixture is
        // destroyed, so the catalogue under the root keeps its contents.
        m_copy.setAutoRemove(true);
        for (const QString &name : {QStringLiteral("vestri.dat"), QStringLiteral("vestri.ini")})
            QFile::copy(QDir(dir).filePath(name), m_copy.filePath(name));
        m_session = std::make_unique<qcat::CatalogueSession>(m_copy.path());
        // AppContext's connection is read only after the session has been opened on the copy.
        qdb::Connection *connection = AppContext->Connection->ADOConnection;
        TWordList list(connection);
        if (!list.Add(1, QStringLiteral("first"))) // makes the table
            throw std::runtime_error("cannot add a word");
        TService service;
        // Items 2 to ListSize join item 1 in one transaction: 4,999 rows plus item 1 make the
        // 5,000 the other benchmarks check. AddedOrder takes the ItemID.
        connection->BeginTrans();
        service.ExecSQL(QStringLiteral("insert into WordList (UserName, ItemID, ItemName, "
                                       "AddedOrder) select '', ItemID, ItemName, ItemID from "
                                       "Item where ItemID between 2 and %1")
                            .arg(ListSize));
        connection->CommitTrans();
    }

    QTemporaryDir m_copy;
    QTemporaryDir m_exports;
    std::unique_ptr<qcat::CatalogueSession> m_session;
};

void addAndRemoveAWord(benchmark::State &state)
{
    Fixture::get();
    TWordList list(AppContext->Connection->ADOConnection);
    // 31,999 lies above ListSize, so the word is never in the list before the add.
    const int itemId = CatalogueSize - 1; // not in the list
    for (auto _ : state) {
        // Adding and then removing leaves the list as it was, so every iteration and every later
        // benchmark sees the full ListSize entries.
        if (!list.Add(itemId, QStringLiteral("x")) || !list.Remove(itemId))
            state.SkipWithError("the list refused");
    }
    state.SetLabel("one add and one removal per iteration");
}

void openTheWindow(benchmark::State &state)
{
    Fixture::get();
    qui::ImageList images;
    for (auto _ : state) {
        // A new form is made and destroyed in each iteration, so every opening reads the list
        // afresh.
        TWordListForm form(nullptr, images);
        form.show();
        QApplication::processEvents();
        if (form.Entries().size() != ListSize)
            state.SkipWithError("the list is not whole");
    }
}

void exportTheList(benchmark::State &state)
{
    const Fixture &fixture = Fixture::get();
    TWordList list(AppContext->Connection->ADOConnection);
    // Arg(0) gives Anki text, Arg(1) CSV.
    const bool csv = state.range(0) != 0;
    for (auto _ : state) {
        const std::optional<QList<WordListEntry>> entries = list.Entries();
        if (!entries || entries->size() != ListSize) {
            state.SkipWithError("the list is not whole");
            // An incomplete list stops the loop, while a failed write only flags the error and
            // carries on.
            break;
        }
        const QByteArray text = WordListExport::Text(*entries, csv ? WordListExport::Format::Csv
                                                                   : WordListExport::Format::Anki);
        // WriteFile returns error text, empty on success; every iteration overwrites the same
        // file.
        if (!WordListExport::WriteFile(fixture.exportPath(), text).isEmpty())
            state.SkipWithError("cannot write");
    }
    state.SetLabel(csv ? "CSV" : "Anki text");
}

} // namespace

BENCHMARK(addAndRemoveAWord)->Unit(benchmark::kMillisecond);
BENCHMARK(openTheWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(exportTheList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
