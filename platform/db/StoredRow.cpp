#include "platform/db/StoredRow.h"

#include <cstring>
#include <new>
#include <sqlite3.h>

namespace qdb {

namespace {

// Columns of a row are few: their kinds and texts are looked at twice (to size the block, then
// to copy) without asking the statement again.
constexpr int MaxColumnsOnStack = 32;

struct Text
{
    int type = SQLITE_NULL;
    const void *bytes = nullptr;
    int length = 0;
};

} // namespace

void StoredRow::read(sqlite3_stmt *stmt, int columnCount)
{
    Text stackTexts[MaxColumnsOnStack];
    std::unique_ptr<Text[]> heapTexts;
    Text *texts = stackTexts;
    if (columnCount > MaxColumnsOnStack) {
        heapTexts = std::make_unique<Text[]>(size_t(columnCount));
        texts = heapTexts.get();
    }

    size_t textBytes = 0;
    for (int i = 0; i < columnCount; ++i) {
        const int type = sqlite3_column_type(stmt, i);
        texts[i] = Text{type, nullptr, 0};
        if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            // The text form first, then its length, as the C API asks.
            texts[i].bytes = type == SQLITE_TEXT
                                 ? static_cast<const void *>(sqlite3_column_text(stmt, i))
                                 : sqlite3_column_blob(stmt, i);
            texts[i].length = sqlite3_column_bytes(stmt, i);
            textBytes += size_t(texts[i].length);
        }
    }

    const size_t cellBytes = sizeof(Cell) * size_t(columnCount);
    m_block = std::make_unique_for_overwrite<std::byte[]>(cellBytes + textBytes);
    m_count = columnCount;
    auto *cells = reinterpret_cast<Cell *>(m_block.get());
    quint32 offset = quint32(cellBytes);
    for (int i = 0; i < columnCount; ++i) {
        Cell *cell = new (cells + i) Cell;
        cell->type = texts[i].type;
        if (cell->type == SQLITE_INTEGER) {
            cell->number = sqlite3_column_int64(stmt, i);
        } else if (cell->type == SQLITE_FLOAT) {
            const double real = sqlite3_column_double(stmt, i);
            std::memcpy(&cell->number, &real, sizeof real);
        } else if (texts[i].length > 0) {
            std::memcpy(m_block.get() + offset, texts[i].bytes, size_t(texts[i].length));
            cell->offset = offset;
            cell->length = quint32(texts[i].length);
            offset += quint32(texts[i].length);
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
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        if (kind == ColumnKind::Boolean)
            return QVariant(c.number != 0);
        return QVariant(int(c.number));
    case SQLITE_FLOAT: {
        double real = 0;
        std::memcpy(&real, &c.number, sizeof real);
        return QVariant(real);
    }
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(m_block.get() + c.offset),
                                          qsizetype(c.length)));
    }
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
