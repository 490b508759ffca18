#include "CmnDBConnection.h"

#include "core/PinyinInput.h"
#include "platform/db/Connection.h"

TDBConnection::TDBConnection(QObject *owner) : ADOConnection(new qdb::Connection(owner))
{
    Q_ASSERT_X(owner, "TDBConnection", "the connection object needs an owner to release it");
    // The pinyin search narrows its prefix patterns with "ItemPY MATCH <typed pinyin>".
    ADOConnection->setMatchFunction(&PinyinInput::matches);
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
