#include "CmnDBConnection.h"

#include "platform/db/Connection.h"

TDBConnection::TDBConnection(QObject *owner) : ADOConnection(new qdb::Connection(owner))
{
    Q_ASSERT_X(owner, "TDBConnection", "the connection object needs an owner to release it");
}

void TDBConnection::SetConnectionString(const QString &connectionString)
{
    ADOConnection->setConnectionString(connectionString);
    ADOConnection->setLoginPrompt(false);
}

void TDBConnection::Open()
{
    if (!ADOConnection->isConnected())
        ADOConnection->open();
}
