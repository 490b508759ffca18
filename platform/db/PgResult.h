#pragma once

#include <QString>
#include <libpq-fe.h>
#include <memory>

namespace qdb {

// A libpq result, cleared on every path out.
struct PgResultClearer
{
    void operator()(PGresult *result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgResultClearer>;

// The server's or libpq's last message on a connection, without its trailing line break.
inline QString pgMessage(PGconn *connection)
{
    return QString::fromUtf8(PQerrorMessage(connection)).trimmed();
}

// A command done or rows returned.
inline bool pgSucceeded(const PGresult *result)
{
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

} // namespace qdb
