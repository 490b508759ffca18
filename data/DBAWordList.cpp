/*
 * Keeps a list of idioms for each login in the WordList table, with the connection's login quoted
 * into every statement. Each write runs one statement on a fresh access object. Add checks for the
 * entry first and creates the table in the same transaction when it is missing. Reading joins the
 * list to Item, ItemType and ItemReading, and falls back to a read without readings. When both
 * reads fail, probing the table and Item tells a list not made yet apart from a catalogue that
 * cannot be read.
 */
#include "data/DBAWordList.h"

#include "core/PinyinText.h"
#include "data/CmnDBAccess.h"
#include "data/CmnParameters.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <algorithm>

const QString TWordList::TableName = QStringLiteral("WordList");

// UserName is the login on a server; ItemID is null for an idiom kept by name alone, and nulls
// never clash in the UNIQUE constraint, so any number of those may stay. AddedOrder numbers the
// rows of one login in the order they were added.
const QString TWordList::CreateTableSql = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS WordList (UserName TEXT NOT NULL, ItemID INTEGER, ItemName TEXT "
    "NOT NULL, AddedOrder INTEGER NOT NULL, UNIQUE (UserName, ItemID))");

namespace {

QString text(QByteArrayView value)
{
    // A SQL NULL becomes a null QString, so an absent column stays distinct from empty text.
    return value.isNull() ? QString() : QString::fromUtf8(value);
}

} // namespace

TWordList::TWordList(qdb::Connection *connection) : m_connection(connection) {}

QString TWordList::LoginLiteral() const
{
    // The login is quoted like user text because it is placed inside statements.
    return TParameters::QuotedLiteral(m_connection->Login());
}

bool TWordList::Execute(const QString &sql)
{
    TDBAccess access(m_connection);
    // True whenever the statement ran, even when it touched no rows.
    return access.ExecSQL(sql) >= 0;
}

bool TWordList::TableExists()
{
    return TDBAccess::TableReads(m_connection, QStringLiteral("WordList"));
}

std::optional<bool> TWordList::Contains(int ItemID)
{
    TDBAccess access(m_connection);
    const ResultSetPtr found = access.OpenQuery(
        QStringLiteral("select ItemID from WordList where UserName = %1 and ItemID = %2")
            .arg(LoginLiteral())
            .arg(ItemID));
    // When the query fails, either the table is missing or the catalogue is unreadable; probing
    // Item decides between the two.
    if (found)
        return !found->IsEmpty();
    if (TDBAccess::TableReads(m_connection, QStringLiteral("Item")))
        return false; // no list made yet
    return std::nullopt;
}

bool TWordList::Add(int ItemID, const QString &ItemName)
{
    const std::optional<bool> present = Contains(ItemID);
    // An unreadable catalogue gives false, and an ID already listed gives true without a second
    // row, so its AddedOrder stays the same.
    if (!present)
        return false;
    if (*present)
        return true;
    // A server's loader makes the table for every login: making it again, even "if not exists",
    // would need the right to create tables, which a login on a shared server need not have.
    const bool made = TableExists();
    const QString login = LoginLiteral();
    // AddedOrder is computed inside the insert: with rows 1, 2 and 5 the new row gets 6, and for a
    // first row the max over no rows is NULL, which coalesce turns into 0 + 1.
    const QString insert =
        QStringLiteral("insert into WordList (UserName, ItemID, ItemName, AddedOrder) select %1, "
                       "%2, %3, coalesce(max(AddedOrder), 0) + 1 from WordList where UserName = %1")
            .arg(login)
            .arg(ItemID)
            .arg(TParameters::QuotedLiteral(ItemName));
    try {
        m_connection->BeginTrans();
        // Creating the table and inserting run in one transaction, and either failure rolls it
        // back.
        if ((!made && !Execute(CreateTableSql)) || !Execute(insert)) {
            m_connection->RollbackTrans();
            return false;
        }
        m_connection->CommitTrans();
        return true;
    } catch (const qdb::Error &) {
        // A failing rollback is swallowed so that the caller still gets false rather than an
        // exception.
        try {
            m_connection->RollbackTrans();
        } catch (const qdb::Error &) {
        }
        return false;
    }
}

