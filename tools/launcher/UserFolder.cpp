#include "tools/launcher/UserFolder.h"

#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/CatalogueFiles.h"
#include "tools/catalogue/write/CatalogueWriter.h"
#include "tools/exchange/CataloguePassword.h"
#include "tools/launcher/CatalogueRekey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qcat {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void failWithErrno(const QString &path, const QString &what)
{
    throw CatalogueError::inFile(path, QStringLiteral("%1: %2").arg(what, systemError(errno)));
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool entryExists(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(native(path).constData(), &info) == 0;
}

// The folder holds the user's key and idioms: made for its owner alone.
void makeFolder(const QString &folder)
{
    const QString parent = QFileInfo(folder).path();
    if (!QDir().mkpath(parent))
        throw CatalogueError::inFile(parent, QStringLiteral("cannot make the directory"));
    if (::mkdir(native(folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
        failWithErrno(folder, QStringLiteral("cannot make the directory"));
    if (!QFileInfo(folder).isDir())
        throw CatalogueError::inFile(folder, QStringLiteral("is not a directory"));
    // A folder that was there before (made by hand, or by an earlier version) is made private
    // too where it can be; one whose mode cannot change (a file system without modes) is used
    // as it is rather than keeping the program from starting.
    static_cast<void>(::chmod(native(folder).constData(), S_IRWXU));
}

QByteArray templateKey(const QString &settingsFile)
{
    if (!QFileInfo::exists(settingsFile))
        throw CatalogueError::inFile(settingsFile, QStringLiteral("the catalogue template's key "
                                                                  "is not installed"));
    return CataloguePassword::readFrom(settingsFile);
}

void syncToDisk(const QString &path)
{
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        failWithErrno(path, QStringLiteral("cannot open"));
    const int rc = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (rc != 0) {
        errno = error;
        failWithErrno(path, QStringLiteral("cannot write to disk"));
    }
}

// A copy of the template under a temporary name in the folder, readable by the user alone.
QString copyTemplate(const QString &folder, const QString &catalogueTemplate)
{
    QFile source(catalogueTemplate);
    if (!source.open(QIODevice::ReadOnly))
        throw CatalogueError::inFile(
            catalogueTemplate,
            QStringLiteral("cannot read the catalogue template: %1").arg(source.errorString()));
    QTemporaryFile copy(QDir(folder).filePath(QLatin1String(UserFolder::TemporaryPrefix) +
                                              QStringLiteral("XXXXXX")));
    copy.setAutoRemove(false);
    if (!copy.open())
        throw CatalogueError::inFile(
            folder, QStringLiteral("cannot create a file: %1").arg(copy.errorString()));
    const QString path = copy.fileName();
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && !source.atEnd()) {
            CatalogueFiles::removeWithJournals(path);
            throw CatalogueError::inFile(catalogueTemplate, source.errorString());
        }
        if (copy.write(chunk) != chunk.size()) {
            const QString reason = copy.errorString();
            copy.close();
            CatalogueFiles::removeWithJournals(path);
            throw CatalogueError::inFile(path, QStringLiteral("cannot write: %1").arg(reason));
        }
    }
    if (!copy.flush()) {
        copy.close();
        CatalogueFiles::removeWithJournals(path);
        throw CatalogueError::inFile(path, QStringLiteral("cannot write"));
    }
    return path;
}

// The password goes in with the program's own settings-file rules: the history and any other
// line of an existing file stay. The file holds the key in the clear: only its owner may read
// it, whatever mode an earlier file had.
void writePassword(const QString &iniPath, const QByteArray &password)
{
    if (!entryExists(iniPath)) {
        const int fd = ::open(native(iniPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              S_IRUSR | S_IWUSR);
        if (fd < 0)
            failWithErrno(iniPath, QStringLiteral("cannot create"));
        ::close(fd);
    } else if (::chmod(native(iniPath).constData(), S_IRUSR | S_IWUSR) != 0) {
        failWithErrno(iniPath, QStringLiteral("cannot make it private"));
    }
    CataloguePassword::writeTo(iniPath, password);
    if (::chmod(native(iniPath).constData(), S_IRUSR | S_IWUSR) != 0)
        failWithErrno(iniPath, QStringLiteral("cannot make it private"));
}

void makeCatalogue(const QString &folder, const InstalledFiles &installed)
{
    const QDir dir(folder);
    const QByteArray oldKey = templateKey(installed.templateSettings);
    const QString copy = copyTemplate(folder, installed.catalogueTemplate);
    try {
        const QByteArray password = CataloguePassword::generate();
        CatalogueRekey::rekey(copy, oldKey, password);
        syncToDisk(copy);
        writePassword(dir.filePath(QLatin1String(CatalogueWriter::SettingsFileName)), password);
        // Never over an existing file (Qt renames without replacing).
        if (!QFile::rename(copy, dir.filePath(QLatin1String(CatalogueWriter::DataFileName))))
            throw CatalogueError::inFile(copy,
                                         QStringLiteral("cannot rename it to %1")
                                             .arg(QLatin1String(CatalogueWriter::DataFileName)));
        syncToDisk(folder);
    } catch (...) {
        CatalogueFiles::removeWithJournals(copy);
        throw;
    }
}

// The folder's help is a link to the installed file, so that it follows the package's updates.
// A file of the user's own in its place is left alone.
void linkHelp(const QString &folder, const QString &helpFile)
{
    if (helpFile.isEmpty() || !QFileInfo::exists(helpFile))
        return;
    const QString link = QDir(folder).filePath(QLatin1String(UserFolder::HelpFileName));
    const QFileInfo current(link);
    if (current.isSymLink() && current.symLinkTarget() == QFileInfo(helpFile).absoluteFilePath())
        return;
    if (entryExists(link) && !current.isSymLink())
        return;
    const QString fresh =
        QDir(folder).filePath(QLatin1String(UserFolder::TemporaryPrefix) + QStringLiteral("help"));
    ::unlink(native(fresh).constData());
    if (::symlink(native(helpFile).constData(), native(fresh).constData()) != 0)
        failWithErrno(link, QStringLiteral("cannot link the help file"));
    if (::rename(native(fresh).constData(), native(link).constData()) != 0) {
        const int error = errno;
        ::unlink(native(fresh).constData());
        errno = error;
        failWithErrno(link, QStringLiteral("cannot link the help file"));
    }
}

} // namespace

QString UserFolder::location(const QString &xdgDataHome, const QString &home)
{
    QString base = xdgDataHome;
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        if (home.isEmpty() || QDir::isRelativePath(home))
            throw CatalogueError(QStringLiteral("neither XDG_DATA_HOME nor HOME names an "
                                                "absolute directory"));
        base = QDir(home).filePath(QStringLiteral(".local/share"));
    }
    return QDir::cleanPath(QDir(base).filePath(QLatin1String(FolderName)));
}

UserFolder::Catalogue UserFolder::prepare(const QString &folder, const InstalledFiles &installed)
{
    makeFolder(folder);
    const QDir dir(folder);
    Catalogue result = Catalogue::Kept;
    {
        const FolderLock lock(folder);
        CatalogueFiles::removeLeftovers(folder, QLatin1String(TemporaryPrefix) + QLatin1Char('*'));
        // A folder that uses a catalogue on a server needs no file, and its DatabasePassword is
        // the server's.
        const bool onServer = CataloguePassword::namesServer(
            dir.filePath(QLatin1String(CatalogueWriter::SettingsFileName)));
        if (!onServer && !entryExists(dir.filePath(QLatin1String(CatalogueWriter::DataFileName)))) {
            makeCatalogue(folder, installed);
            result = Catalogue::Made;
        }
        linkHelp(folder, installed.helpFile);
    }
    return result;
}

} // namespace qcat
