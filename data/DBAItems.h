#pragma once

#include "data/CmnDBAccess.h"

class TParameters;

// The idioms (table Item).
class TItems : public TDBAccess
{
public:
    using TDBAccess::TDBAccess;

    // Every idiom, or those meeting the conditions, in ascending ItemPY order.
    [[nodiscard]] ResultSetPtr GetItems(const TParameters *Conditions = nullptr);
};
