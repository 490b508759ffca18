// The server engine module's one export: the table through which the program opens PgEngine.
#include "platform/db/PgEngine.h"
#include "platform/db/ServerEngineModule.h"

namespace {

std::shared_ptr<qdb::Engine> openPgEngine(const QString &conninfo, const QString &password,
                                          qdb::MatchRegexFunction matchRegex)
{
    return qdb::PgEngine::open(conninfo, password, matchRegex);
}

} // namespace

extern "C" Q_DECL_EXPORT const qdb::ServerEngineEntry quorvel_server_engine = {qdb::ServerEngineAbi,
                                                                               &openPgEngine};
