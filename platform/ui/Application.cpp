/*
 * Wraps every event delivery in a try block. An exception that escapes a handler is shown in a
 * message box over the active window, and the event is reported as not handled.
 */
#include "platform/ui/Application.h"

#include "platform/ui/MessageBoxes.h"

#include <exception>

namespace qui {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showError(activeWindow(), QString::fromUtf8(error.what()));
    } catch (...) {
        showError(activeWindow(), QStringLiteral("未知错误"));
    }
    return false;
}

} // namespace qui
