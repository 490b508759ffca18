#include "data/CmnDBAccess.h"

#include "platform/db/Provider.h"
#include "platform/db/Query.h"

TDBAccess::TDBAccess(qdb::Connection *connection)
    : Query(std::make_unique<qdb::Query>(connection)),
      Provider(std::make_unique<qdb::Provider>(Query.get())),
      ResultSet(std::make_unique<qdb::ResultSet>())
{
    ResultSet->SetPacketRecords(qdb::ResultSet::DefaultPacketRecords);
    ResultSet->SetProvider(Provider.get());
}

TDBAccess::~TDBAccess() = default;

ResultSetPtr TDBAccess::OpenQuery(const QString &sql)
{
    if (!ResultSet)
        return nullptr; // this access object has already served its statement
    try {
        Query->Close();
        // One statement per access object: a second call must not run the first one again.
        Query->SQL().clear();
        Query->SQL().append(sql);
        ResultSet->Open(); // runs the query through the provider and fetches the first packet
    } catch (...) {
        return nullptr;
    }
    ResultSet->AdoptProvider(std::move(Query), std::move(Provider));
    return std::move(ResultSet);
}

int TDBAccess::ExecSQL(const QString &sql)
{
    if (!Query)
        return -1;
    try {
        Query->Close();
        Query->SQL().clear();
        Query->SQL().append(sql);
        return Query->ExecSQL();
    } catch (...) {
        return -1;
    }
}

bool TDBAccess::TableReads(qdb::Connection *connection, const QString &table)
{
    TDBAccess probe(connection);
    return probe.OpenQuery(QStringLiteral("select * from %1 where 1 = 0").arg(table)) != nullptr;
}
