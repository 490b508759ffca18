#include "tools/CatalogueFiles.h"

#include "tools/CatalogueError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qcat {

namespace {

// SQLite's lock bytes on a database file (os_unix.c): PENDING, RESERVED and the SHARED range.
// A connection that reads holds a read lock on the SHARED range; in WAL mode it keeps it until
// it closes.
constexpr off_t PendingByte = 0x40000000;
constexpr off_t LockBytes = 2 + 510;
// And the byte of the WAL index (-shm) that every connection in WAL mode holds a shared lock on
// for as long as it is open. It outlasts the lock on the file when the process that holds them
// opens and closes the file itself (POSIX drops all of a process's locks on a file then).
constexpr off_t ShmOpenByte = 128;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

int openOrFail(const QString &path, int flags, const QString &what)
{
    const int fd = ::open(native(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        throw CatalogueError::inFile(path, QStringLiteral("%1: %2").arg(what, systemError(errno)));
    return fd;
}

// True when the whole lock range was taken for writing; false when another process holds a
// part of it.
bool lockAlone(int fd, const QString &path)
{
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = PendingByte;
    lock.l_len = LockBytes;
    if (::fcntl(fd, F_SETLK, &lock) == 0)
        return true;
    if (errno == EACCES || errno == EAGAIN)
        return false;
    throw CatalogueError::inFile(path, QStringLiteral("cannot lock: %1").arg(systemError(errno)));
}

bool walIndexInUse(const QString &dataPath)
{
    const int fd =
        ::open(native(dataPath + QLatin1String("-shm")).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock
    {
    };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = ShmOpenByte;
    lock.l_len = 1;
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

[[noreturn]] void failInUse(const QString &path)
{
    throw CatalogueError::inFile(path, QStringLiteral("is in use by another program: close "
                                                      "Quorvel first"));
}

} // namespace

void CatalogueFiles::removeWithJournals(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

void CatalogueFiles::removeLeftovers(const QString &folder, const QString &pattern)
{
    const QDir dir(folder);
    const QStringList left = dir.entryList({pattern}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : left) {
        removeWithJournals(dir.filePath(name));
        if (QFileInfo::exists(dir.filePath(name)))
            throw CatalogueError::inFile(dir.filePath(name),
                                         QStringLiteral("cannot remove what an earlier run left"));
    }
}

unsigned CatalogueFiles::modeOf(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(native(path).constData(), &info) != 0)
        return 0;
    return unsigned(info.st_mode) & 07777U;
}

void CatalogueFiles::setMode(const QString &path, unsigned mode)
{
    if (::chmod(native(path).constData(), mode_t(mode)) != 0)
        throw CatalogueError::inFile(
            path, QStringLiteral("cannot set its mode: %1").arg(systemError(errno)));
}

FolderLock::FolderLock(const QString &folder)
    : m_fd(openOrFail(folder, O_RDONLY | O_DIRECTORY, QStringLiteral("cannot open")))
{
    int rc = 0;
    do
        rc = ::flock(m_fd, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int error = errno;
        ::close(m_fd);
        throw CatalogueError::inFile(folder,
                                     QStringLiteral("cannot lock: %1").arg(systemError(error)));
    }
}

FolderLock::~FolderLock()
{
    ::close(m_fd);
}

CatalogueLock::CatalogueLock(const QString &dataPath)
    : m_fd(openOrFail(dataPath, O_RDWR, QStringLiteral("cannot open")))
{
    try {
        if (!lockAlone(m_fd, dataPath) || walIndexInUse(dataPath))
            failInUse(dataPath);
    } catch (...) {
        ::close(m_fd);
        throw;
    }
}

CatalogueLock::~CatalogueLock()
{
    ::close(m_fd);
}

void CatalogueLock::checkNotInUse(const QString &dataPath)
{
    const CatalogueLock held(dataPath);
}

} // namespace qcat
