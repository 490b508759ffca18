#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

class QObject;

// A working directory with a catalogue built from a fixture, and the application context opened
// on it, as start-up leaves it: AppContext set, settings loaded, connection open. Window tests
// make one per test function; it releases the context and the connection object when it goes.
class TestAppContext
{
public:
    // Empty fixtureName: no catalogue is built (for start-up failure tests).
    explicit TestAppContext(const QString &fixtureName = QStringLiteral("basic.tsv"));
    ~TestAppContext();

    bool isOpen() const { return m_open; }
    QString path() const { return m_dir.path(); }
    QString password() const { return m_password; }

private:
    QTemporaryDir m_dir;
    QString m_password;
    std::unique_ptr<QObject> m_owner; // stands for the application object: owns the connection
    bool m_open = false;
};
