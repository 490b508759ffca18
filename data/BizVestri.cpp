/*
 * TVestriSys's catalogue operations, each working on the application's one connection. They cover
 * item types and items by conditions, a type's full name, an item's ID by its name, and the
 * ItemReading table beside the items. Meaning searches are first narrowed to candidate IDs, from
 * the index or else the prefilter. Result-set updates are applied either alone or, with readings,
 * in one transaction that stores the readings before the rows.
 */
#include "data/BizVestri.h"

#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "core/PinyinText.h"
#include "data/CatalogueColumns.h"
#include "data/CmnParameters.h"
#include "data/DBAItemTypes.h"
#include "data/DBAItems.h"
#include "data/MeaningIndex.h"
#include "data/MeaningPrefilter.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

namespace {
qdb::Connection *catalogueConnection()
{
    return AppContext->Connection->ADOConnection;
}
} // namespace

ResultSetPtr TVestriSys::GetItemTypes(const TParameters *Conditions)
{
    TItemTypes access(catalogueConnection());
    return access.GetItemTypes(Conditions);
}

// A search by meaning runs on the idioms whose explanation may hold its words, when the
// catalogue's index or else the prefilter can tell them; the statement still tests every word,
// so the rows are the same.
ResultSetPtr TVestriSys::GetItems(const TParameters *Conditions)
{
    TItems access(catalogueConnection());
    // Without words from the conditions, or without candidates from either source, the
    // unrestricted GetItems runs.
    if (const std::optional<QStringList> words = TMeaningPrefilter::WordsOf(Conditions)) {
        std::optional<QList<int>> candidates = MeaningIndex::Candidates(
            catalogueConnection(), *words, TMeaningPrefilter::MaxCandidates);
        // The prefilter is asked only when the index gives no value at all; an empty list from the
        // index is still a value, and is used as it is.
        if (!candidates)
            candidates = TMeaningPrefilter::Candidates(catalogueConnection(), *words);
        if (candidates)
            return access.GetItemsAmong(*candidates, Conditions);
    }
    return access.GetItems(Conditions);
}

QString TVestriSys::GetTypeFullName(int TypeID)
{
    TParameters conditions;
    conditions.AddParam(Column::TypeIdAsWritten, QStringLiteral("="), TypeID);
    const ResultSetPtr types = GetItemTypes(&conditions);
    // No result set, or a null full name, gives an empty string.
    if (!types || types->IsNull(Column::FullName))
        return QString();
    return types->FieldByName(Column::FullName).AsString();
}

int TVestriSys::FindItemID(const QString &ItemName)
{
    TDBAccess access(catalogueConnection());
    // The name is embedded as a literal quoted by TParameters::QuotedLiteral.
    const ResultSetPtr found =
        access.OpenQuery(QStringLiteral("select ItemID from Item where ItemName = ") +
                         TParameters::QuotedLiteral(ItemName));
    // A failed query returns LookupFailed; a query with no row returns −1.
    if (!found)
        return LookupFailed;
    if (found->IsEmpty())
        return -1;
    return found->FieldByName(Column::ItemID).AsInteger();
}

bool TVestriSys::ApplyUpdates(qdb::ResultSet *ResultSet)
{
    // Any exception while applying the updates becomes false.
    try {
        ResultSet->ApplyUpdates(0);
        return true;
    } catch (...) {
        return false;
    }
}

bool TVestriSys::HasReadings()
{
    return TDBAccess::TableReads(catalogueConnection(), QStringLiteral("ItemReading"));
}

QString TVestriSys::GetItemReading(int ItemID, const QString &ItemPY)
{
    TDBAccess access(catalogueConnection());
    const ResultSetPtr found = access.OpenQuery(
        QStringLiteral("select Reading from ItemReading where ItemID = %1").arg(ItemID));
    // Without a reading row, or with a null reading, the item's pinyin comes back as it was given.
    if (!found || found->IsEmpty() || found->IsNull(Column::Reading))
        return ItemPY;
    return PinyinText::shownReading(found->FieldByName(Column::Reading).AsString(), ItemPY);
}

QList<std::pair<QString, QString>> TVestriSys::GetReadingsOfCharacter(const QString &Character)
{
    // A few dozen idioms tell a character's usual reading; more would only cost time.
    constexpr int Enough = 40;
    TDBAccess access(catalogueConnection());
    // Matches the character anywhere in the idiom's name. Only idioms that have a reading row are
    // listed, at most Enough of them.
    const QString pattern = QLatin1Char('%') + Character + QLatin1Char('%');
    const ResultSetPtr found = access.OpenQuery(
        QStringLiteral("select ItemName, (select Reading from ItemReading where ItemReading.ItemID "
                       "= Item.ItemID) as Reading from Item where ItemName like %1 and ItemID in "
                       "(select ItemID from ItemReading) limit %2")
            .arg(TParameters::QuotedLiteral(pattern))
            .arg(Enough));
    QList<std::pair<QString, QString>> idioms;
    if (!found)
        return idioms;
    for (found->First(); !found->Eof(); found->Next()) {
        idioms.append({found->FieldByName(Column::ItemName).AsString(),
                       found->FieldByName(Column::Reading).AsString()});
    }
    return idioms;
}

namespace {

// False when the catalogue has no place for readings; throws when it refuses one. The old
// reading goes first and the new one is added after it, which every engine reads alike.
bool storeReading(qdb::Connection *connection, int ItemID, const QString &Reading)
{
    TDBAccess access(connection);
    // A negative result from the delete is taken as failure. The table check then tells a
    // catalogue with no ItemReading table (false) from one that refused the change (throw).
    const QString removal = QStringLiteral("delete from ItemReading where ItemID = %1").arg(ItemID);
    if (access.ExecSQL(removal) < 0) {
        if (TDBAccess::TableReads(connection, QStringLiteral("ItemReading")))
            throw std::runtime_error("the reading was refused");
        return false;
    }
    // An empty reading only removes the old one, leaving the item with no stored reading.
    if (Reading.isEmpty())
        return true;
    const QString addition =
        QStringLiteral("insert into ItemReading (ItemID, Reading) values (%1, %2)")
            .arg(ItemID)
            .arg(TParameters::QuotedLiteral(Reading));
    if (access.ExecSQL(addition) < 0)
        throw std::runtime_error("the reading was refused");
    return true;
}

} // namespace

bool TVestriSys::ApplyUpdates(qdb::ResultSet *ResultSet, const QMap<int, QString> &Readings)
{
    qdb::Connection *connection = catalogueConnection();
    try {
        // The readings and the row updates share one transaction, so any refusal that throws
        // leaves neither of them stored.
        connection->BeginTrans();
        for (auto reading = Readings.cbegin(); reading != Readings.cend(); ++reading) {
            // The first reading that finds no table stops the loop; the rows are still applied
            // afterwards.
            if (!storeReading(connection, reading.key(), reading.value()))
                break; // the catalogue keeps no readings
        }
        // A positive count from ApplyUpdates rolls back the readings together with the rows; a
        // count of zero or less commits both.
        if (ResultSet->ApplyUpdates(0) > 0)
            connection->RollbackTrans();
        else
            connection->CommitTrans();
        return true;
    } catch (...) {
        // The rollback has its own guard so that an exception from it stays inside this method;
        // the result is false either way.
        try {
            connection->RollbackTrans();
        } catch (...) {
        }
        return false;
    }
}
