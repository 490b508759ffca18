#pragma once

#include "platform/db/ResultSet.h"

#include <QString>
#include <memory>

namespace qdb {
class Connection;
class Provider;
class Query;
} // namespace qdb

using ResultSetPtr = std::unique_ptr<qdb::ResultSet>;

// One statement on the catalogue: a query on the connection, a provider that hands its rows out
// in packets and writes changes back, and the result set the caller browses. After a successful
// OpenQuery the caller owns the result set, which keeps the query and the provider alive.
class TDBAccess
{
public:
    explicit TDBAccess(qdb::Connection *connection);
    virtual ~TDBAccess();
    TDBAccess(const TDBAccess &) = delete;
    TDBAccess &operator=(const TDBAccess &) = delete;

    // No result set when the statement fails; the error is dropped.
    [[nodiscard]] ResultSetPtr OpenQuery(const QString &sql);
    // The number of rows the statement affected, or -1 when it fails.
    int ExecSQL(const QString &sql);

    // True when the catalogue reads the table: false both when the table is missing and when the
    // catalogue cannot be read at all, which callers that need to know ask of the Item table.
    // The name is one of the program's own tables, never outside text.
    [[nodiscard]] static bool TableReads(qdb::Connection *connection, const QString &table);

protected:
    std::unique_ptr<qdb::Query> Query;
    std::unique_ptr<qdb::Provider> Provider;
    std::unique_ptr<qdb::ResultSet> ResultSet;
};
