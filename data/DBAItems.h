#pragma once

#include "data/CmnDBAccess.h"

#include <QList>

class TParameters;

// The idioms (table Item).
class TItems : public TDBAccess
{
public:
    using TDBAccess::TDBAccess;

    // Every idiom, or those meeting the conditions, in ascending ItemPY order.
    [[nodiscard]] ResultSetPtr GetItems(const TParameters *Conditions = nullptr);
    // The same, among the idioms of the given IDs only.
    [[nodiscard]] ResultSetPtr GetItemsAmong(const QList<int> &ItemIDs,
                                             const TParameters *Conditions);
};
