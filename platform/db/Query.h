#pragma once

#include "platform/db/Row.h"

#include <QStringList>
#include <memory>

namespace qdb {

class Connection;
class Cursor;
class Engine;
class StoredRow;

// Stands in for an ADO query: one statement text, run through a cursor that keeps its own
// connection until every row has been read or the query is closed.
class Query
{
public:
    explicit Query(Connection *connection);
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    QStringList &SQL() { return m_sql; }
    QString Text() const { return m_sql.join(QLatin1Char('\n')); }

    // Runs the statement and leaves its cursor before the first row; throws qdb::Error.
    void Open();
    void Close();
    bool IsOpen() const { return m_cursor != nullptr || m_atEnd; }

    // Reads the next row of the cursor; false at the end, when its connection is handed back.
    [[nodiscard]] bool FetchRow(StoredRow &row);
    const std::vector<ColumnInfo> &Columns() const { return m_columns; }

    // Runs a statement that returns no rows on the writer; gives the rows it changed. Throws.
    int ExecSQL();

    // The table after FROM: where the changes of a result set read from this query go back to.
    QString TableName() const;
    std::shared_ptr<Engine> engine() const { return m_engine; }

private:
    void finish();

    Connection *m_connection = nullptr;
    QStringList m_sql;
    std::shared_ptr<Engine> m_engine;
    std::unique_ptr<Cursor> m_cursor;
    std::vector<ColumnInfo> m_columns;
    bool m_atEnd = false;
};

} // namespace qdb
