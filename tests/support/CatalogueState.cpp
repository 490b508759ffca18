/*
 * Reads a catalogue through a qdb::Connection with plain SQL, for tests that check what a file
 * holds after a fault. Each query goes through ForEachRow, whose callback gets the row's columns
 * as byte views; text() turns these into strings as UTF-8. firstInteger keeps the first column of
 * the last row, so a single-value query yields that value, its fallback when no row or a NULL
 * comes, and -1 when the query throws. open() must run before any reader, since it keys and opens
 * the connection from the folder's settings.
 */
#include "tests/support/CatalogueState.h"

#include "core/CmnAppConfig.h"
#include "core/CmnAppContext.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

namespace CatalogueState {

namespace {

QString text(QByteArrayView bytes)
{
    return QString::fromUtf8(bytes.data(), bytes.size());
}

// Gives the fallback when no row or a NULL comes, and -1 on a query error whatever the fallback
// is; a text that is no number gives 0, as QString::toInt does.
int firstInteger(qdb::Connection &connection, const QString &sql, int otherwise)
{
    int value = otherwise;
    try {
        connection.ForEachRow(sql, [&](const QList<QByteArrayView> &columns) {
            if (!columns.first().isNull())
                value = text(columns.first()).toInt();
        });
    } catch (const qdb::Error &) {
        return -1;
    }
    return value;
}

// Asks sqlite_master whether the ItemReading table exists, so userIdioms can leave it out of a
// catalogue that has none; a failing query gives -1, and so false.
bool hasReadings(qdb::Connection &connection)
{
    return firstInteger(connection,
                        QStringLiteral("select count(*) from sqlite_master where type = 'table' "
                                       "and name = 'ItemReading'"),
                        0) == 1;
}

} // namespace

QStringList integrityCheck(qdb::Connection &connection)
{
    QStringList lines;
    try {
        connection.ForEachRow(
            QStringLiteral("PRAGMA integrity_check"),
            [&](const QList<QByteArrayView> &columns) { lines << text(columns.first()); });
    } catch (const qdb::Error &error) {
        // The error message is the only line, so the result is never a lone "ok" while the check
        // could not run.
        return {error.message()};
    }
    return lines;
}

QMap<int, QString> userIdioms(qdb::Connection &connection)
{
    // Without the table the seventh column is the literal NULL, which text() turns into an empty
    // string, so every value keeps six fields: "Name|PY|3|Desc|Ex|".
    const QString reading = hasReadings(connection)
                                ? QStringLiteral("(select Reading from ItemReading r where "
                                                 "r.ItemID = Item.ItemID)")
                                : QStringLiteral("NULL");
    const QString sql = QStringLiteral("select ItemID, ItemName, ItemPY, TypeID, Description, "
                                       "Example, %1 from Item where UserDefine = True")
                            .arg(reading);
    QMap<int, QString> idioms;
    // Unlike the other readers, this query's errors are not caught here and reach the caller.
    connection.ForEachRow(sql, [&](const QList<QByteArrayView> &columns) {
        QStringList fields;
        // Column 0 is the key; columns 1 to 6 are joined with '|', so an idiom with a reading
        // gives "Name|PY|3|Desc|Ex|reading".
        for (qsizetype i = 1; i < columns.size(); ++i)
            fields << text(columns[i]);
        idioms.insert(text(columns.first()).toInt(), fields.join(QLatin1Char('|')));
    });
    return idioms;
}

int counter(qdb::Connection &connection)
{
    return firstInteger(connection, QStringLiteral("select ID from NextID"), -1);
}

int largestItemID(qdb::Connection &connection)
{
    return firstInteger(connection, QStringLiteral("select max(ItemID) from Item"), 0);
}

void open(qdb::Connection &connection, const QString &dir)
{
    // The password comes from the folder's settings file, and the connection string is built from
    // the same folder; any opening error is left to the caller.
    TAppConfig settings;
    settings.LoadFromFile(dir);
    connection.setConnectionString(TAppContext::ConnectionString(dir, settings.DatabasePassword));
    connection.open();
}

} // namespace CatalogueState
