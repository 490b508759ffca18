#include "tools/catalogue/CatalogueFiles.h"

#include "tools/catalogue/CatalogueError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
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
    const int fd = ::open(native(path).constData(), flags | O_CLOEXEC, S_IRUSR | S_IWUSR);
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

QByteArray identityOf(int fd, const QString &path)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        throw CatalogueError::inFile(path,
                                     QStringLiteral("cannot read: %1").arg(systemError(errno)));
    return QByteArray::number(qulonglong(info.st_dev)) + ':' +
           QByteArray::number(qulonglong(info.st_ino));
}

// The folder locks this process holds: flock() locks belong to an open file description, so a
// second descriptor of the same folder would wait for the first for ever.
struct HeldFolder
{
    int fd = -1;
    int users = 0;
};
QMutex heldFoldersMutex;
QHash<QByteArray, HeldFolder> heldFolders;

void lockFolder(int fd, const QString &folder, const std::function<void()> &whenWaiting)
{
    int rc = ::flock(fd, LOCK_EX | LOCK_NB);
    if (rc != 0 && errno == EWOULDBLOCK) {
        if (whenWaiting)
            whenWaiting();
        do
            rc = ::flock(fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
    }
    if (rc != 0)
        throw CatalogueError::inFile(folder,
                                     QStringLiteral("cannot lock: %1").arg(systemError(errno)));
}

// Reads the whole file through fd from its start, handing each piece to take.
void readAllOf(int fd, const QString &path, const std::function<void(QByteArrayView)> &take)
{
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer.data(), size_t(buffer.size()), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw CatalogueError::inFile(path,
                                         QStringLiteral("cannot read: %1").arg(systemError(errno)));
        if (got == 0)
            return;
        take(QByteArrayView(buffer.constData(), got));
        offset += got;
    }
}

void writeAll(int fd, const QString &path, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t put = ::write(fd, bytes.data(), size_t(bytes.size()));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            throw CatalogueError::inFile(
                path,
                QStringLiteral("cannot write: %1").arg(systemError(put < 0 ? errno : ENOSPC)));
        bytes = bytes.sliced(put);
    }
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

bool CatalogueFiles::isSymbolicLink(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(native(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

void CatalogueFiles::keepOwnership(const QString &path, const QString &like)
{
    struct stat old
    {
    };
    if (::stat(native(like).constData(), &old) != 0)
        return;
    const QByteArray target = native(path);
    if (::chown(target.constData(), old.st_uid, old.st_gid) == 0)
        return;
    // Only the superuser gives a file away; the group goes over wherever the user is in it.
    if (errno == EPERM && ::chown(target.constData(), uid_t(-1), old.st_gid) == 0)
        return;
    throw CatalogueError::inFile(
        like, QStringLiteral("cannot give the new catalogue its group (%1): %2; nothing changed")
                  .arg(old.st_gid)
                  .arg(systemError(errno)));
}

FolderLock::FolderLock(const QString &folder, const std::function<void()> &whenWaiting)
{
    const int fd = openOrFail(folder, O_RDONLY | O_DIRECTORY, QStringLiteral("cannot open"));
    QByteArray identity;
    try {
        identity = identityOf(fd, folder);
    } catch (...) {
        ::close(fd);
        throw;
    }
    const QMutexLocker guard(&heldFoldersMutex);
    if (const auto held = heldFolders.find(identity); held != heldFolders.end()) {
        ::close(fd);
        ++held->users;
        m_identity = identity;
        return;
    }
    try {
        lockFolder(fd, folder, whenWaiting);
    } catch (...) {
        ::close(fd);
        throw;
    }
    heldFolders.insert(identity, {fd, 1});
    m_identity = identity;
}

FolderLock::~FolderLock()
{
    const QMutexLocker guard(&heldFoldersMutex);
    const auto held = heldFolders.find(m_identity);
    if (held == heldFolders.end() || --held->users > 0)
        return;
    ::close(held->fd);
    heldFolders.erase(held);
}

CatalogueLock::CatalogueLock(const QString &dataPath)
    : m_path(dataPath), m_fd(openOrFail(dataPath, O_RDWR, QStringLiteral("cannot open")))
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

QByteArray CatalogueLock::digest() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    readAllOf(m_fd, m_path, [&](QByteArrayView piece) { hash.addData(piece); });
    return hash.result();
}

QByteArray CatalogueLock::copyTo(const QString &copyPath) const
{
    const int out =
        openOrFail(copyPath, O_WRONLY | O_CREAT | O_TRUNC, QStringLiteral("cannot create"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    try {
        readAllOf(m_fd, m_path, [&](QByteArrayView piece) {
            hash.addData(piece);
            writeAll(out, copyPath, piece);
        });
    } catch (...) {
        ::close(out);
        throw;
    }
    if (::close(out) != 0)
        throw CatalogueError::inFile(copyPath,
                                     QStringLiteral("cannot write: %1").arg(systemError(errno)));
    return hash.result();
}

} // namespace qcat
