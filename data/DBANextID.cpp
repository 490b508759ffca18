/*
 * Reserves idiom IDs by reading the counter row, raising it by count and writing it back. The
 * value read is the first ID reserved.
 */
#include "data/DBANextID.h"
#include "data/CatalogueColumns.h"

int TNextID::GetNextID(int count)
{
    const ResultSetPtr counter = OpenQuery(QStringLiteral("select * from NextID"));
    if (!counter)
        throw qdb::Error(QStringLiteral("Cannot read the idiom ID counter"));
    counter->Edit();
    const int id = counter->FieldByName(Column::ID).AsInteger();
    counter->FieldByName(Column::ID).SetAsInteger(id + count);
    // A positive result means the write was refused, so the ID read is never returned.
    if (counter->ApplyUpdates(0) > 0)
        throw TNextIDConflict(QStringLiteral("The idiom ID counter was changed meanwhile"));
    return id;
}
