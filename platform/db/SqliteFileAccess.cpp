#include "platform/db/SqliteFileAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace qdb {

namespace {

// SQLite's SHARED lock range on a database file (os_unix.c); a reader holds a read lock on it.
constexpr off_t SharedFirstByte = 0x40000000 + 2;
constexpr off_t SharedRangeSize = 510;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool writable(const QString &path)
{
    return ::access(native(path).constData(), W_OK) == 0;
}

// A URI for sqlite3_open_v2 with SQLITE_OPEN_URI: the path percent-encoded, so that "?" or "#"
// in a folder's name stay part of it.
QByteArray uriOf(const QString &path, const char *parameters)
{
    const QByteArray encoded =
        QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), QByteArrayLiteral("/"));
    return QByteArrayLiteral("file:") + encoded + '?' + parameters;
}

// A read lock on the SHARED range, as a reader connection holds one; -1 when it cannot be had
// (a writer holds the file alone).
int sharedLockOn(const QString &path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct flock lock
    {
    };
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = SharedFirstByte;
    lock.l_len = SharedRangeSize;
    if (::fcntl(fd, F_SETLK, &lock) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

SqliteFileAccess::~SqliteFileAccess()
{
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

std::unique_ptr<SqliteFileAccess> SqliteFileAccess::shared(const QString &path)
{
    std::unique_ptr<SqliteFileAccess> access(new SqliteFileAccess);
    access->m_name = native(path);
    access->m_flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    return access;
}

std::unique_ptr<SqliteFileAccess> SqliteFileAccess::readOnly(const QString &path, QString *whyNot)
{
    std::unique_ptr<SqliteFileAccess> access(new SqliteFileAccess);
    access->m_flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    const QFileInfo index(path + QLatin1String("-shm"));
    if (index.exists()) {
        access->m_name = uriOf(path, "mode=ro&readonly_shm=1");
        return access;
    }
    if (QFileInfo(path + QLatin1String("-wal")).size() > 0) {
        *whyNot = QStringLiteral("its log (%1-wal) holds changes that only a process allowed to "
                                 "write in its folder can read; open it once as the user who "
                                 "may write there")
                      .arg(QFileInfo(path).fileName());
        return nullptr;
    }
    access->m_lockFd = sharedLockOn(path);
    if (access->m_lockFd < 0) {
        *whyNot = QStringLiteral("another program is writing it");
        return nullptr;
    }
    access->m_name = uriOf(path, "immutable=1");
    return access;
}

QString SqliteFileAccess::walIndexObstacle(const QString &path)
{
    const QFileInfo file(path);
    const QString index = path + QLatin1String("-shm");
    if (QFileInfo::exists(index)) {
        if (writable(index))
            return {};
        return QStringLiteral("its WAL index %1 belongs to another user and may not be written")
            .arg(QFileInfo(index).fileName());
    }
    if (writable(file.absolutePath()))
        return {};
    return QStringLiteral("its folder %1 may not be written, so the WAL index that sharing the "
                          "file needs cannot be made beside it")
        .arg(file.absolutePath());
}

} // namespace qdb
