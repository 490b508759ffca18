#pragma once

#include <QByteArray>
#include <QString>

namespace qcat {

// The key of a new catalogue: 13 characters from [A-Za-z0-9], drawn from the system's random
// source. It goes only into vestri.ini; nothing prints or logs it.
class CataloguePassword
{
public:
    static constexpr int Length = 13;

    [[nodiscard]] static QByteArray generate();

    // The DatabasePassword of a settings file, read and written with the program's own rules
    // (every other line kept). Both throw CatalogueError naming the file; reading also when the
    // file holds no password. A settings file that writeTo makes is made with mode 0600 before
    // the password goes in (and removed again when the write fails).
    [[nodiscard]] static QByteArray readFrom(const QString &iniPath);
    static void writeTo(const QString &iniPath, const QByteArray &password);

    // The DatabasePassword, empty when the file or the key is missing or the file unreadable.
    [[nodiscard]] static QByteArray storedIn(const QString &iniPath);

    // True when the settings file names a catalogue on a server (DatabaseServer): its
    // DatabasePassword is the server's, which no catalogue file may take over.
    [[nodiscard]] static bool namesServer(const QString &iniPath);
};

} // namespace qcat
