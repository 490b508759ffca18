/*
 * Builds a test catalogue and opens the application context on it. By default the catalogue is a
 * SQLite file in the test's directory; when QUORVEL_TEST_ON_SERVER is set, it is a new database on
 * one PostgreSQL test server shared by the whole program. Every build ends in start(), which
 * releases any earlier context and opens a new one under m_owner. value and exec read and change
 * the same data directly: in SQLite through the writer connection found under m_owner, on the
 * server through a second connection opened from the same connection string. BeforeEachTransaction
 * uses SQLite's statement trace to run an action at each BEGIN on the writer.
 */
#include "tests/data/ServiceCatalogue.h"

#include "core/CmnAppContext.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteEngine.h"
#include "tests/support/PgTestServer.h"
#include "tests/support/TestAppContext.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/TestServerCatalogue.h"
#include "tools/catalogue/sources/TsvCatalogueReader.h"

#include <QCoreApplication>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <libpq-fe.h>
#include <memory>
#include <sqlite3.h>

namespace {

// What CTest takes for a skipped test (SKIP_RETURN_CODE of the server runs).
constexpr int SkippedExitCode = 77;

std::unique_ptr<PgTestServer> &serverSlot()
{
    // A function-local static, so the server is made on first use and every caller shares one
    // slot.
    static std::unique_ptr<PgTestServer> server;
    return server;
}

// One server for the whole test program, stopped while the application object still stands.
// Where none can be started, the program says why and ends as skipped, or as failed where a
// server is required.
PgTestServer &sharedServer()
{
    std::unique_ptr<PgTestServer> &server = serverSlot();
    if (!server) {
        server = std::make_unique<PgTestServer>();
        // Registered only once, when the server is first made.
        qAddPostRoutine([] { serverSlot().reset(); });
        if (!server->isRunning()) {
            std::printf("%s: no PostgreSQL server could be started: %s\n",
                        PgTestServer::isRequired() ? "FAIL" : "SKIP", qPrintable(server->whyNot()));
            // std::_Exit does not flush stdio, so the message is flushed first or it could be
            // lost.
            std::fflush(stdout);
            std::_Exit(PgTestServer::isRequired() ? EXIT_FAILURE : SkippedExitCode);
        }
    }
    return *server;
}

} // namespace

bool ServiceCatalogue::onServer()
{
    // Only the variable's presence counts; its value is not read.
    return qEnvironmentVariableIsSet("QUORVEL_TEST_ON_SERVER");
}

ServiceCatalogue::~ServiceCatalogue()
{
    ReleaseAppContext();
}

bool ServiceCatalogue::buildFixture(const QString &fixtureName)
{
    if (onServer())
        return buildOnServer(
            qcat::TsvCatalogueReader::readFile(TestCatalogue::fixturePath(fixtureName)));
    // The file build returns a path, empty on failure. start(false) then returns false and leaves
    // the current context alone.
    return start(!TestCatalogue::build(dir(), fixtureName).isEmpty());
}

bool ServiceCatalogue::buildFromTsv(const QByteArray &tsv)
{
    if (onServer())
        return buildOnServer(qcat::TsvCatalogueReader::readText(tsv, QStringLiteral("<tsv>")));
    return start(!TestCatalogue::buildFromTsv(dir(), tsv).isEmpty());
}

bool ServiceCatalogue::buildFrom(const qcat::Catalogue &catalogue)
{
    if (onServer())
        return buildOnServer(catalogue);
    return start(!TestCatalogue::buildFrom(dir(), catalogue).isEmpty());
}

// The data layer's tests begin, on the server as on the file, from a catalogue with the three
// tables and the readings only, as another tool makes it: the loader's word list is taken out.
bool ServiceCatalogue::buildOnServer(const qcat::Catalogue &catalogue)
{
    // Each build gets a new name (service1, service2, …), so no database is reused within one
    // program.
    static int databases = 0;
    const QString database = QStringLiteral("service%1").arg(++databases);
    if (!TestServerCatalogue::build(sharedServer(), database, catalogue, dir()))
        return false;
    PGconn *admin = PQconnectdb(sharedServer().conninfo(database).toUtf8().constData());
    PGresult *dropped = PQexec(admin, "DROP TABLE wordlist");
    const bool done = PQresultStatus(dropped) == PGRES_COMMAND_OK;
    // The failure is recorded, and the result and connection are still freed before returning
    // false.
    if (!done)
        QTest::qFail(PQerrorMessage(admin), __FILE__, __LINE__);
    PQclear(dropped);
    PQfinish(admin);
    // The context is opened only after the drop has succeeded.
    return done && start(true);
}

