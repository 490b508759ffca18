/*
 * Opens a folder's catalogue through the application context, as the program does, and keeps it
 * open until destruction, when the context is released.
 */
#include "tools/catalogue/CatalogueSession.h"

#include "core/CmnAppConfig.h"
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "tools/catalogue/CatalogueError.h"

#include <QDir>
#include <QFileInfo>

namespace qcat {

CatalogueSession::CatalogueSession(const QString &folder)
    : m_connectionOwner(std::make_unique<QObject>())
{
    if (!QFileInfo(folder).isDir())
        throw CatalogueError::inFile(folder, QStringLiteral("no such folder"));
    TAppContext &context = MakeAppContext(m_connectionOwner.get());
    context.AppPath = QDir(folder).absolutePath();
    context.LoadConfig();
    const QString password = context.Config->DatabasePassword;
    context.InitConnection();
    try {
        context.Connection->Open();
    } catch (const std::exception &error) {
        // A constructor that throws runs no destructor, so the context is released here before the
        // error leaves.
        ReleaseAppContext();
        QString reason = QString::fromStdString(error.what());
        // The password is masked in the reason so that the thrown message never shows it.
        if (!password.isEmpty())
            reason.replace(password, QStringLiteral("***"));
        throw CatalogueError::inFile(folder,
                                     QStringLiteral("cannot open the catalogue: %1").arg(reason));
    }
}

CatalogueSession::~CatalogueSession()
{
    ReleaseAppContext();
}

} // namespace qcat
