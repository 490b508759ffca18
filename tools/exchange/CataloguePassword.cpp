/*
 * Generates the catalogue password, and reads and writes it under the password key of the settings
 * file's system section. It can also tell whether that file names a server. readFrom throws when
 * the password is missing or the file cannot be read. storedIn and namesServer instead turn read
 * errors into an empty password or false. writeTo creates a missing file with owner-only
 * permissions before IniFile writes the key.
 */
#include "tools/exchange/CataloguePassword.h"

#include "core/CmnAppConfig.h"
#include "core/IniFile.h"
#include "core/IniFileError.h"
#include "tools/catalogue/CatalogueError.h"

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qcat {

QByteArray CataloguePassword::generate()
{
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // sizeof counts the terminating NUL, so the size is 62 letters and digits. bounded(62) yields
    // 0 to 61, which keeps every index inside the alphabet.
    constexpr int AlphabetSize = sizeof(Alphabet) - 1;
    QByteArray password(Length, Qt::Uninitialized);
    for (char &c : password)
        c = Alphabet[QRandomGenerator::system()->bounded(AlphabetSize)];
    return password;
}

QByteArray CataloguePassword::readFrom(const QString &iniPath)
{
    QString password;
    try {
        password = IniFile(iniPath).readString(TAppConfig::SystemSection(),
                                               TAppConfig::PasswordKey(), QString());
    } catch (const IniFileError &error) {
        throw CatalogueError::inFile(iniPath, error.message());
    }
    // A missing key and an empty value both end here, since the default passed to readString is
    // empty.
    if (password.isEmpty())
        throw CatalogueError::inFile(iniPath, QStringLiteral("holds no DatabasePassword"));
    return password.toUtf8();
}

QByteArray CataloguePassword::storedIn(const QString &iniPath)
{
    try {
        // An empty result stands for both an absent key and an unreadable file; the writer treats
        // empty as no usable password.
        return IniFile(iniPath)
            .readString(TAppConfig::SystemSection(), TAppConfig::PasswordKey(), QString())
            .toUtf8();
    } catch (const IniFileError &) {
        return {};
    }
}

bool CataloguePassword::namesServer(const QString &iniPath)
{
    try {
        // A value of only spaces counts as naming no server.
        return !IniFile(iniPath)
                    .readString(TAppConfig::SystemSection(), TAppConfig::ServerKey(), QString())
                    .trimmed()
                    .isEmpty();
    } catch (const IniFileError &) {
        return false;
    }
}

namespace {

// A settings file that does not exist yet is made readable to its owner alone before the key
// goes in, so that no moment finds the key open to others. True when it was made here.
bool createPrivately(const QString &iniPath)
{
    // O_EXCL makes the call fail with EEXIST when the file exists, so an existing file's mode is
    // left untouched. A new file gets owner read and write from the start, narrowed further by the
    // umask.
    const int fd = ::open(QFile::encodeName(iniPath).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno == EEXIST)
        return false;
    throw CatalogueError::inFile(
        iniPath,
        QStringLiteral("cannot create: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

void CataloguePassword::writeTo(const QString &iniPath, const QByteArray &password)
{
    const bool made = createPrivately(iniPath);
    try {
        IniFile(iniPath).writeString(TAppConfig::SystemSection(), TAppConfig::PasswordKey(),
                                     QString::fromUtf8(password));
    } catch (const IniFileError &error) {
        // Only a file created by this call is removed, so a failed write never deletes a settings
        // file that held other lines.
        if (made)
            QFile::remove(iniPath);
        throw CatalogueError::inFile(iniPath, error.message());
    }
}

} // namespace qcat
