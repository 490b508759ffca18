/*
 * Generates new catalogue passwords and reads and writes the password in the System section of an
 * ini file. readFrom and writeTo turn an IniFileError into a CatalogueError naming the file.
 * storedIn and namesServer swallow it and answer with an empty password or false.
 */
#include "tools/CataloguePassword.h"

#include "core/CmnAppConfig.h"
#include "core/IniFile.h"
#include "core/IniFileError.h"
#include "tools/CatalogueError.h"

#include <QRandomGenerator>

namespace qcat {

QByteArray CataloguePassword::generate()
{
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Subtracting one drops the string literal's terminating null, so bounded() draws only among
    // the 62 letters and digits.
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
    // A missing key reads as the empty default, so a missing password and an empty one are both
    // refused.
    if (password.isEmpty())
        throw CatalogueError::inFile(iniPath, QStringLiteral("holds no DatabasePassword"));
    return password.toUtf8();
}

QByteArray CataloguePassword::storedIn(const QString &iniPath)
{
    try {
        return IniFile(iniPath)
            .readString(TAppConfig::SystemSection(), TAppConfig::PasswordKey(), QString())
            .toUtf8();
    } catch (const IniFileError &) {
        // An unreadable file counts as holding no password, the same as a missing key.
        return {};
    }
}

bool CataloguePassword::namesServer(const QString &iniPath)
{
    try {
        return !IniFile(iniPath)
                    .readString(TAppConfig::SystemSection(), TAppConfig::ServerKey(), QString())
                    .trimmed()
                    .isEmpty();
    } catch (const IniFileError &) {
        return false;
    }
}

void CataloguePassword::writeTo(const QString &iniPath, const QByteArray &password)
{
    try {
        IniFile(iniPath).writeString(TAppConfig::SystemSection(), TAppConfig::PasswordKey(),
                                     QString::fromUtf8(password));
    } catch (const IniFileError &error) {
        throw CatalogueError::inFile(iniPath, error.message());
    }
}

} // namespace qcat
