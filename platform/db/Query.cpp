/*
 * Runs the statement text on the connection's engine. Open keeps a cursor and its columns, and
 * FetchRow reads from that cursor until it ends. At the end FetchRow drops the cursor but the
 * query still counts as open until Close.
 */
#include "platform/db/Query.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/StoredRow.h"

#include <QRegularExpression>

namespace qdb {

namespace {

std::shared_ptr<Engine> engineOf(Connection *connection)
{
    // A missing connection and a connection without an engine both give the same error.
    std::shared_ptr<Engine> engine = connection ? connection->engine() : nullptr;
    if (!engine)
        throw Error(QStringLiteral("The connection is not open"));
    return engine;
}

} // namespace

Query::Query(Connection *connection) : m_connection(connection) {}

Query::~Query()
{
    Close();
}

void Query::Open()
{
    Close();
    m_engine = engineOf(m_connection);
    m_cursor = m_engine->openCursor(Text());
    m_columns = m_cursor->columns();
}

bool Query::FetchRow(StoredRow &row)
{
    if (!m_cursor)
        return false;
    try {
        if (m_cursor->fetch(row))
            return true;
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return false;
}

void Query::finish()
{
    m_cursor.reset();
    // Marks the query as read through, so IsOpen stays true after the cursor is handed back.
    m_atEnd = true;
}

void Query::Close()
{
    finish();
    // Close also clears that mark, which finish leaves set.
    m_atEnd = false;
}

int Query::ExecSQL()
{
    Close();
    m_engine = engineOf(m_connection);
    return m_engine->execute(Text());
}

QString Query::TableName() const
{
    // Takes the first name after FROM and allows an opening bracket: 'select * from [Items] where'
    // gives Items, and a text with no match gives an empty string.
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+\\[?([A-Za-z_][A-Za-z0-9_]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = from.match(Text());
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace qdb