bool ServiceCatalogue::start(bool built)
{
    if (!built)
        return false;
    // The earlier context is released first, so a second build replaces the first.
    ReleaseAppContext();
    try {
        TestAppContext::OpenAppContext(dir(), &m_owner);
        return true;
    } catch (const qdb::Error &error) {
        // A failure to open is reported as a test failure instead of escaping the test.
        QTest::qFail(qPrintable(error.message()), __FILE__, __LINE__);
        return false;
    }
}

sqlite3 *ServiceCatalogue::writer() const
{
    // Gives nullptr when no context is open or the connection's engine is not SQLite.
    const auto connection = m_owner.findChild<qdb::Connection *>();
    const auto engine =
        connection ? std::dynamic_pointer_cast<qdb::SqliteEngine>(connection->engine()) : nullptr;
    return engine ? engine->writer() : nullptr;
}

QString ServiceCatalogue::value(const QString &sql) const
{
    if (onServer())
        return valueFromAnotherConnection(sql);
    sqlite3_stmt *stmt = nullptr;
    // The server-dialect SQL is translated for SQLite. An error comes back as text starting with
    // "ERROR " rather than being thrown, so tests can compare it.
    if (sqlite3_prepare_v2(writer(), qdb::toSqliteDialect(sql).toUtf8().constData(), -1, &stmt,
                           nullptr) != SQLITE_OK)
        return QStringLiteral("ERROR ") + QString::fromUtf8(sqlite3_errmsg(writer()));
    QString result;
    // Only the first column of the first row is read. No row gives an empty string, and SQL NULL
    // gives "NULL", so the two cases stay apart.
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        result =
            sqlite3_column_type(stmt, 0) == SQLITE_NULL
                ? QStringLiteral("NULL")
                : QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return result;
}

int ServiceCatalogue::exec(const QString &sql) const
{
    if (onServer())
        return execOnAnotherConnection(sql);
    if (sqlite3_exec(writer(), qdb::toSqliteDialect(sql).toUtf8().constData(), nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        return -1;
    // The count of rows changed by the most recent statement, or -1 on error as above.
    return sqlite3_changes(writer());
}

QString ServiceCatalogue::connectionString() const
{
    const auto connection = m_owner.findChild<qdb::Connection *>();
    return connection ? connection->connectionString() : QString();
}

QString ServiceCatalogue::valueFromAnotherConnection(const QString &sql) const
{
    QString result;
    try {
        qdb::Connection other;
        other.setConnectionString(connectionString());
        other.open();
        bool first = true;
        // Every row is visited, but the flag keeps only the first row's value.
        other.ForEachRow(sql, [&](const QList<QByteArrayView> &columns) {
            if (first)
                result = columns.at(0).isNull() ? QStringLiteral("NULL")
                                                : QString::fromUtf8(columns.at(0));
            first = false;
        });
    } catch (const qdb::Error &error) {
        return QStringLiteral("ERROR ") + error.message();
    }
    return result;
}

int ServiceCatalogue::execOnAnotherConnection(const QString &sql) const
{
    try {
        qdb::Connection other;
        other.setConnectionString(connectionString());
        other.open();
        qdb::Query query(&other);
        query.SQL().append(sql);
        return query.ExecSQL();
    } catch (const qdb::Error &) {
        // Errors become -1, as on the SQLite side.
        return -1;
    }
}

BeforeEachTransaction::BeforeEachTransaction(sqlite3 *writer, std::function<void()> action)
    : m_writer(writer), m_action(std::move(action))
{
    // this is the trace context, so the object must stay alive until the destructor removes the
    // trace.
    sqlite3_trace_v2(m_writer, SQLITE_TRACE_STMT, &BeforeEachTransaction::traced, this);
}

BeforeEachTransaction::~BeforeEachTransaction()
{
    sqlite3_trace_v2(m_writer, 0, nullptr, nullptr);
}

int BeforeEachTransaction::traced(unsigned type, void *context, void *, void *text)
{
    auto *self = static_cast<BeforeEachTransaction *>(context);
    if (type == SQLITE_TRACE_STMT &&
        std::strncmp(static_cast<const char *>(text), "BEGIN", 5) == 0) {
        ++self->m_count;
        self->m_action();
    }
    return 0;
}
