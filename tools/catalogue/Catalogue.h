#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qcat {

// One row of ItemType.
struct CatalogueCategory
{
    int typeId = 0;
    int superId = 0;
    QString typeName;
    int orderId = 0;
    std::optional<QString> fullName;
};

// One row of Item.
struct CatalogueIdiom
{
    int itemId = 0;
    int typeId = 0;
    QString itemName;
    QString itemPY;
    bool userDefine = false;
    std::optional<QString> description;
    std::optional<QString> example;
    // The pinyin with tone marks as the entry shows it ("yī xīn yī yì"); kept beside the row,
    // in ItemReading, since ItemPY is the toneless search key.
    std::optional<QString> reading;
};

// One row of the user's word list (WordList): the idiom by ID and by name, so that it can be
// found again when an upgrade moves the IDs; no ID once the catalogue no longer holds it.
struct WordListRow
{
    QString userName; // the login on a server, empty on a file
    std::optional<int> itemId;
    QString itemName;
    int addedOrder = 0;
};

// Everything a catalogue file holds: the category tree, the idioms and the next free idiom ID.
struct Catalogue
{
    QList<CatalogueCategory> categories;
    QList<CatalogueIdiom> idioms;
    int nextId = 1;
    // Only a catalogue that had a word list gets the table.
    QList<WordListRow> wordList;
};

} // namespace qcat
