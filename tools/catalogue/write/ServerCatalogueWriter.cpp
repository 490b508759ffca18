/*
 * Loads a Catalogue into PostgreSQL through libpq. write checks the connection string, connects
 * and opens a transaction, then refuses a database that already has catalogue tables. It creates
 * the server schema, inserts categories, idioms with their readings and the ID counter through
 * named prepared statements, tries the trigram index under a savepoint, commits and then analyzes
 * the tables. Every failure goes through fail, which throws a CatalogueError placed at "server".
 */
#include "tools/catalogue/write/ServerCatalogueWriter.h"

#include "data/Schema.h"
#include "platform/db/PgEngine.h"
#include "platform/db/PgResult.h"
#include "tools/catalogue/CatalogueError.h"

#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <vector>

namespace qcat {

namespace {

const QString Source = QStringLiteral("server");

[[noreturn]] void fail(const QString &what)
{
    throw CatalogueError::inFile(Source, what);
}

// As a unique_ptr deleter, PQfinish runs on every way out of write, including each throw from
// fail.
struct ConnectionCloser
{
    void operator()(PGconn *connection) const { PQfinish(connection); }
};
using ServerConnection = std::unique_ptr<PGconn, ConnectionCloser>;

using ServerResult = qdb::PgResult;
using qdb::pgMessage;

// A password in the string would sit in the command line and the shell's history.
void refusePassword(const QString &conninfo)
{
    // An empty answer means the string may be used; any other text is the reason thrown.
    const QString problem = qdb::serverConnInfoProblem(conninfo);
    if (!problem.isEmpty())
        fail(problem);
}

void execute(PGconn *connection, const QByteArray &sql)
{
    const ServerResult result(PQexec(connection, sql.constData()));
    if (!qdb::pgSucceeded(result.get()))
        fail(pgMessage(connection));
}

void refuseExistingCatalogue(PGconn *connection)
{
    // Names are compared in lower case within the connection's current schema, so a table of any
    // letter case counts. For example, a schema holding only "NextID" gives "1" and is refused.
    // count(*) always yields one row, so reading row 0 is valid once the status is TUPLES_OK.
    const ServerResult result(PQexec(connection, "SELECT count(*) FROM information_schema.tables "
                                                 "WHERE table_schema = current_schema() AND "
                                                 "lower(table_name) IN "
                                                 "('itemtype', 'item', 'nextid', 'itemreading')"));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK)
        fail(pgMessage(connection));
    if (QByteArray(PQgetvalue(result.get(), 0, 0)) != "0")
        fail(QStringLiteral("the database already holds a catalogue; load into an empty one"));
}

// One prepared insert, run once per row with its values as text parameters (null for none).
class RowInserter
{
public:
    // PostgreSQL keeps prepared statements per session, so each inserter on one connection needs
    // its own name. The name pointer is kept, so it must outlive the inserter; every caller here
    // passes a literal.
    RowInserter(PGconn *connection, const char *name, const char *sql, int columns)
        : m_connection(connection), m_name(name), m_columns(columns)
    {
        const ServerResult prepared(PQprepare(connection, name, sql, columns, nullptr));
        if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
            fail(pgMessage(connection));
    }

