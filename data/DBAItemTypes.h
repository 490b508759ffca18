#pragma once

#include "data/CmnDBAccess.h"

class TParameters;

// The categories (table ItemType).
class TItemTypes : public TDBAccess
{
public:
    using TDBAccess::TDBAccess;

    // Every category, or those meeting the conditions, in descending OrderID order.
    [[nodiscard]] ResultSetPtr GetItemTypes(const TParameters *Conditions = nullptr);
};
