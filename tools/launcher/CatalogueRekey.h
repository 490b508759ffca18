#pragma once

#include <QByteArray>
#include <QString>

namespace qcat {

// Changes the key of a catalogue file in place (SQLCipher's rekey): every page is written again
// under the new key, and the write-ahead log is folded back into the file before it is closed,
// so the file alone is the whole catalogue.
class CatalogueRekey
{
public:
    // Throws CatalogueError when the old key does not open the file or the rekey fails.
    static void rekey(const QString &path, const QByteArray &oldKey, const QByteArray &newKey);
};

} // namespace qcat
