#include "platform/db/Query.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Engine.h"
#include "platform/db/StoredRow.h"

#include <QRegularExpression>
#include <sqlite3.h>

namespace qdb {

namespace {

ColumnKind kindOfDeclaredType(const char *declared)
{
    if (!declared)
        return ColumnKind::Other;
    const QByteArray type = QByteArray(declared).toUpper();
    if (type.contains("LONGTEXT") || type.contains("MEMO") || type.contains("NTEXT"))
        return ColumnKind::LongText;
    if (type.contains("BOOL") || type == "BIT" || type == "YESNO")
        return ColumnKind::Boolean;
    if (type.contains("INT"))
        return ColumnKind::Integer;
    if (type.contains("TEXT") || type.contains("CHAR") || type.contains("CLOB"))
        return ColumnKind::Text;
    return ColumnKind::Other;
}

std::shared_ptr<Engine> engineOf(Connection *connection)
{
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
    m_reader = m_engine->acquireReader();
    const QByteArray sql = toSqliteDialect(Text()).toUtf8();
    if (sqlite3_prepare_v2(m_reader->get(), sql.constData(), int(sql.size()), &m_stmt, nullptr) !=
        SQLITE_OK) {
        const QString message = m_reader->lastError();
        Close();
        throw Error(message);
    }
    // Checked before the first step, so that a statement that returns no rows never runs here.
    if (!m_stmt || sqlite3_column_count(m_stmt) == 0) {
        Close();
        throw Error(QStringLiteral("The statement returns no rows"));
    }
    readColumns();
}

void Query::readColumns()
{
    const int count = sqlite3_column_count(m_stmt);
    m_columns.resize(count);
    for (int i = 0; i < count; ++i) {
        m_columns[i].name = QString::fromUtf8(sqlite3_column_name(m_stmt, i));
        m_columns[i].kind = kindOfDeclaredType(sqlite3_column_decltype(m_stmt, i));
    }
}

bool Query::FetchRow(StoredRow &row)
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        row.read(m_stmt, int(m_columns.size()));
        return true;
    }
    const QString message = rc == SQLITE_DONE ? QString() : m_reader->lastError();
    finish();
    if (!message.isEmpty())
        throw Error(message);
    return false;
}

void Query::finish()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_reader.reset();
    m_atEnd = true;
}

void Query::Close()
{
    finish();
    m_atEnd = false;
}

int Query::ExecSQL()
{
    Close();
    m_engine = engineOf(m_connection);
    const QByteArray sql = toSqliteDialect(Text()).toUtf8();
    sqlite3 *db = m_engine->writer();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        throw Error(m_engine->writerError());
    const int changedBefore = sqlite3_total_changes(db);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw Error(m_engine->writerError());
    // sqlite3_changes() keeps the count of the last statement that changed rows: after one that
    // changed none (a SELECT, a CREATE) it would report that older count.
    return sqlite3_total_changes(db) == changedBefore ? 0 : sqlite3_changes(db);
}

QString Query::TableName() const
{
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+\\[?([A-Za-z_][A-Za-z0-9_]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = from.match(Text());
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace qdb
