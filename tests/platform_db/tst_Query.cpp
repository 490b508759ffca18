/*
 * Checks the query layer on a SQLite catalogue of 250 generated idioms, built once in initTestCase
 * and shared by every test. The catalogue is not rebuilt, so what one test writes stays for the
 * tests after it. The tests cover the plans SQLite picks for the program's list statements and how
 * Query finds the table after FROM. They also cover how a cursor holds a reader of the engine and
 * hands it back, ExecSQL's row count and its error, and a partly read result set that must not
 * hold up other statements. sqliteEngine reaches the engine's writer and its count of idle
 * readers.
 */
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteEngine.h"
#include "platform/db/StoredRow.h"
#include "tests/platform_db/OpenCatalogue.h"
#include "tests/platform_db/Statements.h"
#include "tests/support/TestCatalogue.h"

#include <QTest>

class tst_Query : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void statementsTakeTheirOrderFromAnIndex_data();
    void statementsTakeTheirOrderFromAnIndex();
    void unfilteredListsNeedNoSorting_data();
    void unfilteredListsNeedNoSorting();
    void tableAfterFrom_data();
    void tableAfterFrom();
    void cursorKeepsItsReaderUntilTheLastRow();
    void execSqlGivesTheRowsChanged();
    void partlyReadCursorFreezesNothing();

private:
    std::shared_ptr<qdb::SqliteEngine> sqliteEngine()
    {
        // Casts the connection's engine to the SQLite engine, whose writer() and idleReaders() the
        // tests use.
        return std::dynamic_pointer_cast<qdb::SqliteEngine>(m_catalogue.connection().engine());
    }

    OpenCatalogue m_catalogue;
};

void tst_Query::initTestCase()
{
    // 250 rows is more than two packets of 100, so a set opened over every idiom is read only part
    // way at first.
    QVERIFY(m_catalogue.build(TestCatalogue::generated(250)));
}

// The lists of the program open at the cost of one packet: their order comes from an index, so
// nothing is sorted in a temporary B-tree before the first row, and no search reads the whole
// table when an index can answer it.
void tst_Query::statementsTakeTheirOrderFromAnIndex_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("uses");

    // The plan shows a range search on ItemPY for the prefix, and the rows come in index order.
    QTest::newRow("pinyin search: filter and order from the ItemPY index")
        << "select * from Item WHERE ItemPY LIKE 'yi%' ORDER BY ItemPY ASC"
        << "USING INDEX Item_ItemPY (ItemPY>? AND ItemPY<?)";
    QTest::newRow("idioms of a category") << "select * from Item WHERE TypeID = 31 ORDER BY "
                                             "ItemPY ASC"
                                          << "USING INDEX Item_TypeID (TypeID=?)";
    QTest::newRow("the user's idioms")
        << "select * from Item WHERE UserDefine = True ORDER BY ItemPY ASC"
        << "USING INDEX Item_UserDefine (UserDefine=?)";
    // USING is left out of the expected text, so the match also holds if a word stands between it
    // and INDEX.
    QTest::newRow("name check") << "select ItemID from Item where ItemName = '一心一意'"
                                << "INDEX Item_ItemName (ItemName=?)";
    // TypeID is the table's integer primary key, so the lookup goes by rowid. The column name is
    // written with a different case, which SQLite accepts.
    QTest::newRow("full name of a category")
        << "SELECT * FROM ItemType WHERE TypeId = 11 ORDER BY OrderID DESC"
        << "USING INTEGER PRIMARY KEY (rowid=?)";
}

void tst_Query::statementsTakeTheirOrderFromAnIndex()
{
    QFETCH(QString, sql);
    QFETCH(QString, uses);
    // The plan's rows are joined with " | ", so one contains check covers all of them, and a
    // failure message prints the whole plan.
    const QString plan =
        Statements::queryPlan(sqliteEngine()->writer(), sql).join(QLatin1String(" | "));
    QVERIFY2(plan.contains(uses), qPrintable(plan));
    // SCAN would mean reading a whole table or index, and TEMP B-TREE a sort before the first row.
    QVERIFY2(!plan.contains(QLatin1String("SCAN")), qPrintable(plan));
    QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan));
}

// Lists without a condition read every row, in the order of an index.
void tst_Query::unfilteredListsNeedNoSorting_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("every idiom") << "select * from Item ORDER BY ItemPY ASC";
    QTest::newRow("every category") << "SELECT * FROM ItemType ORDER BY OrderID DESC";
}

void tst_Query::unfilteredListsNeedNoSorting()
{
    QFETCH(QString, sql);
    const QString plan =
        Statements::queryPlan(sqliteEngine()->writer(), sql).join(QLatin1String(" | "));
    // Every row is read here, so a scan is allowed; only a sort before the first row is ruled out.
    QVERIFY2(plan.contains(QLatin1String("USING INDEX")), qPrintable(plan));
    QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan));
}

