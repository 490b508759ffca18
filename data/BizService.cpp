#include "data/BizService.h"

#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/DBANextID.h"

#include <QRandomGenerator>
#include <QThread>

namespace {
qdb::Connection *catalogueConnection()
{
    return AppContext->Connection->ADOConnection;
}
} // namespace

int TService::GetNextID(int count)
{
    for (int attempt = 1;; ++attempt) {
        try {
            TNextID counter(catalogueConnection());
            return counter.GetNextID(count);
        } catch (const TNextIDConflict &) {
            if (attempt == NextIDAttempts)
                throw;
            // Users who drew at the same moment would meet again at once: each waits a
            // different few milliseconds, longer after each meeting.
            QThread::msleep(QRandomGenerator::global()->bounded(1u, 8u * unsigned(attempt)));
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
