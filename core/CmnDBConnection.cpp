#include "CmnDBConnection.h"

#include "core/PinyinInput.h"
#include "platform/db/Connection.h"

TDBConnection::TDBConnection(QObject *owner) : ADOConnection(new qdb::Connection(owner))
{
    Q_ASSERT_X(owner, "TDBConnection", "the connection object needs an owner to release it");
    // The pinyin search narrows its prefix patterns with "ItemPY MATCH <typed pinyin>"; a server
    // runs the same test as a regular expression.
    ADOConnection->setMatchFunction(&PinyinInput::matches, &PinyinInput::toRegex);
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
