#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

class QObject;

namespace qcat {
struct Catalogue;
}

// A working directory with a catalogue built from a fixture (or made in code), and the
// application context opened on it, as start-up leaves it: AppContext set, settings loaded,
// connection open. Window tests make one per test function, tests that only read one per test
// case; it releases the context and the connection object when it goes.
class TestAppContext
{
public:
    // Empty fixtureName: no catalogue is built (for start-up failure tests).
    explicit TestAppContext(const QString &fixtureName = QStringLiteral("basic.tsv"));
    // From a catalogue made in code, such as TestCatalogue::generated().
    explicit TestAppContext(const qcat::Catalogue &catalogue);
    ~TestAppContext();
    TestAppContext(const TestAppContext &) = delete;
    TestAppContext &operator=(const TestAppContext &) = delete;

    bool isOpen() const { return m_open; }
    QString path() const { return m_dir.path(); }
    QString password() const { return m_password; }

    // Makes AppContext for the catalogue in dir, as start-up does (settings read, connection
    // string built), with owner as the application object, and opens the connection. Throws
    // qdb::Error when it does not open; AppContext is set either way.
    static void OpenAppContext(const QString &dir, QObject *owner);

private:
    void open();

    QTemporaryDir m_dir;
    QString m_password;
    std::unique_ptr<QObject> m_owner; // stands for the application object: owns the connection
    bool m_open = false;
};
