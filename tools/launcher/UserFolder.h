#pragma once

#include <QString>

namespace qcat {

// The installed files a user's folder is made from.
struct InstalledFiles
{
    QString catalogueTemplate; // a catalogue made by quorvel-catalog, read-only
    QString templateSettings;  // the settings file holding the template's key
    QString helpFile;          // vestridic.chm; an empty path when the help is not installed
};

// The per-user working directory of the installed program: $XDG_DATA_HOME/quorvel.
//
// On the first start it is made (mode 0700) with the user's own catalogue: a copy of the
// template re-keyed with a new random password, which goes into the folder's vestri.ini (mode
// 0600) and nowhere else. The template's key never enters the folder. An existing vestri.dat is
// never touched: it holds the user's own idioms. A folder whose vestri.ini names a catalogue on a
// server gets no catalogue file, and its password stays the server's.
//
// The copy is built under a temporary name in the folder; the password is written to vestri.ini
// before the copy is renamed to vestri.dat, so an interrupted set-up leaves either no vestri.dat
// (and the next start begins again, removing what it left) or a complete one with its key in
// place. One set-up runs at a time per folder, under a lock on the folder that the catalogue
// builder takes as well.
class UserFolder
{
public:
    static constexpr char FolderName[] = "quorvel";
    static constexpr char HelpFileName[] = "vestridic.chm";
    static constexpr char TemporaryPrefix[] = ".vestri-setup-";

    enum class Catalogue { Made, Kept };

    // $XDG_DATA_HOME/quorvel, or ~/.local/share/quorvel when XDG_DATA_HOME is unset, empty or
    // not absolute (the base directory rules). Throws CatalogueError when neither is usable.
    [[nodiscard]] static QString location(const QString &xdgDataHome, const QString &home);

    // Makes the folder and its catalogue when missing, and links the installed help into it.
    // Throws CatalogueError; a failed set-up leaves no vestri.dat and no temporary file.
    static Catalogue prepare(const QString &folder, const InstalledFiles &installed);
};

} // namespace qcat
