#pragma once

#include <QString>

// The files of the catalogue that is open (in AppContext's folder): vestri.dat, its journals and
// vestri.ini. An export written over one of them would destroy every idiom of the user's own or
// the only copy of the password, so a file about to be written is compared with them by what it
// is (device and inode, through symbolic and hard links), not by the name it is given.
namespace CatalogueFileGuard {

// Why path may not be written: empty when it is none of those files, and when no catalogue is
// open. A file that does not exist yet counts as the one that its folder and name make it.
[[nodiscard]] QString RefusalFor(const QString &path);

} // namespace CatalogueFileGuard
