#include "platform/db/Connection.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Engine.h"

#include <sqlite3.h>

namespace qdb {

Connection::Connection(QObject *owner) : QObject(owner) {}

Connection::~Connection() = default;

void Connection::setConnectionString(const QString &connectionString)
{
    m_connectionString = connectionString;
}

void Connection::open()
{
    if (m_engine)
        return;
    const ConnectionString parts = ConnectionString::parse(m_connectionString);
    m_engine = Engine::open(parts.dataSource, parts.password, m_match);
}

void Connection::close()
{
    m_engine.reset();
}

namespace {

void execOnWriter(const std::shared_ptr<Engine> &engine, const char *sql)
{
    if (!engine)
        throw Error(QStringLiteral("The connection is not open"));
    if (sqlite3_exec(engine->writer(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Error(engine->writerError());
}

} // namespace

// Immediate, so that the write lock is taken before the first change and a busy file shows at
// once instead of halfway.
void Connection::BeginTrans()
{
    execOnWriter(m_engine, "BEGIN IMMEDIATE");
}

void Connection::CommitTrans()
{
    try {
        execOnWriter(m_engine, "COMMIT");
    } catch (...) {
        // A commit that failed and ended the transaction rolled it back.
        if (m_engine && sqlite3_get_autocommit(m_engine->writer()) != 0)
            m_engine->transactionEnded(false);
        throw;
    }
    m_engine->transactionEnded(true);
}

void Connection::ForEachRow(const QString &sql,
                            const std::function<void(const QList<QByteArrayView> &)> &visit)
{
    if (!m_engine)
        throw Error(QStringLiteral("The connection is not open"));
    const std::unique_ptr<ReaderLease> reader = m_engine->acquireReader();
    const QByteArray text = toSqliteDialect(sql).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(reader->get(), text.constData(), int(text.size()), &stmt, nullptr) !=
        SQLITE_OK)
        throw Error(reader->lastError());
    const std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(stmt,
                                                                               &sqlite3_finalize);
    const int columnCount = sqlite3_column_count(stmt);
    QList<QByteArrayView> columns(columnCount);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < columnCount; ++i) {
            const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            columns[i] =
                bytes ? QByteArrayView(bytes, sqlite3_column_bytes(stmt, i)) : QByteArrayView();
        }
        visit(columns);
    }
    if (rc != SQLITE_DONE)
        throw Error(reader->lastError());
}

// data_version moves with the commits of other connections only, total_changes with those of
// the writer itself: their sum moves with both.
quint64 Connection::ChangeStamp() const
{
    if (!m_engine)
        throw Error(QStringLiteral("The connection is not open"));
    sqlite3 *db = m_engine->writer();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &stmt, nullptr) != SQLITE_OK)
        throw Error(m_engine->writerError());
    const int rc = sqlite3_step(stmt);
    const quint64 otherCommits = rc == SQLITE_ROW ? quint64(sqlite3_column_int64(stmt, 0)) : 0;
    sqlite3_finalize(stmt);
    if (rc != SQLITE_ROW)
        throw Error(m_engine->writerError());
    return otherCommits + quint64(sqlite3_total_changes(db));
}

void Connection::RollbackTrans()
{
    if (m_engine && sqlite3_get_autocommit(m_engine->writer()) == 0)
        execOnWriter(m_engine, "ROLLBACK");
    if (m_engine)
        m_engine->transactionEnded(false);
}

} // namespace qdb
