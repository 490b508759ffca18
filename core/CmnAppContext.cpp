#include "CmnAppContext.h"

#include "CmnAppConfig.h"
#include "CmnDBConnection.h"
#include "core/CatalogueKeyCache.h"
#include "platform/db/Connection.h"
#include "platform/db/ConnectionString.h"

#include <QDir>

TAppContext *AppContext = nullptr;

namespace {

std::unique_ptr<TAppContext> theAppContext;

// The pieces of the connection string, in their order. The data file's name keeps the
// backslash of the original string; the platform connection reads it as a path separator.
// A folder or password that holds ";" (or begins with a quote) is written in quotes: unquoted,
// the ";" would end the value there and send the program to another file.
const QString ProviderAndDataSource =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");
const QString DataFileName = QStringLiteral("\\vestri.dat");
const QString DataSourceEnd = QStringLiteral(";");
const QString ShareMode = QStringLiteral("Mode=Share Deny None;");
const QString DatabasePasswordProperty = QStringLiteral("Jet OLEDB:Database Password=");
const QString DatabasePasswordEnd = QStringLiteral(";");
const QString EngineType = QStringLiteral("Jet OLEDB:Engine Type=5;");
const QString LockingMode = QStringLiteral("Jet OLEDB:Database Locking Mode=1;");
const QString PartialBulkOps = QStringLiteral("Jet OLEDB:Global Partial Bulk Ops=2;");
const QString BulkTransactions = QStringLiteral("Jet OLEDB:Global Bulk Transactions=1;");
const QString CreateSystemDatabase = QStringLiteral("Jet OLEDB:Create System Database=False;");
const QString EncryptDatabase = QStringLiteral("Jet OLEDB:Encrypt Database=True;");
const QString CopyLocaleOnCompact = QStringLiteral("Jet OLEDB:Don't Copy Locale on Compact=False;");
const QString CompactWithoutReplicaRepair =
    QStringLiteral("Jet OLEDB:Compact Without Replica Repair=False;");
const QString SystemFileProtection = QStringLiteral("Jet OLEDB:SFP=False");
// Added only when the settings name a server, after the pieces above, which stay as they are.
const QString ServerProperty = QStringLiteral(";Server=");

} // namespace

TAppContext::TAppContext(QObject *connectionOwner)
    : Config(std::make_unique<TAppConfig>()),
      Connection(std::make_unique<TDBConnection>(connectionOwner)), AppPath(QDir::currentPath())
{
}

TAppContext::~TAppContext()
{
    if (AppContext == this)
        AppContext = nullptr;
}

TAppContext &MakeAppContext(QObject *connectionOwner)
{
    ReleaseAppContext();
    theAppContext = std::make_unique<TAppContext>(connectionOwner);
    AppContext = theAppContext.get();
    return *theAppContext;
}

void ReleaseAppContext()
{
    theAppContext.reset();
    AppContext = nullptr;
}

bool TAppContext::LoadConfig()
{
    return Config->LoadFromFile(AppPath);
}

bool TAppContext::SaveConfig()
{
    return Config->SaveToFile(AppPath);
}

void TAppContext::InitConnection()
{
    Connection->SetConnectionString(
        ConnectionString(AppPath, Config->DatabasePassword, Config->DatabaseServer));
    // The file's derived key is kept for the user's next process; a server's password is never
    // derived.
    Connection->ADOConnection->setKeyStore(
        Config->DatabaseServer.isEmpty()
            ? std::make_shared<TCatalogueKeyCache>(AppPath + QStringLiteral("/vestri.dat"),
                                                   TCatalogueKeyCache::UserFolder())
            : nullptr);
}

QString TAppContext::ConnectionString(const QString &appPath, const QString &password,
                                      const QString &server)
{
    const QString serverPiece =
        server.isEmpty() ? QString() : ServerProperty + qdb::ConnectionString::quotedValue(server);
    return ProviderAndDataSource + qdb::ConnectionString::quotedValue(appPath + DataFileName) +
           DataSourceEnd + ShareMode + DatabasePasswordProperty +
           qdb::ConnectionString::quotedValue(password) + DatabasePasswordEnd + EngineType +
           LockingMode + PartialBulkOps + BulkTransactions + CreateSystemDatabase +
           EncryptDatabase + CopyLocaleOnCompact + CompactWithoutReplicaRepair +
           SystemFileProtection + serverPiece;
}
