/*
 * Checks and makes folders private to the effective user, and tells which user is at the other end
 * of a local socket. problem() is the one test: lstat the path, then require a directory owned by
 * geteuid() with no group or other permission bits. prepare() and find() both go through it, so a
 * folder comes back only after passing it. find() takes XDG_RUNTIME_DIR only as it stands, and
 * makes the fallbacks when absent. peerUid() reads the kernel's SO_PEERCRED record, which
 * peerIsThisUser() compares with the effective user ID.
 */
#include "platform/base/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QSysInfo>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qbase::PrivateFolder {

namespace {

using FileStatus = struct stat;

constexpr mode_t OwnerOnly = S_IRWXU;
constexpr mode_t GroupAndOthers = S_IRWXG | S_IRWXO;

// lstat: a link is judged as a link, never by what it points to (which another user may change).
bool statOf(const QString &path, FileStatus &info)
{
    // The path is converted with Qt's local file-name encoding before the system call.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

QString problem(const QString &path)
{
    FileStatus info{};
    // An empty path and a failed lstat are both reported as not existing, whatever errno says.
    if (path.isEmpty() || !statOf(path, info))
        return QStringLiteral("%1: does not exist").arg(path);
    // lstat does not follow links, so a link to a directory fails here.
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1: not a directory").arg(path);
    if (info.st_uid != ::geteuid())
        return QStringLiteral("%1: owned by another user").arg(path);
    // Any one of the six group or other bits is enough to refuse: 0710 fails, 0700 passes.
    if ((info.st_mode & GroupAndOthers) != 0)
        return QStringLiteral("%1: other users may enter it").arg(path);
    return {};
}

// mkdir fails where anything, a link included, already holds the name: what is there is then
// checked as it is, never changed.
QString prepare(const QString &path)
{
    if (path.isEmpty())
        return QStringLiteral("no folder");
    // The umask can only remove bits from 0700. An existing name is not an error: it falls through
    // to the check below.
    if (::mkdir(QFile::encodeName(path).constData(), OwnerOnly) != 0 && errno != EEXIST)
        return QStringLiteral("%1: cannot be made").arg(path);
    return problem(path);
}

QString find()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset or relative value is skipped, and a runtime folder that fails the test is passed
    // over, never repaired.
    if (QDir::isAbsolutePath(runtime) && problem(runtime).isEmpty())
        return runtime;
    // The user ID in the name gives each user a folder name of their own in the shared temporary
    // folder.
    QStringList ours{
        QDir(QDir::tempPath()).filePath(QStringLiteral("quorvel-%1").arg(::geteuid()))};
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // When the cache folder cannot be made, only the temporary-folder candidate is tried.
    if (QDir::isAbsolutePath(cache) && QDir().mkpath(cache))
        ours << QDir(cache).filePath(QStringLiteral("quorvel-run-") + QSysInfo::machineHostName());
    for (const QString &folder : ours) {
        if (prepare(folder).isEmpty())
            return folder;
    }
    return {};
}

bool isOwnSocket(const QString &path)
{
    FileStatus info{};
    return statOf(path, info) && S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid();
}

std::optional<uid_t> peerUid(qintptr descriptor)
{
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    // A negative descriptor is refused before the call, and a record shorter than ucred counts as
    // unknown.
    if (descriptor < 0 ||
        ::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials))
        return std::nullopt;
    return credentials.uid;
}

bool peerIsThisUser(qintptr descriptor)
{
    const std::optional<uid_t> uid = peerUid(descriptor);
    return uid && *uid == ::geteuid();
}

} // namespace qbase::PrivateFolder
