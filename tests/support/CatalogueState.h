#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace qdb {
class Connection;
}

// What a catalogue file holds, read through a connection as any other program would see it, for
// the tests that check what survives a fault, a kill or a second process.
namespace CatalogueState {

// The lines of PRAGMA integrity_check ("ok" alone for a sound file); the error when it cannot run.
[[nodiscard]] QStringList integrityCheck(qdb::Connection &connection);

// The user's idioms: ItemID -> "ItemName|ItemPY|TypeID|Description|Example|reading", the
// reading empty when the catalogue keeps none for the idiom.
[[nodiscard]] QMap<int, QString> userIdioms(qdb::Connection &connection);

// The ID counter, -1 when it cannot be read; and the largest ItemID, 0 without idioms.
[[nodiscard]] int counter(qdb::Connection &connection);
[[nodiscard]] int largestItemID(qdb::Connection &connection);

// A connection of its own on dir/vestri.dat, keyed with the password of dir/vestri.ini; throws
// qdb::Error when it does not open.
void open(qdb::Connection &connection, const QString &dir);

} // namespace CatalogueState
