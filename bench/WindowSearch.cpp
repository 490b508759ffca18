#include "bench/WindowSearch.h"

#include "core/CmnAppConfig.h"
#include "core/CmnAppContext.h"
#include "platform/db/Connection.h"
#include "ui/main/WinMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QSignalBlocker>

namespace BenchSupport {

namespace {

void runSearches(benchmark::State &state, int kind, const QString &input, unsigned fuzzy)
{
    TMainForm window;
    if (!window.FormCreate()) {
        state.SkipWithError("the window did not start");
        return;
    }
    AppContext->Config->FuzzyPinyinPairs = fuzzy;
    window.FuzzyPinyinChanged();
    window.SearchKind = kind;
    {
        const QSignalBlocker quiet(window.ComboBoxInput);
        window.ComboBoxInput->setEditText(input);
    }
    window.RunSearch(); // once before timing, as in the first packet benchmarks
    for (auto _ : state)
        window.RunSearch();
}

} // namespace

void searchInTheWindow(benchmark::State &state, const QString &dir, int kind, const QString &input,
                       unsigned fuzzy)
{
    QDir::setCurrent(dir);
    runSearches(state, kind, input, fuzzy);
    ReleaseAppContext();
    // The program makes one window, whose connection object lasts as long as the application;
    // the benchmark makes one per run, so each goes with its window.
    qDeleteAll(qApp->findChildren<qdb::Connection *>(Qt::FindDirectChildrenOnly));
}

} // namespace BenchSupport
