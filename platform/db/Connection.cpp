#include "platform/db/Connection.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/Engine.h"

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

} // namespace qdb
