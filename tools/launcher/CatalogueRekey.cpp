/*
 * Re-keys a catalogue file in place, refusing an empty key. The old key is proven to open the file
 * before the rekey, and the new key after it; then the write-ahead log is truncated into the file
 * and the file is closed.
 */
#include "tools/launcher/CatalogueRekey.h"

#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/write/CatalogueDatabase.h"

namespace qcat {

void CatalogueRekey::rekey(const QString &path, const QByteArray &oldKey, const QByteArray &newKey)
{
    if (oldKey.isEmpty() || newKey.isEmpty())
        throw CatalogueError::inFile(path,
                                     QStringLiteral("an empty key would leave it unencrypted"));
    Database file(path);
    file.key(oldKey);
    file.proveKey(QStringLiteral("the template's key does not open it"));
    file.rekey(newKey);
    file.proveKey(QStringLiteral("the new key does not open it"));
    file.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    file.close();
}

} // namespace qcat
