#pragma once

#include "data/CmnDBAccess.h"

#include <QMap>

class TParameters;

// The one door through which the windows reach the catalogue. Keeps no state: every call makes
// its own access object on the application's connection, runs one statement and releases it.
class TVestriSys
{
public:
    [[nodiscard]] ResultSetPtr GetItemTypes(const TParameters *Conditions = nullptr);
    [[nodiscard]] ResultSetPtr GetItems(const TParameters *Conditions = nullptr);
    // The category's full name; empty when it has none, when no category has the ID, or when
    // the catalogue cannot be read.
    [[nodiscard]] QString GetTypeFullName(int TypeID);
    // The ItemID of the idiom of exactly that name, -1 when there is none, LookupFailed when the
    // catalogue cannot be read (so that a failed look-up never passes for "no such name").
    [[nodiscard]] int FindItemID(const QString &ItemName);
    // True unless the apply could not run at all; a refused change is not reported here.
    bool ApplyUpdates(qdb::ResultSet *ResultSet);
    // The same, together with tone-marked readings (ItemID -> reading; an empty one removes
    // the idiom's reading), in one transaction: all are stored or none, and a refused change
    // rolls the readings back too. A catalogue without readings stores the changes alone.
    bool ApplyUpdates(qdb::ResultSet *ResultSet, const QMap<int, QString> &Readings);

    // Whether the catalogue keeps tone-marked readings (a catalogue made by another tool may
    // have only the three tables).
    [[nodiscard]] bool HasReadings();

    // The pinyin to show for an idiom: its tone-marked reading when the catalogue keeps one
    // that still reads ItemPY, otherwise ItemPY itself.
    [[nodiscard]] QString GetItemReading(int ItemID, const QString &ItemPY);

    // Some idioms that hold the character, with their tone-marked readings (name, reading):
    // what the catalogue knows of how the character is read. Empty when the catalogue keeps no
    // readings or cannot be read.
    [[nodiscard]] QList<std::pair<QString, QString>>
    GetReadingsOfCharacter(const QString &Character);

    static constexpr int LookupFailed = -2;
};
