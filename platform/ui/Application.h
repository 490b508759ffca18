#pragma once

#include <QApplication>

namespace qui {

// The application object. An error that no handler caught ends at its general error handler,
// which shows the error's text in a message box; the program goes on running.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace qui
