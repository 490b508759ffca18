#include "tests/platform_db/Statements.h"

#include "platform/db/Provider.h"
#include "platform/db/Query.h"

namespace Statements {

std::unique_ptr<qdb::ResultSet> open(qdb::Connection &connection, const QString &sql)
{
    auto query = std::make_unique<qdb::Query>(&connection);
    auto provider = std::make_unique<qdb::Provider>(query.get());
    auto set = std::make_unique<qdb::ResultSet>();
    set->SetProvider(provider.get());
    query->SQL().append(sql);
    set->Open();
    set->AdoptProvider(std::move(query), std::move(provider));
    return set;
}

int exec(qdb::Connection &connection, const QString &sql)
{
    qdb::Query query(&connection);
    query.SQL().append(sql);
    return query.ExecSQL();
}

QStringList column(qdb::Connection &connection, const QString &sql, const QString &name)
{
    QStringList values;
    const std::unique_ptr<qdb::ResultSet> set = open(connection, sql);
    for (set->First(); !set->Eof(); set->Next())
        values << (set->IsNull(name) ? QStringLiteral("NULL") : set->FieldValue(name).toString());
    return values;
}

} // namespace Statements
