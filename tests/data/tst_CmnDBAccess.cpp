/*
 * Tests TDBAccess, which runs one statement on the platform connection. OpenQuery hands out a
 * result set that keeps working after the access object, and even the application context, is
 * gone; ExecSQL gives the rows changed or -1. Failures give nothing rather than throwing, an
 * access object stays usable after one, and TableReads tells whether a table exists and can be
 * read. Each test builds a catalogue of 250 idioms, enough for a result set to need three packets
 * of 100.
 */
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/CmnDBAccess.h"
#include "platform/db/Connection.h"
#include "tests/data/ServiceCatalogue.h"

#include <QTest>

namespace {

// Reached through the global AppContext, so it is only valid while m_catalogue holds the catalogue
// open.
qdb::Connection *connection()
{
    return AppContext->Connection->ADOConnection;
}

// One category and 250 idioms. Names and ItemPY carry the ID padded to four digits, so ItemPY
// order is ItemID order; for example, id 7 gets 成语0007 and cheng yu 0007. IDs 241 to 250 are the
// ten user-defined idioms, and the counter is left at 251.
const QByteArray ManyIdioms = []() -> QByteArray {
    QByteArray tsv = "type\t1\t0\t测试\t1\t测试分类\n";
    for (int id = 1; id <= 250; ++id)
        tsv += QStringLiteral("item\t%1\t1\t成语%2\tcheng yu %2\t%3\t解释%1\t\\N\n")
                   .arg(id)
                   .arg(id, 4, 10, QLatin1Char('0'))
                   .arg(id > 240 ? 1 : 0)
                   .toUtf8();
    return tsv + "nextid\t251\n";
}();

} // namespace

class tst_CmnDBAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void openQueryHandsOutTheResultSet();
    void failedStatementGivesNothing_data();
    void failedStatementGivesNothing();
    void resultSetOutlivesItsAccessObject();
    void execSqlGivesRowsChangedOrMinusOne();
    void reusedAfterAFailureRunsOnlyTheNewStatement_data();
    void reusedAfterAFailureRunsOnlyTheNewStatement();
    void closedConnectionFailsSilently();
    void tableReadsOnlyWhenThereAndReadable();

private:
    std::unique_ptr<ServiceCatalogue> m_catalogue;
};

void tst_CmnDBAccess::init()
{
    m_catalogue = std::make_unique<ServiceCatalogue>();
    QVERIFY(m_catalogue->buildFromTsv(ManyIdioms));
}

void tst_CmnDBAccess::cleanup()
{
    m_catalogue.reset();
}

void tst_CmnDBAccess::openQueryHandsOutTheResultSet()
{
    TDBAccess access(connection());
    const ResultSetPtr set =
        access.OpenQuery(QStringLiteral("select * from Item ORDER BY ItemPY ASC"));
    QVERIFY(set);
    // A fresh set is browsing, holds only its first packet of 100 rows and stands on the first
    // row, which by ItemPY is ItemID 1.
    QCOMPARE(set->GetState(), qdb::ResultSet::State::Browse);
    QCOMPARE(set->PacketRecords(), 100);
    QCOMPARE(set->HeldCount(), 100);
    QVERIFY(set->Bof());
    QCOMPARE(set->FieldValue(QStringLiteral("ItemID")).toInt(), 1);
}

void tst_CmnDBAccess::failedStatementGivesNothing_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("syntax") << "select * form Item";
    QTest::newRow("no such table") << "select * from Idioms";
    QTest::newRow("no such column") << "select * from Item WHERE Meaning LIKE '%a%'";
    QTest::newRow("unbalanced quote") << "select * from Item WHERE ItemName = 'it's'";
    // OpenQuery refuses a statement that gives no rows, and the count of 250 checked below shows
    // the DELETE removed nothing.
    QTest::newRow("returns no rows") << "DELETE FROM Item";
    QTest::newRow("empty") << "";
}

void tst_CmnDBAccess::failedStatementGivesNothing()
{
    QFETCH(QString, sql);
    {
        TDBAccess access(connection());
        QVERIFY(!access.OpenQuery(sql));
    } // the access object releases its three parts (the sanitizer run checks for leaks)
    QCOMPARE(m_catalogue->value(QStringLiteral("select count(*) from Item")),
             QStringLiteral("250"));
}

void tst_CmnDBAccess::resultSetOutlivesItsAccessObject()
{
    ResultSetPtr set;
    {
        TDBAccess access(connection());
        set = access.OpenQuery(QStringLiteral("select * from Item ORDER BY ItemPY ASC"));
    }
    QVERIFY(set);
    // Further packets come through the query and provider it took over.
    int count = 0;
    for (set->First(); !set->Eof(); set->Next())
        ++count;
    QCOMPARE(count, 250);
    // 250 rows in packets of 100 are fetched as 100, 100 and 50, which makes three packets.
    QCOMPARE(set->FetchedPackets(), 3);
    // And so does the apply.
    set->Edit();
    set->SetFieldValue(QStringLiteral("ItemName"), QStringLiteral("最后"));
    set->First();
    set->Delete();
    QCOMPARE(set->ChangeCount(), 2);
    QCOMPARE(set->ApplyUpdates(0), 0);
    QCOMPARE(m_catalogue->value(QStringLiteral("select ItemName from Item WHERE ItemID = 250")),
             QStringLiteral("最后"));
    QCOMPARE(m_catalogue->value(QStringLiteral("select count(*) from Item")),
             QStringLiteral("249"));

    // Even the application context may go first: the platform connection stays.
    ResultSetPtr late;
    {
        TDBAccess access(connection());
        late = access.OpenQuery(QStringLiteral("select * from Item ORDER BY ItemPY ASC"));
    }
    // Releasing the catalogue releases AppContext. The set fetched only its first packet
    // beforehand, so Last can only reach row 250 through the connection the set took with it.
    m_catalogue.reset();
    QVERIFY(late);
    late->Last();
    QCOMPARE(late->FieldValue(QStringLiteral("ItemID")).toInt(), 250);
}

