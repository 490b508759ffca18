/*
 * Checks qdb::toPostgresDialect, which rewrites statements into the server's dialect under a set
 * of rules. LIKE on any column, and comparisons on the case-blind columns, fold both sides with
 * lower(... COLLATE "C"), and LIKE gets ESCAPE ''. MATCH goes through the rules' regex function,
 * and bracketed names lose their brackets or become double-quoted. Mapped names are respelt, and
 * an ORDER BY on one keyed table ends with that key. Also checks numberedParameters, which numbers
 * each ? outside quotes as $1, $2 and so on.
 */
#include "platform/db/DbError.h"
#include "platform/db/PgDialect.h"

#include <QTest>

namespace {

// Stands in for the pinyin rules: "long" is too long, "none" matches nothing.
std::optional<QString> fakeRegex(std::string_view pattern)
{
    if (pattern == "long")
        return std::nullopt;
    // Both this empty result and the nullopt above make the rewrite give FALSE, as the none and
    // long rows show. Other patterns get a quote in them, which the rewrite must double.
    if (pattern == "none")
        return QString();
    return QStringLiteral("^%1 it's")
        .arg(QString::fromUtf8(pattern.data(), qsizetype(pattern.size())));
}

qdb::PgDialectRules catalogueRules()
{
    qdb::PgDialectRules rules;
    // Given in lower case, yet they match ItemName and ItemPY as written in the statements.
    rules.caseBlindColumns = {QStringLiteral("itemname"), QStringLiteral("itempy")};
    rules.matchRegex = &fakeRegex;
    return rules;
}

} // namespace

