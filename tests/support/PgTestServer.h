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
