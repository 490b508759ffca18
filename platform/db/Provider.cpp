#include "platform/db/Provider.h"

#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "platform/db/Query.h"

#include <sqlite3.h>

namespace qdb {

namespace {

QByteArray quotedName(const QString &name)
{
    return '"' + name.toUtf8().replace('"', "\"\"") + '"';
}

// Values travel as parameters, never as statement text.
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

class Statement
{
public:
    QByteArray sql;
    std::vector<QVariant> parameters;
};

// The WHERE that finds a row by its old values: every column but the long-text ones, a null
// matched as null.
void appendRowFinder(Statement &statement, const std::vector<ColumnInfo> &columns, const Row &old)
{
    QByteArrayList terms;
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].kind == ColumnKind::LongText)
            continue;
        if (old[i].isNull()) {
            terms << quotedName(columns[i].name) + " IS NULL";
        } else {
            terms << quotedName(columns[i].name) + " = ?";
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

Statement buildStatement(const QString &table, const std::vector<ColumnInfo> &columns,
                         const Delta &change)
{
    Statement statement;
    const QByteArray target = quotedName(table);
    switch (change.kind) {
    case Delta::Kind::Insert: {
        QByteArrayList names, marks;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i < change.given.size() && change.given[i]) {
                names << quotedName(columns[i].name);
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
                sets << quotedName(columns[i].name) + " = ?";
                statement.parameters.push_back(change.newValues[i]);
            }
        }
        if (sets.isEmpty()) // nothing changed: still prove that the row is there as it was read
            sets << quotedName(columns.front().name) + " = " + quotedName(columns.front().name);
        statement.sql = "UPDATE " + target + " SET " + sets.join(", ");
        appendRowFinder(statement, columns, change.oldValues);
        break;
    }
    case Delta::Kind::Delete:
        statement.sql = "DELETE FROM " + target;
        appendRowFinder(statement, columns, change.oldValues);
        break;
    }
    return statement;
}

// True when the statement ran and changed exactly one row.
bool runForOneRow(sqlite3 *db, const Statement &statement)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, statement.sql.constData(), int(statement.sql.size()), &stmt,
                           nullptr) != SQLITE_OK)
        return false;
    for (size_t i = 0; i < statement.parameters.size(); ++i)
        bindValue(stmt, int(i) + 1, statement.parameters[i]);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE && sqlite3_changes(db) == 1;
}

void execOrThrow(sqlite3 *db, const char *sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Error(QString::fromUtf8(sqlite3_errmsg(db)));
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
    sqlite3 *db = engine->writer();
    const bool ownTransaction = sqlite3_get_autocommit(db) != 0;
    m_joinedTransaction = !ownTransaction;
    if (ownTransaction)
        execOrThrow(db, "BEGIN IMMEDIATE");

    std::vector<int> failed;
    try {
        for (size_t i = 0; i < changes.size(); ++i) {
            if (runForOneRow(db, buildStatement(table, Columns(), changes[i])))
                continue;
            failed.push_back(int(i));
            if (maxErrors != -1 && int(failed.size()) > maxErrors)
                break;
        }
        if (!ownTransaction)
            return failed;
        if (maxErrors == -1 || int(failed.size()) <= maxErrors)
            execOrThrow(db, "COMMIT");
        else
            execOrThrow(db, "ROLLBACK");
    } catch (...) {
        // A commit that failed (the file busy or full) leaves the transaction open: end it, so
        // that the writer does not take every later change into a transaction never committed.
        if (ownTransaction && sqlite3_get_autocommit(db) == 0)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return failed;
}

} // namespace qdb