void tst_CmnDBAccess::execSqlGivesRowsChangedOrMinusOne()
{
    // UserDefine = True matches the ten idioms 241 to 250.
    QCOMPARE(TDBAccess(connection())
                 .ExecSQL(QStringLiteral("UPDATE Item SET Example = 'x' WHERE UserDefine = True")),
             10);
    QCOMPARE(TDBAccess(connection()).ExecSQL(QStringLiteral("DELETE FROM Item WHERE ItemID = -1")),
             0);
    // Statements that change no rows give 0, not the count of the last one that did.
    QCOMPARE(TDBAccess(connection())
                 .ExecSQL(QStringLiteral("UPDATE Item SET Example = 'x' WHERE UserDefine = True")),
             10);
    QCOMPARE(TDBAccess(connection()).ExecSQL(QStringLiteral("CREATE TABLE Scratch (x INTEGER)")),
             0);
    // A select changes no rows, so it gives 0 and not -1.
    QCOMPARE(TDBAccess(connection()).ExecSQL(QStringLiteral("select * from Item")), 0);
    QCOMPARE(TDBAccess(connection()).ExecSQL(QStringLiteral("DELETE FROM Idioms")), -1);
    QCOMPARE(TDBAccess(connection()).ExecSQL(QStringLiteral("UPDATE Item SET")), -1);
    // A unique key refused: -1, and nothing of the statement is left behind.
    QCOMPARE(TDBAccess(connection())
                 .ExecSQL(QStringLiteral("INSERT INTO Item (ItemID, TypeID, ItemName, ItemPY) "
                                         "VALUES (1, 1, 'a', 'a')")),
             -1);
    QCOMPARE(m_catalogue->value(QStringLiteral("select count(*) from Item WHERE Example = 'x'")),
             QStringLiteral("10"));
}

void tst_CmnDBAccess::reusedAfterAFailureRunsOnlyTheNewStatement_data()
{
    QTest::addColumn<QString>("failing");
    QTest::newRow("refused") << "select * from Idioms";
    // Runs, and fails on its first row: abs() of the smallest integer overflows.
    QTest::newRow("fails on its first row")
        << "select ItemID, abs(-9223372036854775807 - 1) from Item";
}

void tst_CmnDBAccess::reusedAfterAFailureRunsOnlyTheNewStatement()
{
    QFETCH(QString, failing);
    TDBAccess access(connection());
    // The failed statement must not stay with the access object. The next OpenQuery on the same
    // object reads NextID, and the next ExecSQL updates its one row.
    QVERIFY(!access.OpenQuery(failing));
    const ResultSetPtr set = access.OpenQuery(QStringLiteral("select * from NextID"));
    QVERIFY(set);
    QCOMPARE(set->FieldByName(QStringLiteral("ID")).AsInteger(), 251);

    TDBAccess exec(connection());
    QCOMPARE(exec.ExecSQL(QStringLiteral("UPDATE Nothing SET x = 1")), -1);
    QCOMPARE(exec.ExecSQL(QStringLiteral("UPDATE NextID SET ID = 300")), 1);
}

void tst_CmnDBAccess::closedConnectionFailsSilently()
{
    // Closing the connection beneath the data layer makes both calls fail quietly: a null set and
    // -1, with nothing thrown.
    connection()->close();
    QVERIFY(!TDBAccess(connection()).OpenQuery(QStringLiteral("select * from Item")));
    QCOMPARE(TDBAccess(connection()).ExecSQL(QStringLiteral("DELETE FROM Item")), -1);
}

// An optional table (a catalogue made by another tool may lack it) is told from one that is there,
// and a catalogue that no longer reads has no table at all.
void tst_CmnDBAccess::tableReadsOnlyWhenThereAndReadable()
{
    // Item reads; WordList is absent until created. Once the connection is closed, no table reads,
    // not even Item.
    QVERIFY(TDBAccess::TableReads(connection(), QStringLiteral("Item")));
    QVERIFY(!TDBAccess::TableReads(connection(), QStringLiteral("WordList")));
    QCOMPARE(TDBAccess(connection()).ExecSQL(QStringLiteral("CREATE TABLE WordList (x INTEGER)")),
             0);
    QVERIFY(TDBAccess::TableReads(connection(), QStringLiteral("WordList")));
    connection()->close();
    QVERIFY(!TDBAccess::TableReads(connection(), QStringLiteral("Item")));
}

QTEST_GUILESS_MAIN(tst_CmnDBAccess)
#include "tst_CmnDBAccess.moc"
