#pragma once

#include "platform/db/Row.h"
#include "platform/db/StoredRow.h"

#include <vector>

namespace qdb {

class Query;

// One logged change of a result set, as the provider writes it back.
struct Delta
{
    enum class Kind { Insert, Modify, Delete };
    Kind kind = Kind::Modify;
    Row oldValues;           // the row as read or last applied (empty for an insertion)
    Row newValues;           // the row as it stands now (empty for a deletion)
    std::vector<bool> given; // for an insertion: the columns that were given values
};

// Stands in for a data-set provider: hands the rows of its query's cursor out in packets and
// turns a change log into parameterised statements on the table the query read, in one
// transaction.
class Provider
{
public:
    explicit Provider(Query *query) : m_query(query) {}

    Query *DataSet() const { return m_query; }
    void SetDataSet(Query *query) { m_query = query; }

    void Open(); // runs the query; throws qdb::Error
    const std::vector<ColumnInfo> &Columns() const;
    // Appends up to `count` rows; false once the cursor has no more rows.
    [[nodiscard]] bool FetchPacket(int count, std::vector<StoredRow> &rows);
    void Close();

    // Applies the changes in order. With maxErrors 0 the first failing change ends the work;
    // the transaction is committed when no more than maxErrors changes failed (or maxErrors is
    // -1) and rolled back otherwise. Gives the positions of the failed changes. Throws
    // qdb::Error when the apply cannot run at all.
    std::vector<int> ApplyUpdates(const std::vector<Delta> &changes, int maxErrors);
    // The last apply ran inside a transaction begun on the connection, which it left open.
    bool JoinedTransaction() const { return m_joinedTransaction; }

private:
    Query *m_query = nullptr;
    bool m_joinedTransaction = false;
};

} // namespace qdb
