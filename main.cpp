#include "core/SearchArguments.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/SingleInstance.h"
#include "ui/main/WinMain.h"

#include <QClipboard>
#include <QDir>
#include <QTextStream>

namespace {

const QString ClipboardUnusable = QStringLiteral("剪贴板中没有可以查询的文字。");

int refuse(const QString &reason)
{
    QTextStream(stderr) << "quorvel: " << reason << Qt::endl;
    return 2;
}

// The clipboard's text, without the line break or blanks that a selection often brings along.
// A desktop action has no terminal: the user is told in a message box as well.
QString clipboardText(QString &reason)
{
    const QString text = QGuiApplication::clipboard()->text().trimmed();
    QString checked;
    reason = SearchRequest::CheckText(text.toUtf8(), checked);
    if (!reason.isEmpty())
        qui::showMessage(nullptr, ClipboardUnusable);
    return checked;
}

} // namespace

// Without a search on the command line the program reads no arguments: it finds everything in
// its working directory. With one, a copy already running on that directory is asked to search
// and no second window opens; otherwise this copy starts and searches.
int main(int argc, char *argv[])
{
    qui::Application app(argc, argv);
    // The title of the program and the caption of its message boxes. (The platform's own help
    // mechanism is not used: the main window opens the help file itself.)
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    // Ties the windows to the installed desktop entry (its icon and name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("example.dravenko.Quorvel"));

    // Qt has taken its own options out of argv by now.
    SearchArguments launch = SearchArguments::Parse(SearchArguments::BytesOf(argc, argv));
    if (!launch.error.isEmpty())
        return refuse(launch.error);
    if (launch.source == SearchArguments::Source::Clipboard) {
        QString reason;
        launch.request.text = clipboardText(reason);
        if (!reason.isEmpty())
            return refuse(reason);
    }
    const QString folder = QDir::currentPath();
    const bool searching = launch.source != SearchArguments::Source::None;
    if (searching && qui::SingleInstance::sendToRunning(folder, launch.request))
        return 0;

    TMainForm mainForm;
    if (!mainForm.FormCreate())
        return 1;
    qui::SingleInstance instance;
    instance.listen(folder);
    QObject::connect(&instance, &qui::SingleInstance::searchRequested, &mainForm,
                     [&mainForm](const SearchRequest &request) {
                         mainForm.SearchFromOutside(request.kind, request.text);
                     });
    mainForm.show();
    if (searching)
        mainForm.SearchFromOutside(launch.request.kind, launch.request.text);
    return app.exec();
}
