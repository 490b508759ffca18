/*
 * Builds a throwaway PostgreSQL cluster for tests. The constructor finds the server programs, runs
 * initCluster to create and configure the cluster in the test's temporary folder, and starts it;
 * the destructor stops it. Each server program goes through run(), which waits for it to end,
 * switches to the postgres account when the test is root, and on failure leaves the program's
 * output in m_whyNot, the text a test shows when it skips. Clients reach the server by libpq over
 * the socket folder only, as conninfo spells out, and createDatabase opens a short connection of
 * its own for each call.
 */
#include "tests/support/PgTestServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Port = 5432; // names the socket file only: the socket folder is the test's own

// The server's programs: pg_config says where they are; Debian keeps them per major version.
QString serverBinDir()
{
    QProcess config;
    config.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
    // pg_config may be missing or belong to a client-only install, so its folder counts only when
    // initdb is in it.
    if (config.waitForFinished(10000) && config.exitCode() == 0) {
        const QString dir = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
        if (QFile::exists(dir + QStringLiteral("/initdb")))
            return dir;
    }
    const QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Walks the version folders from the last name in QDir's name order down, so with 15 and 16
    // installed, 16 is tried first.
    for (auto version = versions.crbegin(); version != versions.crend(); ++version) {
        const QString dir = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*version);
        if (QFile::exists(dir + QStringLiteral("/initdb")))
            return dir;
    }
    // An empty result tells the constructor there is no server to run.
    return {};
}

bool giveTo(const QString &path, const passwd &account)
{
    return ::chown(QFile::encodeName(path).constData(), account.pw_uid, account.pw_gid) == 0;
}

} // namespace

PgTestServer::PgTestServer()
{
    m_binDir = serverBinDir();
    if (m_binDir.isEmpty()) {
        m_whyNot = QStringLiteral("no PostgreSQL server programs (Debian package postgresql)");
        return;
    }
    if (!m_folder.isValid()) {
        m_whyNot = QStringLiteral("no temporary folder");
        return;
    }
    m_dataDir = m_folder.filePath(QStringLiteral("data"));
    m_socketDir = m_folder.filePath(QStringLiteral("socket"));
    // A failed init leaves m_running false and m_whyNot set, which isRunning() and whyNot()
    // report.
    if (initCluster())
        start();
}

PgTestServer::~PgTestServer()
{
    // stop() does nothing when the server never ran; the temporary folder goes with m_folder after
    // this body.
    stop();
}

bool PgTestServer::initCluster()
{
    if (!QDir().mkpath(m_dataDir) || !QDir().mkpath(m_socketDir)) {
        m_whyNot = QStringLiteral("cannot make the cluster's folders");
        return false;
    }
    // The server refuses to run as root, so a root test gives the cluster to postgres and runs
    // every program through runuser.
    m_asPostgres = ::geteuid() == 0;
    if (m_asPostgres) {
        const passwd *account = ::getpwnam("postgres");
        if (!account) {
            m_whyNot = QStringLiteral("running as root, and there is no account \"postgres\"");
            return false;
        }
        // The account must reach its folders inside the test's private one.
        ::chmod(QFile::encodeName(m_folder.path()).constData(), 0711);
        if (!giveTo(m_dataDir, *account) || !giveTo(m_socketDir, *account)) {
            m_whyNot = QStringLiteral("cannot give the cluster's folders to \"postgres\"");
            return false;
        }
    }
    // Byte order, and Unicode character classes, so that a trigram index reads Chinese text as
    // words (a catalogue server would be set up so too).
    if (!run(m_binDir + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), m_dataDir, QStringLiteral("-U"), QLatin1String(SuperUser),
              QStringLiteral("--auth=trust"), QStringLiteral("--encoding=UTF8"),
              QStringLiteral("--lc-collate=C"), QStringLiteral("--lc-ctype=C.UTF-8"),
              QStringLiteral("--no-sync")}))
        return false;
    // Appending keeps initdb's settings; a later line for the same setting wins in
    // postgresql.conf, so these override them.
    QFile settings(m_dataDir + QStringLiteral("/postgresql.conf"));
    if (!settings.open(QIODevice::Append)) {
        m_whyNot = QStringLiteral("cannot write postgresql.conf");
        return false;
    }
    // An empty listen_addresses turns TCP off, and fsync off skips flushes that a throwaway
    // cluster does not need.
    settings.write(QStringLiteral("listen_addresses = ''\n"
                                  "unix_socket_directories = '%1'\n"
                                  "port = %2\n"
                                  "fsync = off\n")
                       .arg(m_socketDir)
                       .arg(Port)
                       .toUtf8());
    return true;
}

bool PgTestServer::start()
{
    if (m_running)
        return true;
    // With -w, pg_ctl waits until the server accepts connections, so a true result means the tests
    // can connect at once.
    m_running = run(m_binDir + QStringLiteral("/pg_ctl"),
                    {QStringLiteral("-D"), m_dataDir, QStringLiteral("-l"),
                     m_dataDir + QStringLiteral("/server.log"), QStringLiteral("-w"),
                     QStringLiteral("start")});
    return m_running;
}

bool PgTestServer::stop()
{
    if (!m_running)
        return true;
    // Fast mode ends open sessions instead of waiting for them; when pg_ctl fails, m_running stays
    // true, so a later stop() tries again.
    m_running = !run(m_binDir + QStringLiteral("/pg_ctl"),
                     {QStringLiteral("-D"), m_dataDir, QStringLiteral("-m"), QStringLiteral("fast"),
                      QStringLiteral("-w"), QStringLiteral("stop")});
    return !m_running;
}

QString PgTestServer::conninfo(const QString &database) const
{
    // For the default database this gives "host=<socket folder> port=5432 dbname=postgres
    // user=quorvel"; libpq takes a host that starts with / as a socket folder.
    return QStringLiteral("host=%1 port=%2 dbname=%3 user=%4")
        .arg(m_socketDir)
        .arg(Port)
        .arg(database, QLatin1String(SuperUser));
}

bool PgTestServer::createDatabase(const QString &name)
{
    PGconn *connection = PQconnectdb(conninfo().toUtf8().constData());
    bool made = PQstatus(connection) == CONNECTION_OK;
    if (made) {
        const QByteArray utf8 = name.toUtf8();
        // CREATE DATABASE takes no parameters, so the name is quoted as an identifier, and the
        // quoted copy goes back through PQfreemem.
        char *quoted = PQescapeIdentifier(connection, utf8.constData(), size_t(utf8.size()));
        const QByteArray sql = QByteArray("CREATE DATABASE ") + quoted;
        PQfreemem(quoted);
        PGresult *result = PQexec(connection, sql.constData());
        made = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
    }
    // A failed connection and a refused command both leave their reason in PQerrorMessage.
    if (!made)
        m_whyNot = QString::fromUtf8(PQerrorMessage(connection)).trimmed();
    // PQconnectdb allocates the connection even when it fails, so PQfinish is needed on both
    // paths.
    PQfinish(connection);
    return made;
}

// Runs a server program to its end, as "postgres" when the test runs as root.
bool PgTestServer::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Output and errors are merged, so the failure text holds both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (m_asPostgres)
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                  QStringLiteral("--"), program} +
                          arguments);
    else
        process.start(program, arguments);
    // The two-minute limit holds for initdb and pg_ctl alike; a crash or a nonzero exit code fails
    // just as a timeout does.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_whyNot = QStringLiteral("%1 failed: %2")
                       .arg(QFileInfo(program).fileName(),
                            QString::fromLocal8Bit(process.readAll()).trimmed());
        return false;
    }
    return true;
}
