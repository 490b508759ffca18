/*
 * Reads the categories by opening one statement: the base select, the optional conditions, then a
 * descending OrderID sort.
 */
#include "data/DBAItemTypes.h"

#include "data/CmnParameters.h"
#include "data/StatementText.h"

ResultSetPtr TItemTypes::GetItemTypes(const TParameters *Conditions)
{
    return OpenQuery(StatementText::withConditions(QStringLiteral("SELECT * FROM ItemType"),
                                                   Conditions,
                                                   QStringLiteral(" ORDER BY OrderID DESC")));
}
