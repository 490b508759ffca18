#pragma once

#include "tools/catalogue/Catalogue.h"

#include <QObject>
#include <QTemporaryDir>
#include <functional>

struct sqlite3;

// A catalogue built for one test and opened as the program opens it at start: the global
// AppContext, with AppPath at the catalogue's directory, the password read from its settings
// file and the connection open. Releasing it releases AppContext; result sets may outlive it.
// With QUORVEL_TEST_ON_SERVER set, the same catalogue is loaded into a new database of a
// PostgreSQL server of the test program's own, and the settings point the program at it; where
// no server can be started the program ends as skipped (exit code 77).
class ServiceCatalogue
{
public:
    ServiceCatalogue() = default;
    ~ServiceCatalogue();
    ServiceCatalogue(const ServiceCatalogue &) = delete;
    ServiceCatalogue &operator=(const ServiceCatalogue &) = delete;

    // Each records a test failure and gives false when it cannot build or open the catalogue.
    [[nodiscard]] bool buildFixture(const QString &fixtureName);
    [[nodiscard]] bool buildFromTsv(const QByteArray &tsv);
    // Rows written as given, readings included.
    [[nodiscard]] bool buildFrom(const qcat::Catalogue &catalogue);

    QString dir() const { return m_dir.path(); }
    // The tests run on a catalogue on a server.
    static bool onServer();
    // The connection's writer, for checks and hooks below the data layer; null on a server.
    sqlite3 *writer() const;
    // Statements are written as the program writes them (True and False as words).
    // The one value of a statement on the catalogue, as text ("NULL" for a null; "" when the
    // statement gives no row).
    QString value(const QString &sql) const;
    // A statement run on the writer behind the data layer's back (on a server: on a connection of
    // another user): the rows it changed, or -1.
    int exec(const QString &sql) const;

private:
    [[nodiscard]] bool start(bool built);
    [[nodiscard]] bool buildOnServer(const qcat::Catalogue &catalogue);
    QString connectionString() const;
    QString valueFromAnotherConnection(const QString &sql) const;
    int execOnAnotherConnection(const QString &sql) const;

    QTemporaryDir m_dir;
    QObject m_owner; // stands for the application object: owns the platform connection
};

// Runs an action every time the writer is about to begin a transaction, before it takes the
// file's write lock: what another process does between our read of a row and our write of it.
class BeforeEachTransaction
{
public:
    BeforeEachTransaction(sqlite3 *writer, std::function<void()> action);
    ~BeforeEachTransaction();
    BeforeEachTransaction(const BeforeEachTransaction &) = delete;
    BeforeEachTransaction &operator=(const BeforeEachTransaction &) = delete;

    int count() const { return m_count; }

private:
    static int traced(unsigned type, void *context, void *statement, void *text);

    sqlite3 *m_writer = nullptr;
    std::function<void()> m_action;
    int m_count = 0;
};
