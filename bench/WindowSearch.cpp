#include "bench/WindowSearch.h"

#include "core/CmnAppContext.h"
#include "ui/main/WinMain.h"

#include <QComboBox>
#include <QDir>
#include <QSignalBlocker>

namespace BenchSupport {

void searchInTheWindow(benchmark::State &state, const QString &dir, int kind, const QString &input)
{
    QDir::setCurrent(dir);
    TMainForm window;
    if (!window.FormCreate()) {
        state.SkipWithError("the window did not start");
        return;
    }
    window.SearchKind = kind;
    {
        const QSignalBlocker quiet(window.ComboBoxInput);
        window.ComboBoxInput->setEditText(input);
    }
    for (auto _ : state)
        window.RunSearch();
    ReleaseAppContext();
}

} // namespace BenchSupport
