#pragma once

#include <QString>
#include <QTemporaryDir>

// A PostgreSQL server of the test's own: a new cluster in a temporary folder that listens only
// on a Unix socket in that folder (no TCP port), stopped and removed when the object goes. Run as
// root, the cluster belongs to the unprivileged account "postgres", since the server refuses to
// run as root. Where no server can be started, isRunning() is false and whyNot() says why, so
// that a test can skip with that line.
class PgTestServer
{
public:
    PgTestServer();
    ~PgTestServer();
    PgTestServer(const PgTestServer &) = delete;
    PgTestServer &operator=(const PgTestServer &) = delete;

    bool isRunning() const { return m_running; }
    QString whyNot() const { return m_whyNot; }

    // A libpq connection string for a database of this server, without a password (the local
    // socket trusts the cluster's own user).
    QString conninfo(const QString &database = QStringLiteral("postgres")) const;
    // Makes an empty database; false (and whyNot) when the server refuses.
    bool createDatabase(const QString &name);

    // Stops and starts the same cluster, as a server restarted under a running program.
    bool stop();
    bool start();

    static constexpr char SuperUser[] = "quorvel";

    // Set where PostgreSQL is installed for the tests (QUORVEL_REQUIRE_SERVER, as CI does): there
    // a server that cannot start fails the test instead of skipping it.
    static bool isRequired() { return qEnvironmentVariableIsSet("QUORVEL_REQUIRE_SERVER"); }

private:
    bool initCluster();
    bool run(const QString &program, const QStringList &arguments);

    QTemporaryDir m_folder;
    QString m_binDir;
    QString m_dataDir;
    QString m_socketDir;
    bool m_asPostgres = false;
    bool m_running = false;
    QString m_whyNot;
};

// In a test function: ends it where the server did not start, skipped, or failed where a server
// is required.
#define QUORVEL_NEED_TEST_SERVER(server)                                                           \
    do {                                                                                           \
        if (!(server).isRunning()) {                                                               \
            const QString quorvelWhyNot =                                                          \
                QStringLiteral("no PostgreSQL server could be started: ") + (server).whyNot();     \
            if (PgTestServer::isRequired())                                                        \
                QFAIL(qPrintable(quorvelWhyNot));                                                  \
            QSKIP(qPrintable(quorvelWhyNot));                                                      \
        }                                                                                          \
    } while (false)
