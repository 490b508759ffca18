#pragma once

#include "tools/Catalogue.h"

#include <QByteArray>
#include <QString>

namespace qcat {

// Writes a catalogue as vestri.dat (SQLCipher, keyed with the password as passphrase, WAL
// journal, the schema compiled into the data layer) and puts the password into vestri.ini.
// The file is built under a temporary name in the target directory and renamed into place only
// when every row is in, so a failure never leaves a half-written catalogue; vestri.ini keeps its
// other lines. Rows are written as given: checking them is the reader's business.
class CatalogueWriter
{
public:
    static constexpr char DataFileName[] = "vestri.dat";
    static constexpr char SettingsFileName[] = "vestri.ini";
    // What a build that was killed leaves: its temporary catalogue, removed by the next one.
    static constexpr char TemporaryPattern[] = ".vestri.dat.??????";

    enum class Existing { Refuse, Replace };

    // Throws CatalogueError; with Existing::Refuse an existing vestri.dat is an error. An
    // existing one is replaced only while no other process has it open, keeps its file mode, and
    // stays in place when the password cannot be written. A folder whose vestri.ini names a
    // server is refused: its password is the server's.
    static void write(const Catalogue &catalogue, const QString &directory,
                      const QByteArray &password, Existing existing = Existing::Refuse);

    // What write() checks before it starts, for a caller with a long way to go before it writes:
    // throws the CatalogueError that write() would.
    static void checkTarget(const QString &directory, Existing existing);
};

} // namespace qcat
