#pragma once

#include "data/CmnParameters.h"

#include <QString>

namespace StatementText {

// head + " WHERE " + the conditions (only when there is at least one) + tail.
inline QString withConditions(const QString &head, const TParameters *conditions,
                              const QString &tail)
{
    QString sql = head;
    if (conditions && conditions->HasConditions())
        sql += QLatin1String(" WHERE ") + conditions->GetCondition();
    return sql + tail;
}

} // namespace StatementText
