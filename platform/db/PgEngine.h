#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "platform/db/PgDialect.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

struct pg_conn;

namespace qdb {

// One libpq connection, set up as every statement of this program expects: UTF-8, and string
// literals that take a backslash as an ordinary character, whatever the server's defaults.
class PgSession
{
public:
    ~PgSession();
    PgSession(const PgSession &) = delete;
    PgSession &operator=(const PgSession &) = delete;

    // Throws qdb::Error with libpq's reason when the server cannot be reached or refuses.
    static std::unique_ptr<PgSession> connect(const QByteArray &conninfo,
                                              const QByteArray &password);

    pg_conn *get() const { return m_connection; }
    QString lastError() const;
    // False once the server has closed the connection (a restart, an idle timeout); reading what
    // the server sent is enough to tell, without a round trip.
    bool isAlive() const;

private:
    explicit PgSession(pg_conn *connection) : m_connection(connection) {}
    pg_conn *m_connection = nullptr;
};

class PgEngine;

// A reader session lent to one open cursor, handed back to the pool when the lease ends, unless
// it was lost or left inside a transaction.
class PgReaderLease
{
public:
    PgReaderLease(std::shared_ptr<PgEngine> engine, std::unique_ptr<PgSession> session);
    ~PgReaderLease();
    PgReaderLease(const PgReaderLease &) = delete;
    PgReaderLease &operator=(const PgReaderLease &) = delete;

    pg_conn *get() const { return m_session->get(); }
    QString lastError() const { return m_session->lastError(); }
    PgEngine &engine() const { return *m_engine; }

private:
    std::shared_ptr<PgEngine> m_engine;
    std::unique_ptr<PgSession> m_session;
};

// The reason a libpq connection string cannot be used by this program: it does not parse, or it
// holds a password, which belongs in the settings' password, PGPASSWORD or ~/.pgpass and never in
// a text that is shown or kept in a command line. Empty when it can be used.
QString serverConnInfoProblem(const QString &conninfo);

// The catalogue on a PostgreSQL server: one writer session, where transactions run, and a pool
// of reader sessions, one per open cursor. A cursor reads in a read-only REPEATABLE READ
// transaction of its own, so a list read part way keeps its snapshot; it fetches 100 rows at a
// time from a server-side cursor. A session that the server dropped (restarted) is replaced
// before its next use.
class PgEngine : public Engine
{
public:
    // Throws qdb::Error when the connection string cannot be used, the server cannot be reached
    // or refuses the password, or the database holds no catalogue. Never logs the password.
    static std::shared_ptr<PgEngine> open(const QString &conninfo, const QString &password,
                                          MatchRegexFunction matchRegex);

    std::unique_ptr<Cursor> openCursor(const QString &sql) override;
    int execute(const QString &sql) override;
    bool executeForOneRow(const QByteArray &sql, const std::vector<QVariant> &parameters) override;
    QByteArray quoteTable(const QString &writtenName) const override;
    bool inTransaction() const override;
    void begin() override;
    void commit() override;
    void rollback() override;
    quint64 changeStamp() override;
    bool isRemote() const override { return true; }
    QString login() const override;
    void forEachRow(const QString &sql,
                    const std::function<void(const QList<QByteArrayView> &)> &visit) override;

    std::unique_ptr<PgReaderLease> acquireReader();
    void returnReader(std::unique_ptr<PgSession> session);
    QString dialect(const QString &jetSql) const { return toPostgresDialect(jetSql, m_rules); }
    // How the provider treats a column of a result, from the type its table declares (read once
    // per table through the session given).
    ColumnKind columnKind(pg_conn *session, unsigned table, int tableColumn, unsigned type);

private:
    PgEngine() = default;
    void readCatalogueRules();
    // The writer, connected again when the server dropped it outside a transaction; throws
    // qdb::Error when it was dropped inside one.
    pg_conn *liveWriter();

    QByteArray m_conninfo;
    QByteArray m_password;
    PgDialectRules m_rules;
    std::unique_ptr<PgSession> m_writer;
    // Between begin() and the end of its transaction; kept here, since the session of a
    // transaction that the server dropped no longer knows it was in one.
    bool m_inTransaction = false;
    std::vector<std::unique_ptr<PgSession>> m_idleReaders;
    QHash<unsigned, QHash<int, ColumnKind>> m_tableKinds;
};

} // namespace qdb
