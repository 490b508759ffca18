/*
 * Runs test statements on a given connection, wired the same way the program wires them. It also
 * asks a plain SQLite handle for a statement's query plan.
 */
#include "tests/platform_db/Statements.h"

#include "platform/db/Dialect.h"
#include "platform/db/Provider.h"
#include "platform/db/Query.h"

#include <sqlite3.h>

namespace Statements {

std::unique_ptr<qdb::ResultSet> open(qdb::Connection &connection, const QString &sql)
{
    // The query and the provider exist before the set opens and are handed to it afterwards, so
    // they live as long as the returned set. The provider pointer given to SetProvider stays valid
    // because only ownership moves.
    auto query = std::make_unique<qdb::Query>(&connection);
    auto provider = std::make_unique<qdb::Provider>(query.get());
    auto set = std::make_unique<qdb::ResultSet>();
    set->SetProvider(provider.get());
    query->SQL().append(sql);
    set->Open();
    set->AdoptProvider(std::move(query), std::move(provider));
    return set;
}

int exec(qdb::Connection &connection, const QString &sql)
{
    qdb::Query query(&connection);
    query.SQL().append(sql);
    return query.ExecSQL();
}

QStringList column(qdb::Connection &connection, const QString &sql, const QString &name)
{
    QStringList values;
    const std::unique_ptr<qdb::ResultSet> set = open(connection, sql);
    // Walks every row from First. A null becomes the text NULL, so callers compare a whole column
    // as strings.
    for (set->First(); !set->Eof(); set->Next())
        values << (set->IsNull(name) ? QStringLiteral("NULL") : set->FieldValue(name).toString());
    return values;
}

QStringList queryPlan(sqlite3 *db, const QString &sql)
{
    QStringList details;
    // The plan is asked for the statement's SQLite form, since the handle is a plain SQLite one.
    const QByteArray explain = "EXPLAIN QUERY PLAN " + qdb::toSqliteDialect(sql).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, explain.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        return {QStringLiteral("ERROR ") + QString::fromUtf8(sqlite3_errmsg(db))};
    // The detail text is the last column of each plan row, so its index is taken from the column
    // count.
    const int detailColumn = sqlite3_column_count(stmt) - 1;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        details << QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(stmt, detailColumn)));
    sqlite3_finalize(stmt);
    return details;
}

} // namespace Statements
