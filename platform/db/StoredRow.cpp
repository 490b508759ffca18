/*
 * Keeps one row in a single allocation: assign packs fixed-size cells followed by all text bytes,
 * and value or values decodes a cell only when asked, reading its text back from the cell's offset
 * in the block.
 */
#include "platform/db/StoredRow.h"

#include <cstring>
#include <new>

namespace qdb {

// Two passes: the first sums the text lengths so the block is sized once. A second call replaces
// the block and frees the old row.
void StoredRow::assign(const CellValue *cells, int count)
{
    size_t textBytes = 0;
    for (int i = 0; i < count; ++i) {
        if (cells[i].type == CellValue::Type::Text)
            textBytes += size_t(cells[i].length);
    }

    const size_t cellBytes = sizeof(Cell) * size_t(count);
    m_block = std::make_unique_for_overwrite<std::byte[]>(cellBytes + textBytes);
    m_count = count;
    auto *stored = reinterpret_cast<Cell *>(m_block.get());
    // Texts start right after the cells. For an integer followed by the text "abc", the block is
    // 2*sizeof(Cell)+3 bytes and "abc" lands at offset 2*sizeof(Cell).
    quint32 offset = quint32(cellBytes);
    for (int i = 0; i < count; ++i) {
        // The block comes uninitialised, so each cell is constructed in place first. An empty text
        // keeps offset and length zero, which value turns into an empty string.
        Cell *cell = new (stored + i) Cell;
        cell->type = cells[i].type;
        if (cell->type == CellValue::Type::Integer) {
            cell->number = cells[i].integer;
        } else if (cell->type == CellValue::Type::Real) {
            std::memcpy(&cell->number, &cells[i].real, sizeof cells[i].real);
        } else if (cell->type == CellValue::Type::Text && cells[i].length > 0) {
            std::memcpy(m_block.get() + offset, cells[i].bytes, size_t(cells[i].length));
            cell->offset = offset;
            cell->length = quint32(cells[i].length);
            offset += quint32(cells[i].length);
        }
    }
}

const StoredRow::Cell &StoredRow::cell(int column) const
{
    Q_ASSERT(column >= 0 && column < m_count);
    return reinterpret_cast<const Cell *>(m_block.get())[column];
}

QVariant StoredRow::value(int column, ColumnKind kind) const
{
    const Cell &c = cell(column);
    switch (c.type) {
    case CellValue::Type::Null:
        return {};
    case CellValue::Type::Integer:
        if (kind == ColumnKind::Boolean)
            return QVariant(c.number != 0);
        return QVariant(int(c.number));
    case CellValue::Type::Real: {
        double real = 0;
        std::memcpy(&real, &c.number, sizeof real);
        return QVariant(real);
    }
    case CellValue::Type::Text:
        break;
    }
    return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(m_block.get() + c.offset),
                                      qsizetype(c.length)));
}

Row StoredRow::values(const std::vector<ColumnInfo> &columns) const
{
    Row row;
    row.resize(size_t(m_count));
    for (int i = 0; i < m_count; ++i)
        row[size_t(i)] = value(i, columns[size_t(i)].kind);
    return row;
}

} // namespace qdb