bool TWordList::Remove(int ItemID)
{
    if (!TableExists())
        return true; // nothing was ever added
    return Execute(QStringLiteral("delete from WordList where UserName = %1 and ItemID = %2")
                       .arg(LoginLiteral())
                       .arg(ItemID));
}

bool TWordList::Remove(const WordListEntry &entry)
{
    if (entry.itemId)
        return Remove(*entry.itemId);
    if (!TableExists())
        return true;
    // Only rows kept by name, or whose ID no longer exists in Item, match, so removing by name
    // never deletes a row tied to an existing idiom of that name.
    return Execute(QStringLiteral("delete from WordList where UserName = %1 and ItemName = %2 and "
                                  "(ItemID is null or ItemID not in (select ItemID from Item))")
                       .arg(LoginLiteral(), TParameters::QuotedLiteral(entry.itemName)));
}

bool TWordList::Clear()
{
    if (!TableExists())
        return true;
    return Execute(QStringLiteral("delete from WordList where UserName = %1").arg(LoginLiteral()));
}

bool TWordList::ReadRows(bool withReadings, QList<WordListEntry> &entries)
{
    // When the catalogue has no ItemReading table, this subquery makes the statement fail, and
    // Entries retries with null in its place.
    const QString reading = withReadings
                                ? QStringLiteral("(select r.Reading from ItemReading r where "
                                                 "r.ItemID = i.ItemID)")
                                : QStringLiteral("null");
    const QString sql =
        QStringLiteral("select w.ItemName, i.ItemID, i.ItemName, i.ItemPY, i.Description, "
                       "i.Example, t.FullName, %1 from WordList w left join Item i on i.ItemID = "
                       "w.ItemID left join ItemType t on t.TypeID = i.TypeID where w.UserName = "
                       "%2 order by w.AddedOrder")
            .arg(reading, LoginLiteral());
    try {
        m_connection->ForEachRow(sql, [&](const QList<QByteArrayView> &columns) {
            WordListEntry entry;
            // i.ItemID is null when the row holds no ID or its idiom is gone from Item; then only
            // the stored name is kept and itemId stays empty.
            if (columns.at(1).isNull()) {
                entry.itemName = text(columns.at(0));
            } else {
                entry.itemId = text(columns.at(1)).toInt();
                entry.itemName = text(columns.at(2));
                entry.itemPY = text(columns.at(3));
                entry.description = text(columns.at(4));
                entry.example = text(columns.at(5));
                entry.category = text(columns.at(6));
                entry.reading = PinyinText::shownReading(text(columns.at(7)), entry.itemPY);
            }
            entries.append(entry);
        });
        return true;
    } catch (const qdb::Error &) {
        // Rows read before the failure are dropped, so the retry without readings starts from an
        // empty list.
        entries.clear();
        return false;
    }
}

std::optional<QList<WordListEntry>> TWordList::Entries(Order order)
{
    QList<WordListEntry> entries;
    // When both reads fail and the table reads, the failure is real; an unreadable Item gives no
    // result too, and otherwise no list was made yet, so the list is empty.
    if (!ReadRows(true, entries) && !ReadRows(false, entries)) {
        if (TableExists())
            return std::nullopt;
        if (!TDBAccess::TableReads(m_connection, QStringLiteral("Item")))
            return std::nullopt;
        return entries; // no list made yet
    }
    if (order == Order::Pinyin) {
        // Entries found in the catalogue come first, ordered by ItemPY ignoring case. Name-only
        // entries have an empty itemPY and go last, and the stable sort keeps ties in AddedOrder
        // from the query.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const WordListEntry &a, const WordListEntry &b) {
                             if (a.InCatalogue() != b.InCatalogue())
                                 return a.InCatalogue();
                             return a.itemPY.compare(b.itemPY, Qt::CaseInsensitive) < 0;
                         });
    }
    return entries;
}
