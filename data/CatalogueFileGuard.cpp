#include "data/CatalogueFileGuard.h"

#include "core/CmnAppContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sys/stat.h>

namespace CatalogueFileGuard {

namespace {

// The catalogue's file, the journals SQLite keeps beside it, and the settings file.
const char *const GuardedNames[] = {"vestri.dat", "vestri.dat-wal", "vestri.dat-shm",
                                    "vestri.dat-journal", "vestri.ini"};

// Links to follow at most: the system itself gives up on longer chains.
constexpr int MaxLinks = 40;

struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity &) const = default;
};

std::optional<Identity> identityOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

// Where a write to path lands: a file is saved through the symbolic links that name it.
QString landingPath(const QString &path)
{
    QFileInfo target(QFileInfo(path).absoluteFilePath());
    for (int links = 0; links < MaxLinks && target.isSymLink(); ++links)
        target = QFileInfo(target.symLinkTarget());
    return target.absoluteFilePath();
}

bool isGuardedFile(const QString &landing, const QDir &folder, const QString &name)
{
    const std::optional<Identity> target = identityOf(landing);
    if (target)
        return target == identityOf(folder.filePath(name));
    const std::optional<Identity> targetFolder = identityOf(QFileInfo(landing).absolutePath());
    return targetFolder && targetFolder == identityOf(folder.path()) &&
           QFileInfo(landing).fileName() == name;
}

} // namespace

QString RefusalFor(const QString &path)
{
    if (!AppContext)
        return {};
    const QDir folder(AppContext->AppPath);
    const QString landing = landingPath(path);
    for (const char *name : GuardedNames) {
        if (isGuardedFile(landing, folder, QLatin1String(name)))
            return QStringLiteral("it is %1 of the open catalogue, which the file would replace; "
                                  "nothing was written: choose another file")
                .arg(QLatin1String(name));
    }
    return {};
}

} // namespace CatalogueFileGuard
