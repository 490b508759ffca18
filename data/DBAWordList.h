#pragma once

#include "core/EntryText.h"

#include <QList>
#include <QString>
#include <optional>

namespace qdb {
class Connection;
} // namespace qdb

// One idiom of the word list, with the texts of its entry as the catalogue holds them now.
struct WordListEntry
{
    // None when the catalogue no longer holds the idiom (an upgrade dropped it): the entry is
    // kept by its name alone.
    std::optional<int> itemId;
    QString itemName;
    QString itemPY;  // the toneless search key; empty when the idiom is gone
    QString reading; // as the entry shows it: the tone-marked reading, else ItemPY
    QString description;
    QString category; // the category's full name
    QString example;

    [[nodiscard]] bool InCatalogue() const { return itemId.has_value(); }
    [[nodiscard]] EntryText::Fields Fields() const
    {
        return {itemName, reading, description, category, example};
    }
};

// The user's word list (生词本): a table of its own in the catalogue, WordList, one row per idiom
// and login (a file has one user and an empty login; on a server each login keeps its own list).
// On a file the table is made by the first Add, so that a catalogue made by another tool stays
// as it was until the user keeps a word; a catalogue without it has an empty list. On a server
// the loader makes it with the catalogue, each login's rows kept apart by the server
// (schema-server.sql). A row keeps the idiom's
// name beside its ItemID, so that an upgrade that moves the IDs can find the idiom again.
class TWordList
{
public:
    enum class Order { Added, Pinyin };

    static const QString TableName;
    // The statement that makes the table: the same on every engine, and for the builder.
    static const QString CreateTableSql;

    explicit TWordList(qdb::Connection *connection);

    // Whether the idiom is in the list; nothing when the catalogue cannot be read.
    [[nodiscard]] std::optional<bool> Contains(int ItemID);
    // Adds the idiom at the end of the list (nothing happens when it is there already). False
    // when the catalogue refused; nothing is changed then.
    [[nodiscard]] bool Add(int ItemID, const QString &ItemName);
    // Takes the entry out of the list; one whose idiom the catalogue no longer holds (an upgrade
    // dropped it, or the user deleted an idiom of their own) is found by its name.
    [[nodiscard]] bool Remove(const WordListEntry &entry);
    [[nodiscard]] bool Remove(int ItemID);
    // Empties the user's list; other logins' lists stay.
    [[nodiscard]] bool Clear();
    // The list in the order asked for; nothing when the catalogue cannot be read. Idioms no
    // longer in the catalogue come last in pinyin order.
    [[nodiscard]] std::optional<QList<WordListEntry>> Entries(Order order = Order::Added);

private:
    [[nodiscard]] QString LoginLiteral() const;
    [[nodiscard]] bool TableExists();
    [[nodiscard]] bool Execute(const QString &sql);
    [[nodiscard]] bool ReadRows(bool withReadings, QList<WordListEntry> &entries);

    qdb::Connection *m_connection;
};
