#include "data/DBAItems.h"

#include "data/CmnParameters.h"
#include "data/StatementText.h"

ResultSetPtr TItems::GetItems(const TParameters *Conditions)
{
    return OpenQuery(StatementText::withConditions(QStringLiteral("select * from Item"), Conditions,
                                                   QStringLiteral(" ORDER BY ItemPY ASC")));
}
