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

// Everything a catalogue file holds: the category tree, the idioms and the next free idiom ID.
struct Catalogue
{
    QList<CatalogueCategory> categories;
    QList<CatalogueIdiom> idioms;
    int nextId = 1;
};

} // namespace qcat
