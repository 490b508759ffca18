#include "platform/db/Provider.h"

#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/Query.h"

namespace qdb {

namespace {

class Statement
{
public:
    QByteArray sql;
    std::vector<QVariant> parameters;
};

// The WHERE that finds a row by its old values: every column but the long-text ones, a null
// matched as null.
void appendRowFinder(const Engine &engine, Statement &statement,
                     const std::vector<ColumnInfo> &columns, const Row &old)
{
    QByteArrayList terms;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].kind == ColumnKind::LongText)
            continue;
        if (old[i].isNull()) {
            terms << engine.quoteName(columns[i].name) + " IS NULL";
        } else {
            terms << engine.quoteName(columns[i].name) + " = ?";
            statement.parameters.push_back(old[i]);
        }
    }
    statement.sql += " WHERE " + terms.join(" AND ");
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

Statement buildStatement(const Engine &engine, const QString &table,
                         const std::vector<ColumnInfo> &columns, const Delta &change)
{
    Statement statement;
    const QByteArray target = engine.quoteTable(table);
    switch (change.kind) {
    case Delta::Kind::Insert: {
        QByteArrayList names, marks;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i < change.given.size() && change.given[i]) {
                names << engine.quoteName(columns[i].name);
                marks << "?";
                statement.parameters.push_back(change.newValues[i]);
            }
        }
        if (names.isEmpty())
            statement.sql = "INSERT INTO " + target + " DEFAULT VALUES";
        else
            statement.sql = "INSERT INTO " + target + " (" + names.join(", ") + ") VALUES (" +
                            marks.join(", ") + ")";
        break;
    }
    case Delta::Kind::Modify: {
        QByteArrayList sets;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!sameValue(change.oldValues[i], change.newValues[i])) {
                sets << engine.quoteName(columns[i].name) + " = ?";
                statement.parameters.push_back(change.newValues[i]);
            }
        }
        if (sets.isEmpty()) // nothing changed: still prove that the row is there as it was read
            sets << engine.quoteName(columns.front().name) + " = " +
                        engine.quoteName(columns.front().name);
        statement.sql = "UPDATE " + target + " SET " + sets.join(", ");
        appendRowFinder(engine, statement, columns, change.oldValues);
        break;
    }
    case Delta::Kind::Delete:
        statement.sql = "DELETE FROM " + target;
        appendRowFinder(engine, statement, columns, change.oldValues);
        break;
    }
    return statement;
}

} // namespace

void Provider::Open()
{
    m_query->Open();
}

const std::vector<ColumnInfo> &Provider::Columns() const
{
    return m_query->Columns();
}

bool Provider::FetchPacket(int count, std::vector<StoredRow> &rows)
{
    rows.reserve(rows.size() + size_t(count));
    for (int i = 0; i < count; ++i) {
        StoredRow row;
        if (!m_query->FetchRow(row))
            return false;
        rows.push_back(std::move(row));
    }
    return true;
}

void Provider::Close()
{
    m_query->Close();
}

std::vector<int> Provider::ApplyUpdates(const std::vector<Delta> &changes, int maxErrors)
{
    const std::shared_ptr<Engine> engine = m_query->engine();
    if (!engine)
        throw Error(QStringLiteral("The connection is not open"));
    const QString table = m_query->TableName();
    if (table.isEmpty())
        throw Error(QStringLiteral("No table to apply the changes to"));
    const bool ownTransaction = !engine->inTransaction();
    m_joinedTransaction = !ownTransaction;
    if (ownTransaction)
        engine->begin();

    std::vector<int> failed;
    try {
        for (size_t i = 0; i < changes.size(); ++i) {
            const Statement statement = buildStatement(*engine, table, Columns(), changes[i]);
            if (engine->executeForOneRow(statement.sql, statement.parameters))
                continue;
            failed.push_back(int(i));
            if (maxErrors != -1 && int(failed.size()) > maxErrors)
                break;
        }
        if (!ownTransaction)
            return failed;
        if (maxErrors == -1 || int(failed.size()) <= maxErrors)
            engine->commit();
        else
            engine->rollback();
    } catch (...) {
        // A commit that failed (the file busy or full) leaves the transaction open: end it, so
        // that the writer does not take every later change into a transaction never committed.
        if (ownTransaction && engine->inTransaction()) {
            try {
                engine->rollback();
            } catch (...) {
            }
        }
        throw;
    }
    return failed;
}

} // namespace qdb