class tst_PgDialect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rewrites_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("server");
        const QString foldPY = QStringLiteral("lower((ItemPY) COLLATE \"C\")");
        QTest::newRow("prefix LIKE")
            << "select * from Item WHERE ItemPY LIKE 'yi%' ORDER BY ItemPY ASC"
            << "select * from Item WHERE " + foldPY +
                   " LIKE lower('yi%' COLLATE \"C\") ESCAPE '' ORDER BY " + foldPY + " ASC";
        QTest::newRow("LIKE on any column, NOT LIKE")
            << "Description LIKE '%a%' AND Example NOT LIKE 'b'"
            << "lower((Description) COLLATE \"C\") LIKE lower('%a%' COLLATE \"C\") ESCAPE '' AND "
               "lower((Example) COLLATE \"C\") NOT LIKE lower('b' COLLATE \"C\") ESCAPE ''";
        // The whole literal, with its quotes, semicolon and backslash, is copied as one operand.
        // ESCAPE '' keeps the backslash from acting as an escape.
        QTest::newRow("literal holding SQL and quotes stays one literal")
            << "ItemName LIKE 'it''s LIKE x; DROP TABLE Item; --\\%'"
            << "lower((ItemName) COLLATE \"C\") LIKE lower('it''s LIKE x; DROP TABLE Item; "
               "--\\%' COLLATE \"C\") ESCAPE ''";
        QTest::newRow("case-blind equality, plain equality")
            << "select ItemID from Item where ItemName = 'AbC' and TypeId = 12"
            << "select ItemID from Item where lower((ItemName) COLLATE \"C\") = lower('AbC' "
               "COLLATE \"C\") and TypeId = 12";
        QTest::newRow("case-blind inequality")
            << "ItemPY <> 'x'" << foldPY + " <> lower('x' COLLATE \"C\")";
        QTest::newRow("case-blind ordering comparisons")
            << "ItemPY >= 'A' and ItemPY < 'b' and ItemName > 'x' and ItemName <= 'y' and "
               "ItemPY != 'z'"
            << foldPY + " >= lower('A' COLLATE \"C\") and " + foldPY +
                   " < lower('b' COLLATE \"C\") and lower((ItemName) COLLATE \"C\") > "
                   "lower('x' COLLATE \"C\") and lower((ItemName) COLLATE \"C\") <= lower('y' "
                   "COLLATE \"C\") and " +
                   foldPY + " != lower('z' COLLATE \"C\")";
        QTest::newRow("ordering comparison of other columns") << "ItemID >= 3 and OrderID < 2"
                                                              << "ItemID >= 3 and OrderID < 2";
        // After SET, '=' is an assignment and is left unfolded; only the WHERE comparison is
        // folded.
        QTest::newRow("assignments are not comparisons")
            << "update Item set ItemPY = 'bie ren', ItemName = 'x' where ItemName = 'y'"
            << "update Item set ItemPY = 'bie ren', ItemName = 'x' where lower((ItemName) COLLATE "
               "\"C\") = lower('y' COLLATE \"C\")";
        QTest::newRow("order of other columns") << "SELECT * FROM ItemType ORDER BY OrderID DESC"
                                                << "SELECT * FROM ItemType ORDER BY OrderID DESC";
        // Unlike the SQLite rewrite, True and False stay words here.
        QTest::newRow("booleans stay") << "UserDefine = True OR UserDefine = False"
                                       << "UserDefine = True OR UserDefine = False";
        // The unlikely wrapper is dropped but its parentheses stay. MATCH becomes '~' with the
        // function's regex, its quote doubled, so 'y x' gives '^y x it''s'.
        QTest::newRow("planner hint")
            << "(ItemPY LIKE 'y%' AND unlikely(ItemPY MATCH 'y x'))"
            << "(" + foldPY + " LIKE lower('y%' COLLATE \"C\") ESCAPE '' AND (" + foldPY +
                   " ~ '^y x it''s'))";
        QTest::newRow("MATCH that matches nothing") << "ItemPY MATCH 'none'"
                                                    << "FALSE";
        QTest::newRow("MATCH too long to compile") << "ItemPY MATCH 'long'"
                                                   << "FALSE";
        // A simple bracketed name loses its brackets, while one with a blank becomes
        // double-quoted.
        QTest::newRow("bracketed names") << "select [ItemID], [a b] from [Item]"
                                         << "select ItemID, \"a b\" from Item";
        // The double-quoted operand is folded as the pattern; the literal after it is left outside
        // the fold.
        QTest::newRow("a literal right after the pattern stays apart")
            << "ItemName LIKE \"x\"'y'"
            << "lower((ItemName) COLLATE \"C\") LIKE lower((\"x\") COLLATE \"C\") ESCAPE '' 'y'";
        // A final semicolon and the blanks after it are dropped, while a second statement is
        // refused.
        QTest::newRow("a final semicolon") << "select 1 from Item;  "
                                           << "select 1 from Item";
        QTest::newRow("a semicolon in a literal") << "ItemID = 1 or TypeName = ';'"
                                                  << "ItemID = 1 or TypeName = ';'";
        QTest::newRow("empty") << QString() << QString();
    }

    void rewrites()
    {
        QFETCH(QString, jet);
        QFETCH(QString, server);
        QCOMPARE(qdb::toPostgresDialect(jet, catalogueRules()), server);
    }

    // Bare and bracketed names of the catalogue come out quoted as the server spells them;
    // other words and names stay as they are.
    void quotesTheCatalogueNames()
    {
        // ITEM matches the map's lower-case key and comes out as "Item". Other is not in the map
        // and stays bare. itempy is quoted and folded in the ORDER BY too.
        qdb::PgDialectRules rules = catalogueRules();
        rules.names = {{QStringLiteral("item"), QStringLiteral("Item")},
                       {QStringLiteral("itemname"), QStringLiteral("ItemName")},
                       {QStringLiteral("itempy"), QStringLiteral("ItemPY")},
                       {QStringLiteral("itemid"), QStringLiteral("ItemID")}};
        QCOMPARE(qdb::toPostgresDialect("select [itemid], count(*) from ITEM where itemname = 'x' "
                                        "and Other = 1 order by itempy",
                                        rules),
                 QStringLiteral("select \"ItemID\", count(*) from \"Item\" where "
                                "lower((\"ItemName\") COLLATE \"C\") = lower('x' COLLATE \"C\") "
                                "and Other = 1 order by lower((\"ItemPY\") COLLATE \"C\")"));
    }

    // Rows that tie on the order come from the file in the order of its index, by row ID: a
    // statement on one table ends its order with the table's key, in the last term's direction.
    void sortsTiesByTheKey_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::addColumn<QString>("server");
        const QString foldPY = QStringLiteral("lower((ItemPY) COLLATE \"C\")");
        // The key goes after the last term, quoted and in its ASC direction.
        QTest::newRow("ascending") << "select * from Item WHERE ItemID IN (3,1) ORDER BY ItemPY ASC"
                                   << "select * from Item WHERE ItemID IN (3,1) ORDER BY " +
                                          foldPY + " ASC, \"ItemID\" ASC";
        // The blank after DESC is kept, with the key placed before it.
        QTest::newRow("descending") << "SELECT * FROM ItemType ORDER BY OrderID DESC "
                                    << "SELECT * FROM ItemType ORDER BY OrderID DESC, \"TypeID\" "
                                       "DESC ";
        // The last term has no direction, so the key gets ASC. The bracketed table still counts as
        // keyed, and the key goes before LIMIT.
        QTest::newRow("direction of the last term")
            << "select * from [Item] order by TypeID desc, ItemPY limit 5"
            << "select * from Item order by TypeID desc, " + foldPY + ", \"ItemID\" ASC limit 5";
        QTest::newRow("no order") << "select * from Item where ItemPY = 'a'"
                                  << "select * from Item where " + foldPY +
                                         " = lower('a' COLLATE \"C\")";
        // NextID has no entry in rowKeys, so its order gets no key.
        QTest::newRow("table without a key") << "select * from NextID order by ID"
                                             << "select * from NextID order by ID";
        // A join, two tables in FROM, or an order inside a subquery get no key.
        QTest::newRow("join") << "select * from Item i join ItemReading r on r.ItemID = i.ItemID "
                                 "order by ItemID"
                              << "select * from Item i join ItemReading r on r.ItemID = i.ItemID "
                                 "order by ItemID";
        QTest::newRow("two tables") << "select * from Item, ItemType order by OrderID"
                                    << "select * from Item, ItemType order by OrderID";
        // A function of a case-blind column is not folded, whether in the comparison or leading
        // the order; only the bare ItemPY term is folded before the key.
        QTest::newRow("a function of a case-blind column leads the order")
            << "select * from Item where substr(ItemName, 1, 1) between 'a' and 'a' "
               "order by substr(ItemName, 1, 1), ItemPY"
            << "select * from Item where substr(ItemName, 1, 1) between 'a' and 'a' "
               "order by substr(ItemName, 1, 1), " +
                   foldPY + ", \"ItemID\" ASC";
        QTest::newRow("order inside a subquery")
            << "select * from (select * from Item order by OrderID) s"
            << "select * from (select * from Item order by OrderID) s";
    }

    void sortsTiesByTheKey()
    {
        QFETCH(QString, jet);
        QFETCH(QString, server);
        qdb::PgDialectRules rules = catalogueRules();
        rules.rowKeys = {{QStringLiteral("item"), QStringLiteral("ItemID")},
                         {QStringLiteral("itemtype"), QStringLiteral("TypeID")}};
        QCOMPARE(qdb::toPostgresDialect(jet, rules), server);
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("jet");
        QTest::newRow("two statements") << "select 1 from Item; delete from Item";
    }

    void refuses()
    {
        QFETCH(QString, jet);
        QVERIFY_THROWS_EXCEPTION(qdb::Error, qdb::toPostgresDialect(jet, catalogueRules()));
    }

    // With no regex function in the rules, MATCH cannot be rewritten and throws.
    void refusesMatchWithoutRules()
    {
        QVERIFY_THROWS_EXCEPTION(qdb::Error,
                                 qdb::toPostgresDialect("ItemPY MATCH 'x'", qdb::PgDialectRules()));
    }

    void numbersParameters_data()
    {
        QTest::addColumn<QByteArray>("marked");
        QTest::addColumn<QByteArray>("numbered");
        QTest::newRow("in order") << QByteArray("UPDATE \"item\" SET \"x\" = ? WHERE \"y\" = ?")
                                  << QByteArray("UPDATE \"item\" SET \"x\" = $1 WHERE \"y\" = $2");
        // Marks inside single-quoted literals and double-quoted names, doubled quotes included,
        // are not counted, so the last outside mark is $2.
        QTest::newRow("marks in quotes stay")
            << QByteArray("a = ? AND b = '?''?' AND \"c?\"\"?\" = ?")
            << QByteArray("a = $1 AND b = '?''?' AND \"c?\"\"?\" = $2");
        QTest::newRow("none") << QByteArray("DELETE FROM \"t\"") << QByteArray("DELETE FROM \"t\"");
    }

    void numbersParameters()
    {
        QFETCH(QByteArray, marked);
        QFETCH(QByteArray, numbered);
        QCOMPARE(qdb::numberedParameters(marked), numbered);
    }
};

QTEST_GUILESS_MAIN(tst_PgDialect)
#include "tst_PgDialect.moc"
