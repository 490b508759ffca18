// Start to first paint, as a whole process: `quorvel-bench-start-up program` starts the main
// window as the program does (in the working directory's catalogue), `... minimal` a bare window
// of the same size; each quits as soon as its window has been painted once. Timed from outside,
// side by side (bench/run.sh prints how).
#include "platform/ui/Application.h"
#include "ui/main/WinMain.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstring>

namespace {

// Quits the application after the watched window's first paint has been handled.
class QuitAfterFirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    const bool program = argc > 1 && std::strcmp(argv[1], "program") == 0;
    qui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    QuitAfterFirstPaint quitter;
    if (!program) {
        QWidget window;
        window.resize(680, 425);
        window.installEventFilter(&quitter);
        window.show();
        return app.exec();
    }
    TMainForm mainForm;
    if (!mainForm.FormCreate())
        return 1;
    mainForm.installEventFilter(&quitter);
    mainForm.show();
    return app.exec();
}
