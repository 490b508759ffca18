/*
 * Keeps the connection string and options, and opens one Engine from them. open() parses the
 * string: without a Server piece it opens SQLite on the Data Source with the match function,
 * read-only flag and key store; with one it opens a server engine given the regex form of the
 * match. Transactions and queries go through openEngine(), which throws when closed, while
 * IsRemote() and Login() answer false or empty instead.
 */
#include "platform/db/Connection.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/KeyStore.h"
#include "platform/db/ServerEngineModule.h"
#include "platform/db/SqliteEngine.h"

namespace qdb {

Connection::Connection(QObject *owner) : QObject(owner) {}

Connection::~Connection() = default;

void Connection::setConnectionString(const QString &connectionString)
{
    m_connectionString = connectionString;
}

void Connection::open()
{
    // Options set since the engine was opened take effect only after close() and open().
    if (m_engine)
        return;
    const ConnectionString parts = ConnectionString::parse(m_connectionString);
    if (parts.server.isEmpty())
        m_engine = SqliteEngine::open(parts.dataSource, parts.password,
                                      {m_match, m_readOnly, m_keyStore.get()});
    else
        m_engine = openServerEngine(parts.server, parts.password, m_matchRegex);
}

void Connection::close()
{
    // Drops only this object's reference: queries and result sets holding the engine keep it
    // alive.
    m_engine.reset();
}

Engine &Connection::openEngine() const
{
    if (!m_engine)
        throw Error(QStringLiteral("The connection is not open"));
    return *m_engine;
}

void Connection::BeginTrans()
{
    openEngine().begin();
}

void Connection::CommitTrans()
{
    Engine &engine = openEngine();
    try {
        engine.commit();
    } catch (...) {
        // A commit that failed and ended the transaction rolled it back.
        if (!engine.inTransaction())
            engine.transactionEnded(false);
        throw;
    }
    // Reached only when the commit went through.
    engine.transactionEnded(true);
}

void Connection::RollbackTrans()
{
    // On a closed connection this is a no-op.
    if (!m_engine)
        return;
    m_engine->rollback();
    m_engine->transactionEnded(false);
}

void Connection::ForEachRow(const QString &sql,
                            const std::function<void(const QList<QByteArrayView> &)> &visit)
{
    openEngine().forEachRow(sql, visit);
}

quint64 Connection::ChangeStamp() const
{
    return openEngine().changeStamp();
}

bool Connection::IsRemote() const
{
    return m_engine && m_engine->isRemote();
}

QString Connection::Login() const
{
    return m_engine ? m_engine->login() : QString();
}

} // namespace qdb
