#include "data/BizService.h"

#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/DBANextID.h"

namespace {
qdb::Connection *catalogueConnection()
{
    return AppContext->Connection->ADOConnection;
}
} // namespace

int TService::GetNextID()
{
    for (int attempt = 1;; ++attempt) {
        try {
            TNextID counter(catalogueConnection());
            return counter.GetNextID();
        } catch (const TNextIDConflict &) {
            if (attempt == NextIDAttempts)
                throw;
        }
    }
}

ResultSetPtr TService::OpenQuery(const QString &sql)
{
    TDBAccess access(catalogueConnection());
    return access.OpenQuery(sql);
}

int TService::ExecSQL(const QString &sql)
{
    TDBAccess access(catalogueConnection());
    return access.ExecSQL(sql);
}
