#pragma once

#include "tools/catalogue/Catalogue.h"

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

    // Throws CatalogueError; with Existing::Refuse an existing vestri.dat is an error, also one
    // that another build put there while this one waited for the folder. An existing one is
    // replaced only while no other process has it open, keeps its file mode, group and owner,
    // and stays in place when the password cannot be written. A folder whose vestri.ini names a
    // server is refused: its password is the server's; so is a vestri.dat that is a symbolic
    // link. The old catalogue that a replacement killed half way kept is put back first where
    // the password of vestri.ini opens it and not the new one.
    // readDigest, where given, is the digest of the catalogue the new one was made from
    // (CatalogueLock::digest): the old file is replaced only while it still has it, else
    // CatalogueChanged is thrown and nothing changes.
    static void write(const Catalogue &catalogue, const QString &directory,
                      const QByteArray &password, Existing existing = Existing::Refuse,
                      const QByteArray &readDigest = {});

    // A replacement killed between moving its file in and writing the new password leaves the
    // old catalogue kept beside the new one: puts it back where the password of vestri.ini opens
    // it and not vestri.dat, and removes it where the password opens vestri.dat. Throws
    // CatalogueError, changing nothing, where the password opens neither. Only for a run that
    // holds the FolderLock; write() calls it.
    static void restoreInterruptedReplacement(const QString &directory);

    // What write() checks before it starts, for a caller with a long way to go before it writes:
    // throws the CatalogueError that write() would.
    static void checkTarget(const QString &directory, Existing existing);
};

} // namespace qcat
