/*
 * Tests TWordList, the user's own list of idioms, on a fresh basic.tsv catalogue that init builds
 * before each test and that has no WordList table. list() makes a TWordList on the application's
 * connection, names() takes the idiom names from entries, and tableRows() counts the raw rows
 * through the catalogue. The tests cover reading with no table, the table made by the first Add,
 * repeated adds, the two list orders, the texts an entry carries, rows of other logins, rows that
 * no catalogue idiom matches, and a connection that cannot be read.
 */
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/DBAWordList.h"
#include "platform/db/Connection.h"
#include "tests/data/ServiceCatalogue.h"

#include <QTest>

// The word list on a catalogue built from basic.tsv (a builder that makes no WordList table), on
// the file and, in the _server run, on a server.
class tst_DBAWordList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_catalogue = std::make_unique<ServiceCatalogue>();
        QVERIFY(m_catalogue->buildFixture(QStringLiteral("basic.tsv")));
    }
    void cleanup() { m_catalogue.reset(); }

    void withoutTheTableTheListIsEmptyAndNothingIsMade();
    void firstAddMakesTheTable();
    void addContainsRemove();
    void ordersOfTheList();
    void entriesCarryTheirTexts();
    void otherLoginsKeepTheirOwnLists();
    void anIdiomKeptByNameComesLastAndIsRemovedByName();
    void aCatalogueThatCannotBeReadIsNoEmptyList();

private:
    // Returns a new TWordList on each call; all of them use the one application connection.
    static TWordList list() { return TWordList(AppContext->Connection->ADOConnection); }
    static QStringList names(const QList<WordListEntry> &entries)
    {
        QStringList out;
        for (const WordListEntry &entry : entries)
            out << entry.itemName;
        return out;
    }
    QString tableRows() const
    {
        // Returns the count as text, so the tests compare it with strings such as "1".
        return m_catalogue->value(QStringLiteral("select count(*) from WordList"));
    }

    std::unique_ptr<ServiceCatalogue> m_catalogue;
};

void tst_DBAWordList::withoutTheTableTheListIsEmptyAndNothingIsMade()
{
    TWordList words = list();
    // With no table the result is still engaged: an empty list, not a failure.
    const std::optional<QList<WordListEntry>> entries = words.Entries();
    QVERIFY(entries);
    QVERIFY(entries->isEmpty());
    QCOMPARE(words.Contains(1), std::optional<bool>(false));
    // Remove and Clear succeed when there is no table, and they must not create one.
    QVERIFY(words.Remove(1));
    QVERIFY(words.Clear());
    // exec gives -1 because the statement fails, so the table still does not exist.
    QCOMPARE(m_catalogue->exec(QStringLiteral("select count(*) from WordList")), -1);
}

void tst_DBAWordList::firstAddMakesTheTable()
{
    TWordList words = list();
    QVERIFY(words.Add(1, QStringLiteral("一心一意")));
    // The first Add makes the table and writes the row into it.
    QCOMPARE(tableRows(), QStringLiteral("1"));
    QCOMPARE(words.Contains(1), std::optional<bool>(true));
}

void tst_DBAWordList::addContainsRemove()
{
    TWordList words = list();
    QVERIFY(words.Add(1, QStringLiteral("一心一意")));
    // Adding an idiom that is already in the list returns true, and the count stays at two.
    QVERIFY(words.Add(1, QStringLiteral("一心一意"))); // already there: nothing changes
    QVERIFY(words.Add(4, QStringLiteral("绿水青山")));
    QCOMPARE(tableRows(), QStringLiteral("2"));
    QVERIFY(words.Remove(1));
    QCOMPARE(words.Contains(1), std::optional<bool>(false));
    QCOMPARE(words.Contains(4), std::optional<bool>(true));
    QVERIFY(words.Clear());
    // Clear removes the rows but not the table, so the count is 0 and not -1.
    QCOMPARE(tableRows(), QStringLiteral("0"));
}

void tst_DBAWordList::ordersOfTheList()
{
    TWordList words = list();
    const QList<std::pair<int, QString>> added = {{4, QStringLiteral("绿水青山")},
                                                  {1, QStringLiteral("一心一意")},
                                                  {5, QStringLiteral("高山流水")}};
    for (const auto &[id, name] : added)
        QVERIFY(words.Add(id, name));
    QVERIFY(words.Remove(4));
    // Removing and adding again moves the idiom to the end of the Added order.
    QVERIFY(words.Add(4, QStringLiteral("绿水青山"))); // added again: last
    QCOMPARE(names(*words.Entries(TWordList::Order::Added)),
             QStringList({"一心一意", "高山流水", "绿水青山"}));
    // Pinyin order sorts gao, lv, yi, which differs from the Added order above.
    QCOMPARE(names(*words.Entries(TWordList::Order::Pinyin)),
             QStringList({"高山流水", "绿水青山", "一心一意"}));
}