void tst_Query::tableAfterFrom_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("table");
    QTest::newRow("idioms") << "select * from Item WHERE TypeID = 3 ORDER BY ItemPY ASC"
                            << "Item";
    QTest::newRow("categories") << "SELECT * FROM ItemType ORDER BY OrderID DESC"
                                << "ItemType";
    QTest::newRow("counter") << "select * from NextID"
                             << "NextID";
    // The first FROM outside the literal names Item.
    QTest::newRow("FROM inside a literal comes later")
        << "select ItemID from Item where ItemName = 'from x'"
        << "Item";
    QTest::newRow("new lines") << "select *\nfrom\n  Item"
                               << "Item";
    QTest::newRow("bracketed") << "select * from [Item]"
                               << "Item";
    // With no FROM, TableName is empty.
    QTest::newRow("no table") << "select 1"
                              << "";
}

void tst_Query::tableAfterFrom()
{
    QFETCH(QString, sql);
    QFETCH(QString, table);
    qdb::Query query(&m_catalogue.connection());
    // The statement text is changed in place through SQL(). TableName is then read from the text
    // alone, without opening the query.
    query.SQL().append(sql);
    QCOMPARE(query.TableName(), table);
}

void tst_Query::cursorKeepsItsReaderUntilTheLastRow()
{
    const std::shared_ptr<qdb::SqliteEngine> engine = sqliteEngine();
    qdb::Query query(&m_catalogue.connection());
    query.SQL().append(QStringLiteral("select * from Item ORDER BY ItemPY ASC"));
    query.Open();
    // Counted after Open, so the reader the cursor took is already out of the idle count.
    const int idle = engine->idleReaders();
    qdb::StoredRow row;
    QVERIFY(query.FetchRow(row));
    // Item has seven columns.
    QCOMPARE(row.size(), 7);
    QCOMPARE(row.value(0, qdb::ColumnKind::Integer), QVariant(1));
    // After the first row the cursor still holds its reader.
    QCOMPARE(engine->idleReaders(), idle);
    int count = 1;
    while (query.FetchRow(row))
        ++count;
    // All 250 rows are read from one cursor.
    QCOMPARE(count, 250);
    QCOMPARE(engine->idleReaders(), idle + 1); // handed back at the end
    // Past the end, FetchRow keeps returning false and hands back no second reader.
    QVERIFY(!query.FetchRow(row));

    // Opening again takes a reader, and Close returns it, so the count is as before.
    query.Open();
    QVERIFY(query.FetchRow(row));
    query.Close(); // handed back when closed part way
    QCOMPARE(engine->idleReaders(), idle + 1);
}

void tst_Query::execSqlGivesTheRowsChanged()
{
    qdb::Query query(&m_catalogue.connection());
    query.SQL().append(QStringLiteral("UPDATE Item SET Example = 'x' WHERE TypeID = 1 AND "
                                      "ItemID <= 3 AND UserDefine = False"));
    // The generated catalogue has three rows that meet all three conditions.
    QCOMPARE(query.ExecSQL(), 3);
    qdb::Query refused(&m_catalogue.connection());
    refused.SQL().append(QStringLiteral("UPDATE Nothing SET x = 1"));
    // A statement on a missing table raises qdb::Error rather than returning a count.
    QVERIFY_THROWS_EXCEPTION(qdb::Error, refused.ExecSQL());
}

// A result set read only part way keeps its own snapshot; the program's next query sees what
// was written meanwhile, and its writes go through.
void tst_Query::partlyReadCursorFreezesNothing()
{
    const auto partly = m_catalogue.open(QStringLiteral("select * from Item ORDER BY ItemPY ASC"));
    // Only the first packet is held; the rest of the statement's rows are still to be read.
    QCOMPARE(partly->HeldCount(), 100);

    // The insertion goes through while the partly read statement is open.
    QCOMPARE(m_catalogue.exec(QStringLiteral(
                 "INSERT INTO Item (ItemID, TypeID, ItemName, ItemPY, UserDefine) VALUES "
                 "(900, 1, '新', 'zzz', 1)")),
             1);
    QCOMPARE(m_catalogue.column(QStringLiteral("select * from Item WHERE ItemID = 900"),
                                QStringLiteral("ItemName")),
             QStringList({"新"}));

    const auto user = m_catalogue.open(QStringLiteral("select * from Item WHERE ItemID = 900"));
    user->Edit();
    user->SetFieldValue(QStringLiteral("ItemName"), QStringLiteral("新新"));
    // An apply through another result set also succeeds meanwhile.
    QCOMPARE(user->ApplyUpdates(0), 0);
    QCOMPARE(m_catalogue.column(QStringLiteral("select * from Item WHERE ItemID = 900"),
                                QStringLiteral("ItemName")),
             QStringList({"新新"}));

    // The partly read set goes on from the rows as they were when its statement ran.
    partly->Last();
    // 250 rows, not 251: row 900 was written after the statement ran.
    QCOMPARE(partly->HeldCount(), 250);
    QCOMPARE(partly->FieldValue(QStringLiteral("ItemID")).toInt(), 250);
    // Removes row 900, so the shared catalogue holds its 250 idioms again for the tests after this
    // one.
    QCOMPARE(m_catalogue.exec(QStringLiteral("DELETE FROM Item WHERE ItemID = 900")), 1);
}

QTEST_GUILESS_MAIN(tst_Query)
#include "tst_Query.moc"
