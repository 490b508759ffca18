/*
 * Keeps one derived catalogue key per catalogue in a file in the user's private folder, as
 * qdb::KeyStore's load and save. The constructor fixes the file name from the catalogue's absolute
 * path. When folder is empty it leaves the name empty, so load returns nothing and save writes
 * nothing. An entry is one line: the binding, then ':', then the key. load returns the key only
 * when the stored binding equals the one asked for; save replaces the whole entry.
 */
#include "core/CatalogueKeyCache.h"

#include "platform/base/PrivateFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char Separator = ':';
constexpr qint64 MaxEntryBytes = 512;

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool isPrivateFile(const QByteArray &path)
{
    struct stat info
    {
    };
    // lstat does not follow a symbolic link, so a link at the entry's name is refused. The entry
    // must be a regular file owned by the effective user, with no group or other permission bits.
    return ::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

} // namespace

TCatalogueKeyCache::TCatalogueKeyCache(const QString &dataFile, const QString &folder)
{
    if (folder.isEmpty())
        return;
    const QString canonical = QFileInfo(dataFile).absoluteFilePath();
    const QByteArray digest =
        QCryptographicHash::hash(native(canonical), QCryptographicHash::Sha256).toHex().left(32);
    m_file = folder + QStringLiteral("/key-") + QString::fromLatin1(digest);
}

QString TCatalogueKeyCache::UserFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString folder = !runtime.isEmpty() && QDir::isAbsolutePath(runtime)
                               ? runtime + QStringLiteral("/quorvel")
                               : QDir::tempPath() + QStringLiteral("/quorvel-%1").arg(::geteuid());
    // An empty result from prepare means the folder is fit. Any other result makes UserFolder
    // empty, and an empty folder makes the cache keep nothing.
    return qbase::PrivateFolder::prepare(folder).isEmpty() ? folder : QString();
}

QByteArray TCatalogueKeyCache::load(const QByteArray &binding)
{
    if (m_file.isEmpty() || !isPrivateFile(native(m_file)))
        return {};
    QFile file(m_file);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray kept = file.read(MaxEntryBytes).trimmed();
    const qsizetype split = kept.lastIndexOf(Separator);
    if (split < 0 || kept.left(split) != binding)
        return {};
    return kept.mid(split + 1);
}

// Written under a new name made 0600 from the start, then renamed over the old entry, so that
// a reader never sees half a key and no other user ever could.
void TCatalogueKeyCache::save(const QByteArray &binding, const QByteArray &key)
{
    if (m_file.isEmpty())
        return;
    const QByteArray target = native(m_file);
    const QByteArray temporary = target + ".new" + QByteArray::number(::getpid());
    // O_EXCL fails when anything already exists at that name, so nothing already there is ever
    // written through. The pid in the name keeps two processes' temporary files apart.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const bool written = writeAll(fd, binding + Separator + key + '\n');
    // On any failure the temporary file is removed and the old entry stays as it was.
    if (::close(fd) != 0 || !written || ::rename(temporary.constData(), target.constData()) != 0)
        ::unlink(temporary.constData());
}