void tst_DBAWordList::entriesCarryTheirTexts()
{
    TWordList words = list();
    QVERIFY(words.Add(1, QStringLiteral("一心一意")));
    const QList<WordListEntry> entries = *words.Entries();
    QCOMPARE(entries.size(), 1);
    const WordListEntry &entry = entries.first();
    QCOMPARE(entry.itemId, std::optional<int>(1));
    QCOMPARE(entry.itemPY, QStringLiteral("yi xin yi yi"));
    // basic.tsv has no tone-marked reading, so reading holds the same text as itemPY.
    QCOMPARE(entry.reading, QStringLiteral("yi xin yi yi")); // no tone-marked reading kept
    QCOMPARE(entry.description,
             QStringLiteral("形容做事专心，没有别的念头。\nwholeheartedly; heart and soul"));
    QCOMPARE(entry.category, QStringLiteral("数目类 - 一"));
    QCOMPARE(entry.example, QStringLiteral("他一心一意地工作。"));
}

// On a file every row is the one user's; on a server a row belongs to its login. A row of
// another login is neither listed nor cleared.
void tst_DBAWordList::otherLoginsKeepTheirOwnLists()
{
    TWordList words = list();
    QVERIFY(words.Add(1, QStringLiteral("一心一意")));
    // A raw row for another login, written straight to the table and not through TWordList.
    QCOMPARE(m_catalogue->exec(QStringLiteral("insert into WordList (UserName, ItemID, ItemName, "
                                              "AddedOrder) values ('somebody else', 4, "
                                              "'绿水青山', 1)")),
             1);
    QCOMPARE(names(*words.Entries()), QStringList({"一心一意"}));
    QCOMPARE(words.Contains(4), std::optional<bool>(false));
    QVERIFY(words.Clear());
    // Clear leaves the other login's row, so one row remains.
    QCOMPARE(tableRows(), QStringLiteral("1"));
}

void tst_DBAWordList::anIdiomKeptByNameComesLastAndIsRemovedByName()
{
    TWordList words = list();
    QVERIFY(words.Add(5, QStringLiteral("高山流水")));
    const QString login = AppContext->Connection->ADOConnection->Login();
    // A row whose ItemID is null, so it can be matched only by its name.
    QCOMPARE(m_catalogue->exec(QStringLiteral("insert into WordList (UserName, ItemID, ItemName, "
                                              "AddedOrder) values ('%1', null, '不复存在', 0)")
                                   .arg(login)),
             1);
    // An idiom of the user's own deleted after it was added: its row keeps the old ID.
    QCOMPARE(m_catalogue->exec(QStringLiteral("insert into WordList (UserName, ItemID, ItemName, "
                                              "AddedOrder) values ('%1', 999, '已经删除', 5)")
                                   .arg(login)),
             1);
    const QList<WordListEntry> entries = *words.Entries(TWordList::Order::Pinyin);
    // Rows that match no catalogue idiom come after the catalogue idioms, even in Pinyin order.
    QCOMPARE(names(entries), QStringList({"高山流水", "不复存在", "已经删除"}));
    QVERIFY(!entries.at(1).InCatalogue());
    QVERIFY(!entries.at(2).InCatalogue());
    // An entry that is not in the catalogue has no catalogue texts, so its description is empty.
    QVERIFY(entries.at(1).description.isEmpty());
    // Removing by entry must also work for rows whose ID is null or matches no idiom.
    QVERIFY(words.Remove(entries.at(1)));
    QVERIFY(words.Remove(entries.at(2)));
    QCOMPARE(names(*words.Entries()), QStringList({"高山流水"}));
}

void tst_DBAWordList::aCatalogueThatCannotBeReadIsNoEmptyList()
{
    TWordList words = list();
    QVERIFY(words.Add(1, QStringLiteral("一心一意")));
    AppContext->Connection->ADOConnection->close();
    // A read on the closed connection gives nullopt, not an empty list.
    QVERIFY(!words.Entries());
    // Contains is also disengaged here, not false; an engaged false would fail this check.
    QVERIFY(!words.Contains(1));
    QVERIFY(!words.Add(4, QStringLiteral("绿水青山")));
    AppContext->Connection->Open();
    // After reopening, the earlier row is still there and the failed Add wrote nothing.
    QCOMPARE(names(*words.Entries()), QStringList({"一心一意"}));
}

QTEST_GUILESS_MAIN(tst_DBAWordList)
#include "tst_DBAWordList.moc"
