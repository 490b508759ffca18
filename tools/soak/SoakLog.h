#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What one soak worker did, one line per event, tab-separated:
//   id <ItemID>                                          an ID drawn from the counter
//   save <add|change|delete> <ItemID> <value> ok         a save that reported success
//   save <add|change|delete> <ItemID> <value> failed <why>
//   searches <count>                                     searches run, said at the end
// <value> is the description the save gave the idiom (empty for a deletion).
namespace SoakLog {

struct Save
{
    QString kind;
    int itemID = 0;
    QString value;
    bool ok = false;
    QString why;
};

struct WorkerLog
{
    QList<int> drawnIDs;
    QList<Save> saves;
    int searches = 0;
    QStringList unreadable; // lines that fit none of the forms
};

[[nodiscard]] QString idLine(int itemID);
[[nodiscard]] QString saveLine(const Save &save);
[[nodiscard]] QString searchesLine(int count);
[[nodiscard]] WorkerLog parse(const QString &text);

// The worker's idioms as its saves that reported success leave them: ItemID -> description.
[[nodiscard]] QMap<int, QString> replay(const WorkerLog &log);

// The name a worker gives its idiom, so that each worker's idioms can be told apart in the file.
[[nodiscard]] QString idiomName(int worker, int itemID);
[[nodiscard]] QString namePrefix(int worker);

} // namespace SoakLog
