#include "data/BizVestri.h"

#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/CmnParameters.h"
#include "data/DBAItemTypes.h"
#include "data/DBAItems.h"

namespace {
qdb::Connection *catalogueConnection()
{
    return AppContext->Connection->ADOConnection;
}
} // namespace

ResultSetPtr TVestriSys::GetItemTypes(const TParameters *Conditions)
{
    TItemTypes access(catalogueConnection());
    return access.GetItemTypes(Conditions);
}

ResultSetPtr TVestriSys::GetItems(const TParameters *Conditions)
{
    TItems access(catalogueConnection());
    return access.GetItems(Conditions);
}

QString TVestriSys::GetTypeFullName(int TypeID)
{
    TParameters conditions;
    conditions.AddParam(QStringLiteral("TypeId"), QStringLiteral("="), TypeID);
    const ResultSetPtr types = GetItemTypes(&conditions);
    if (!types || types->IsNull(QStringLiteral("FullName")))
        return QString();
    return types->FieldByName(QStringLiteral("FullName")).AsString();
}

int TVestriSys::FindItemID(const QString &ItemName)
{
    TDBAccess access(catalogueConnection());
    const ResultSetPtr found =
        access.OpenQuery(QStringLiteral("select ItemID from Item where ItemName = ") +
                         TParameters::QuotedLiteral(ItemName));
    if (!found)
        return LookupFailed;
    if (found->IsEmpty())
        return -1;
    return found->FieldByName(QStringLiteral("ItemID")).AsInteger();
}

bool TVestriSys::ApplyUpdates(qdb::ResultSet *ResultSet)
{
    try {
        ResultSet->ApplyUpdates(0);
        return true;
    } catch (...) {
        return false;
    }
}
