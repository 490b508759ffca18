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

    enum class Existing { Refuse, Replace };

    // Throws CatalogueError; with Existing::Refuse an existing vestri.dat is an error.
    static void write(const Catalogue &catalogue, const QString &directory,
                      const QByteArray &password, Existing existing = Existing::Refuse);
};

} // namespace qcat
