#pragma once

// The result set's own view of one row, shared by its browsing and its editing halves.

#include "platform/db/ResultSet.h"
#include "platform/db/StoredRow.h"

namespace qdb {

// A row held by the result set. Its values stay as the cursor gave them until they are asked
// for: most rows of a packet are never shown, so they are never converted.
struct ResultSet::HeldRow
{
    StoredRow stored;        // as read (empty for an inserted row)
    mutable Row values;      // as the row stands; empty while it is as read and not asked for
    Row original;            // as last applied; empty while that is as read
    std::vector<bool> given; // for an inserted row: the columns given values
    bool inserted = false;
    bool modified = false;
    bool deleted = false;

    const Row &current(const std::vector<ColumnInfo> &columns) const
    {
        if (values.empty())
            values = stored.values(columns);
        return values;
    }

    QVariant currentValue(int column, const std::vector<ColumnInfo> &columns) const
    {
        if (values.empty())
            return stored.value(column, columns[size_t(column)].kind);
        return values[size_t(column)];
    }

    // The values the row had when it was read or last applied.
    Row old(const std::vector<ColumnInfo> &columns) const
    {
        return original.empty() ? stored.values(columns) : original;
    }
};

// Equality as the catalogue sees it: a number read as text equals the same number.
bool sameValue(const QVariant &a, const QVariant &b);

} // namespace qdb
