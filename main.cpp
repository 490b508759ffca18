#include "platform/ui/Application.h"
#include "ui/main/WinMain.h"

// No arguments are read: the program finds everything in its working directory.
int main(int argc, char *argv[])
{
    qui::Application app(argc, argv);
    // The title of the program and the caption of its message boxes. (The platform's own help
    // mechanism is not used: the main window opens the help file itself.)
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    // Ties the windows to the installed desktop entry (its icon and name in the task bar).
    QGuiApplication::setDesktopFileName(QStringLiteral("example.dravenko.Quorvel"));

    TMainForm mainForm;
    if (!mainForm.FormCreate())
        return 1;
    mainForm.show();
    return app.exec();
}
