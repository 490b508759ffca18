/*
 * Reads idioms in ItemPY order, either under optional conditions or limited to a list of IDs. Each
 * call opens one statement through the inherited access object.
 */
#include "data/DBAItems.h"

#include "data/CmnParameters.h"
#include "data/StatementText.h"

#include <QStringList>

ResultSetPtr TItems::GetItems(const TParameters *Conditions)
{
    // The OrderFirst terms come before ItemPY, so rows put first still sort by ItemPY within each
    // part.
    const QString first = Conditions ? Conditions->OrderFirst() : QString();
    return OpenQuery(StatementText::withConditions(QStringLiteral("select * from Item"), Conditions,
                                                   QLatin1String(" ORDER BY ") + first +
                                                       QLatin1String("ItemPY ASC")));
}

ResultSetPtr TItems::GetItemsAmong(const QList<int> &ItemIDs, const TParameters *Conditions)
{
    QStringList ids;
    ids.reserve(ItemIDs.size());
    // IDs are numbers written as decimal text, so they need no quoting.
    for (const int id : ItemIDs)
        ids.append(QString::number(id));
    QString sql = QStringLiteral("select * from Item WHERE ItemID IN (") +
                  ids.join(QLatin1Char(',')) + QLatin1Char(')');
    if (Conditions && Conditions->HasConditions())
        sql += QLatin1String(" AND ") + Conditions->GetCondition();
    return OpenQuery(sql + QLatin1String(" ORDER BY ItemPY ASC"));
}
