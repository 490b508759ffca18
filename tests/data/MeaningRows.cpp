/*
 * Helpers for the meaning-search tests. One reads the ItemName of every row of a result set, and
 * the other makes one Description LIKE condition per word.
 */
#include "tests/data/MeaningRows.h"

#include "platform/db/ResultSet.h"

namespace MeaningRows {

QStringList namesOf(qdb::ResultSet *set)
{
    QStringList names;
    if (!set)
        return {QStringLiteral("<no result set>")};
    for (set->First(); !set->Eof(); set->Next())
        names << set->FieldByName(QStringLiteral("ItemName")).AsString();
    return names;
}

TParameters meaningConditions(const QStringList &words)
{
    TParameters conditions;
    for (const QString &word : words)
        conditions.AddParam(QStringLiteral("Description"), QStringLiteral("LIKE"),
                            QLatin1Char('%') + word + QLatin1Char('%'));
    return conditions;
}

} // namespace MeaningRows