    // values must hold exactly as many entries as the columns given at construction, because
    // PQexecPrepared reads that many pointers from texts. A nullopt becomes a null pointer, which
    // libpq sends as SQL NULL. Everything goes as text, and the server converts it to each
    // column's type.
    void insert(const std::vector<std::optional<QByteArray>> &values)
    {
        std::vector<const char *> texts;
        texts.reserve(values.size());
        for (const std::optional<QByteArray> &value : values)
            texts.push_back(value ? value->constData() : nullptr);
        const ServerResult result(
            PQexecPrepared(m_connection, m_name, m_columns, texts.data(), nullptr, nullptr, 0));
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
            fail(pgMessage(m_connection));
    }

private:
    PGconn *m_connection;
    const char *m_name;
    int m_columns;
};

// Numbers travel as decimal text, for example 42 as "42".
QByteArray number(int value)
{
    return QByteArray::number(value);
}

// Only an absent value becomes NULL; a present empty string is sent as an empty string.
std::optional<QByteArray> text(const std::optional<QString> &value)
{
    return value ? std::optional<QByteArray>(value->toUtf8()) : std::nullopt;
}

void insertRows(PGconn *connection, const Catalogue &catalogue)
{
    RowInserter categories(connection, "category",
                           "INSERT INTO \"ItemType\" (\"TypeID\", \"SuperID\", \"TypeName\", "
                           "\"OrderID\", \"FullName\") VALUES ($1, $2, $3, $4, $5)",
                           5);
    for (const CatalogueCategory &category : catalogue.categories)
        categories.insert({number(category.typeId), number(category.superId),
                           category.typeName.toUtf8(), number(category.orderId),
                           text(category.fullName)});
    RowInserter idioms(connection, "idiom",
                       "INSERT INTO \"Item\" (\"ItemID\", \"TypeID\", \"ItemName\", \"ItemPY\", "
                       "\"UserDefine\", \"Description\", \"Example\") "
                       "VALUES ($1, $2, $3, $4, $5, $6, $7)",
                       7);
    RowInserter readings(connection, "reading",
                         "INSERT INTO \"ItemReading\" (\"ItemID\", \"Reading\") VALUES ($1, $2)",
                         2);
    for (const CatalogueIdiom &idiom : catalogue.idioms) {
        // UserDefine goes as the text "true" or "false", which PostgreSQL's boolean input accepts.
        idioms.insert({number(idiom.itemId), number(idiom.typeId), idiom.itemName.toUtf8(),
                       idiom.itemPY.toUtf8(), QByteArray(idiom.userDefine ? "true" : "false"),
                       text(idiom.description), text(idiom.example)});
        // Only idioms that have a reading get a row in ItemReading.
        if (idiom.reading)
            readings.insert({number(idiom.itemId), idiom.reading->toUtf8()});
    }
    RowInserter counter(connection, "counter", "INSERT INTO \"NextID\" (\"ID\") VALUES ($1)", 1);
    counter.insert({number(catalogue.nextId)});
}

// Trigrams of the explanations let the server answer the search by meaning from an index. The
// extension ships with the server but may be missing or refused to this user: the catalogue then
// works as well, its search by meaning reading every explanation.
bool indexExplanations(PGconn *connection)
{
    // A failed statement inside a PostgreSQL transaction refuses every later command until a
    // rollback. Rolling back to this savepoint undoes only the trigram attempt and keeps the rows
    // already inserted.
    execute(connection, "SAVEPOINT trigrams");
    const ServerResult result(PQexec(connection, Schema::serverTrigramSql().constData()));
    if (PQresultStatus(result.get()) == PGRES_COMMAND_OK) {
        execute(connection, "RELEASE SAVEPOINT trigrams");
        return true;
    }
    execute(connection, "ROLLBACK TO SAVEPOINT trigrams");
    return false;
}

} // namespace

bool ServerCatalogueWriter::write(const Catalogue &catalogue, const QString &conninfo)
{
    refusePassword(conninfo);
    const ServerConnection connection(PQconnectdb(conninfo.toUtf8().constData()));
    if (PQstatus(connection.get()) != CONNECTION_OK)
        fail(QStringLiteral("cannot connect: %1").arg(pgMessage(connection.get())));
    execute(connection.get(), "SET client_encoding TO 'UTF8'");
    // Nothing is committed until every row is in: a failure ends the connection, and with it
    // the transaction.
    execute(connection.get(), "BEGIN");
    refuseExistingCatalogue(connection.get());
    execute(connection.get(), Schema::serverCatalogueSql());
    insertRows(connection.get(), catalogue);
    const bool indexed = indexExplanations(connection.get());
    execute(connection.get(), "COMMIT");
    // ANALYZE runs after COMMIT, on the committed rows. If it fails, it still throws, with the
    // catalogue already loaded.
    execute(connection.get(), "ANALYZE \"ItemType\", \"Item\", \"NextID\", \"ItemReading\"");
    // This is true only when the trigram statement returned COMMAND_OK.
    return indexed;
}

} // namespace qcat
