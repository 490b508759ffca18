#pragma once

#include <QString>
#include <QVariant>
#include <vector>

namespace qdb {

// How the provider treats a column: long text ("memo") columns are left out of the WHERE that
// finds a changed or deleted row.
enum class ColumnKind { Integer, Text, LongText, Boolean, Other };

struct ColumnInfo
{
    QString name;
    ColumnKind kind = ColumnKind::Other;
};

// One row's values, by column position; a null is an invalid QVariant.
using Row = std::vector<QVariant>;

} // namespace qdb
