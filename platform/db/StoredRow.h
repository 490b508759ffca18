#pragma once

#include "platform/db/Row.h"

#include <cstddef>
#include <memory>

namespace qdb {

// One value of a row as an engine hands it over; the texts stay the engine's until copied.
struct CellValue
{
    enum class Type { Null, Integer, Real, Text };
    Type type = Type::Null;
    qint64 integer = 0;
    double real = 0;
    const char *bytes = nullptr; // UTF-8 text or blob bytes
    int length = 0;
};

// One row as the cursor gave it, kept in the cursor's own encoding in one block of memory and
// turned into values only when asked for. A packet of rows costs two allocations a row and no
// text conversion; the rows that are shown or edited convert their values then, with the same
// results as converting them at once.
class StoredRow
{
public:
    StoredRow() = default;

    // Copies the values of one row.
    void assign(const CellValue *cells, int count);

    bool isEmpty() const { return m_count == 0; }
    int size() const { return m_count; }

    // A null is an invalid QVariant; integers are int (bool for a boolean column), reals
    // double, text and blobs QString.
    QVariant value(int column, ColumnKind kind) const;
    Row values(const std::vector<ColumnInfo> &columns) const;

private:
    struct Cell
    {
        qint64 number = 0;  // the integer, or the real's bits
        quint32 offset = 0; // of the text in the block
        quint32 length = 0; // of the text, in bytes
        CellValue::Type type = CellValue::Type::Null;
    };

    const Cell &cell(int column) const;

    std::unique_ptr<std::byte[]> m_block; // the cells, then the texts
    int m_count = 0;
};

} // namespace qdb
