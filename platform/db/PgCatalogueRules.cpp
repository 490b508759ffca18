/*
 * Runs one catalogue query on the server session and fills the dialect rules from its rows. Each
 * table and column name is keyed by its lower-case form, columns of the nocase type are marked,
 * and each table's one-column primary key is recorded. It then requires that itemtype, item and
 * nextid, in any case, all appeared.
 */
#include "platform/db/PgCatalogueRules.h"

#include "platform/db/DbError.h"
#include "platform/db/PgResult.h"

#include <QSet>
#include <libpq-fe.h>

namespace qdb {

namespace {

// The schemas of the search path in its order (current_schemas leaves out those that do not
// exist or that the login may not use), the first holding the three tables chosen; then that
// schema's catalogue columns.
const char *const CatalogueColumnsSql =
    "WITH path AS (SELECT n.oid, p.position FROM unnest(current_schemas(false)) WITH ORDINALITY "
    "AS p(name, position) JOIN pg_namespace n ON n.nspname = p.name), "
    "catalogue AS (SELECT path.oid FROM path WHERE (SELECT count(DISTINCT lower(c.relname)) FROM "
    "pg_class c WHERE c.relnamespace = path.oid AND c.relkind = 'r' AND lower(c.relname) IN "
    "('itemtype', 'item', 'nextid')) = 3 ORDER BY path.position LIMIT 1) "
    "SELECT c.relname, a.attname, t.typname, EXISTS (SELECT 1 FROM pg_index i WHERE "
    "i.indrelid = c.oid AND i.indisprimary AND i.indnatts = 1 AND i.indkey[0] = "
    "a.attnum) FROM pg_class c JOIN pg_attribute a ON "
    "a.attrelid = c.oid JOIN pg_type t ON t.oid = a.atttypid WHERE c.relkind = 'r' AND "
    "c.relnamespace = (SELECT oid FROM catalogue) AND a.attnum > 0 AND "
    "NOT a.attisdropped AND lower(c.relname) IN ('itemtype', 'item', 'nextid', "
    "'itemreading') AND lower(a.attname) NOT IN (SELECT word FROM pg_get_keywords())";

} // namespace

void readCatalogueRules(pg_conn *session, PgDialectRules &rules)
{
    // A failed query throws the session's own error text. An empty result is not an error here; it
    // ends in the "not a catalogue" check below.
    const PgResult columns(PQexec(session, CatalogueColumnsSql));
    if (!pgSucceeded(columns.get()))
        throw Error(pgMessage(session));
    QSet<QString> tables;
    for (int row = 0; row < PQntuples(columns.get()); ++row) {
        const QString table = QString::fromUtf8(PQgetvalue(columns.get(), row, 0));
        const QString column = QString::fromUtf8(PQgetvalue(columns.get(), row, 1));
        tables.insert(table.toLower());
        // Table and column names share one map, so names that match without regard to case keep
        // the spelling of the last row read.
        rules.names.insert(table.toLower(), table);
        rules.names.insert(column.toLower(), column);
        // Column 2 is the type's name, which for a column of the nocase domain is that domain's
        // name.
        if (QByteArrayView(PQgetvalue(columns.get(), row, 2)) == "nocase")
            rules.caseBlindColumns.insert(column.toLower());
        // Column 3 is a PostgreSQL boolean, which libpq gives in text form as t or f.
        if (QByteArrayView(PQgetvalue(columns.get(), row, 3)) == "t")
            rules.rowKeys.insert(table.toLower(), column);
    }
    for (const char *needed : {"itemtype", "item", "nextid"}) {
        if (!tables.contains(QLatin1String(needed)))
            throw Error(QStringLiteral("Cannot open the catalogue on the server: not a catalogue"));
    }
}

} // namespace qdb
