/*
 * Tests ResultSet on its own, mostly without writing to any table. The tests cover fetching in
 * packets of 100 rows as the cursor moves, the signals a grid listens to, navigation with its Bof
 * and Eof flags, and field access by name with the kinds of value it gives. They also cover
 * filters and Locate, and the editing states with the change log that Post, Cancel, Delete and
 * CancelUpdates keep, up to Close and Open again. Most tests read the basic fixture, built once in
 * initTestCase; no test here applies a change to it, so the shared table stays as it was. Tests
 * that need many rows build their own catalogue of generated idioms. The helpers position, move
 * and walk turn cursor moves and positions into the texts and lists that the data rows compare.
 */
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"
#include "platform/db/SqliteEngine.h"
#include "tests/platform_db/OpenCatalogue.h"
#include "tests/support/TestCatalogue.h"

#include <QSignalSpy>
#include <QTest>

using qdb::ResultSet;
using State = qdb::ResultSet::State;

namespace {

// The rows come in OrderID order, not TypeID order, which the navigation data relies on.
const QString TopCategories =
    QStringLiteral("SELECT * FROM ItemType WHERE SuperID = 0 ORDER BY OrderID DESC"); // 2, 1, 3
const QString AllCategories = QStringLiteral("SELECT * FROM ItemType ORDER BY TypeID ASC");
// In a generated catalogue, pinyin order is the same as ID order, so the rows come as IDs 1, 2, 3
// and so on.
const QString AllIdioms = QStringLiteral("select * from Item ORDER BY ItemPY ASC");

int currentId(const ResultSet &set, const QString &column = QStringLiteral("TypeID"))
{
    // TypeID is the default because most tests here read ItemType.
    return set.FieldValue(column).toInt();
}

// "<id> <flags>": the current row and the end flags, B for Bof and E for Eof, "-" for neither.
QString position(const ResultSet &set, const QString &column)
{
    // An empty set has both flags set, so it prints "BE".
    QString flags = QString(set.Bof() ? QStringLiteral("B") : QString()) +
                    QString(set.Eof() ? QStringLiteral("E") : QString());
    // IsEmpty is checked first, so an empty set prints "none" instead of reading a field.
    const QString id = set.IsEmpty() ? QStringLiteral("none") : set.FieldValue(column).toString();
    return id + QLatin1Char(' ') + (flags.isEmpty() ? QStringLiteral("-") : flags);
}

void move(ResultSet &set, const QString &step)
{
    // Any step that is not one of the four names goes to MoveBy as a number; a text that is not a
    // number gives MoveBy 0.
    if (step == QLatin1String("First"))
        set.First();
    else if (step == QLatin1String("Last"))
        set.Last();
    else if (step == QLatin1String("Next"))
        set.Next();
    else if (step == QLatin1String("Prior"))
        set.Prior();
    else
        set.MoveBy(step.toInt());
}

// Every value of a column over the visible rows, walked as the windows walk them.
QList<int> walk(ResultSet &set, const QString &column)
{
    QList<int> values;
    // walk starts with First and ends past the last row. It leaves the set at its end with Eof
    // set, and it fetches every packet on the way.
    for (set.First(); !set.Eof(); set.Next())
        values << currentId(set, column);
    return values;
}

QList<int> range(int first, int last)
{
    // Inclusive at both ends; first greater than last gives an empty list.
    QList<int> values;
    for (int i = first; i <= last; ++i)
        values << i;
    return values;
}

// 250 idioms in pinyin order = ID order, in three categories: IDs 1-150 alternate between
// categories 1 (odd) and 2 (even); 151-250 are all in category 3.
qcat::Catalogue threeCategories()
{
    qcat::Catalogue catalogue = TestCatalogue::generated(250);
    // Both new categories are top-level. Category 1 comes from the generated catalogue.
    catalogue.categories.append({2, 0, QStringLiteral("二"), 2, QStringLiteral("二类")});
    catalogue.categories.append({3, 0, QStringLiteral("三"), 3, QStringLiteral("三类")});
    for (qcat::CatalogueIdiom &idiom : catalogue.idioms)
        idiom.typeId = idiom.itemId > 150 ? 3 : (idiom.itemId % 2 ? 1 : 2);
    return catalogue;
}

} // namespace

class tst_ResultSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // fetching
    void fetchesInPacketsAsTheCursorMoves_data();
    void fetchesInPacketsAsTheCursorMoves();
    void packetSignalsForTheGrid();
    void emptyResult();
    void malformedStatementThrows_data();
    void malformedStatementThrows();

    // navigation and fields
    void navigation_data();
    void navigation();
    void currentChangedOnlyWhenTheRowChanges();
    void fieldsByName();
    void readingNullAsTextOrIntegerThrows_data();
    void readingNullAsTextOrIntegerThrows();
    void valueKinds();

    // filter and locate
    void filterShowsMatchingRowsOnly();
    void filterAppliesToLaterPackets();
    void filterThatMatchesNothing();
    void locate_data();
    void locate();

    // editing
    void writingOutsideEditThrows();
    void editAndPost();
    void movingPostsAChangedRowAndDropsAnUnchangedOne_data();
    void movingPostsAChangedRowAndDropsAnUnchangedOne();
    void editOnEmptySetStartsANewRow();
    void insertRaisesOnNewRecord();
    void failingOnNewRecordDropsTheRow();
    void cancelDropsPendingRowOnly();
    void deleteRemovesAndLogs();
    void deleteOnEmptySetThrows();
    void deleteDuringInsertCancelsIt();
    void cancelUpdatesRestoresEveryRow();
    void stateSignals();
    void closeDiscardsRowsAndLog();

private:
    // Built once for the whole class. No test here applies to it, so every test reads the same
    // fixture.
    OpenCatalogue m_basic;
};

void tst_ResultSet::initTestCase()
{
    QVERIFY(m_basic.buildFixture(QStringLiteral("basic.tsv")));
}

// ---------------------------------------------------------------- fetching

void tst_ResultSet::fetchesInPacketsAsTheCursorMoves_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("packets");
    // packets counts fetches, including a last one that finds nothing more.
    QTest::newRow("250 rows") << 250 << 3;
    QTest::newRow("one row") << 1 << 1;
    QTest::newRow("99 rows") << 99 << 1;
    // 100 rows fill the first packet exactly. Only the second fetch, which returns nothing, shows
    // the end.
    QTest::newRow("exactly one packet") << 100 << 2; // the end shows only on the next fetch
    QTest::newRow("one row more than a packet") << 101 << 2;
}

void tst_ResultSet::fetchesInPacketsAsTheCursorMoves()
{
    QFETCH(int, rows);
    QFETCH(int, packets);
    OpenCatalogue catalogue;
    // Each data row builds its own catalogue of the given size.
    QVERIFY(catalogue.build(TestCatalogue::generated(rows)));
    const auto set = catalogue.open(AllIdioms);

    // Opening fetches one packet, or fewer rows if the result is shorter.
    QCOMPARE(set->HeldCount(), qMin(rows, 100));
    QCOMPARE(set->FetchedPackets(), 1);
    QVERIFY(set->Bof());
    QVERIFY(!set->Eof());
    QCOMPARE(currentId(*set, "ItemID"), 1);

    QList<int> visited;
    while (!set->Eof()) {
        visited << currentId(*set, "ItemID");
        // Rows are only fetched once the cursor moves past the ones held.
        QCOMPARE(set->HeldCount(), qMin(rows, (visited.size() - 1) / 100 * 100 + 100));
        set->Next();
    }
    QCOMPARE(visited, range(1, rows));
    QCOMPARE(currentId(*set, "ItemID"), rows); // Eof stays on the last row
    QCOMPARE(set->HeldCount(), rows);
    // 250 rows take two full packets and one of 50. The short packet ends the result, so no fourth
    // fetch is needed.
    QCOMPARE(set->FetchedPackets(), packets);
    QVERIFY(!set->Bof());
}

void tst_ResultSet::packetSignalsForTheGrid()
{
    OpenCatalogue catalogue;
    QVERIFY(catalogue.build(TestCatalogue::generated(250)));
    const auto set = catalogue.open(AllIdioms);
    // rowsAppended carries the zero-based first and last index of the rows a fetch added.
    QSignalSpy appended(set.get(), &ResultSet::rowsAppended);
    QVERIFY(set->CanFetchMore());
    // FetchMore fetches a packet without moving the cursor.
    set->FetchMore();
    QCOMPARE(appended.count(), 1);
    QCOMPARE(appended.at(0), QVariantList({100, 199}));
    QCOMPARE(set->VisibleCount(), 200);
    // ValueAt reads by zero-based index without moving: index 150 holds ItemID 151.
    QCOMPARE(set->ValueAt(150, QStringLiteral("ItemID")).toInt(), 151);
    // MoveTo takes a zero-based index.
    set->MoveTo(180);
    QCOMPARE(currentId(*set, "ItemID"), 181);
    set->FetchMore();
    QCOMPARE(appended.at(1), QVariantList({200, 249}));
    // The 50-row packet was shorter than 100, so the end is known without another fetch.
    QVERIFY(!set->CanFetchMore());
    // The fetch kept the current row at index 180.
    QCOMPARE(set->RecNo(), 180);
}

void tst_ResultSet::emptyResult()
{
    const auto set = m_basic.open(QStringLiteral("select * from Item WHERE TypeID = 999"));
    // A statement with no rows still leaves the set open.
    QVERIFY(set->Active());
    QVERIFY(set->IsEmpty());
    set->First();
    QVERIFY(set->Bof());
    QVERIFY(set->Eof());
    for (const QString &name : set->FieldNames()) {
        // On an empty set every field reads as null.
        QVERIFY2(set->IsNull(name), qPrintable(name));
        QVERIFY(set->FieldByName(name).IsNull());
    }
    // The field names come from the statement, even with no row to read.
    QCOMPARE(set->FieldNames().size(), 7);
    set->Next();
    set->Prior();
    set->MoveBy(1);
    QVERIFY(set->Bof());
    QVERIFY(set->Eof());
    // RecNo is -1 with no current row.
    QCOMPARE(set->RecNo(), -1);
    QVERIFY(!set->Locate(QStringLiteral("ItemID"), 1));
}

void tst_ResultSet::malformedStatementThrows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("syntax") << "select * frm Item";
    QTest::newRow("no such table") << "select * from Items";
    QTest::newRow("no such column") << "select * from Item WHERE Nothing = 1";
    QTest::newRow("unterminated literal") << "select * from Item WHERE ItemName = 'x";
    // An empty statement and a comment alone raise too, like the malformed ones.
    QTest::newRow("empty") << "";
    QTest::newRow("only a comment") << "-- nothing";
    // A statement that returns no rows is refused before it runs: it changes nothing.
    QTest::newRow("not a query") << "DELETE FROM ItemType";
}

void tst_ResultSet::malformedStatementThrows()
{
    QFETCH(QString, sql);
    // The (void) discards the set that open would have returned.
    QVERIFY_THROWS_EXCEPTION(qdb::Error, (void)m_basic.open(sql));
    // The reader went back: the connection serves the next statement.
    QCOMPARE(m_basic.column(TopCategories, "TypeID"), QStringList({"2", "1", "3"}));
}

// ---------------------------------------------------------------- navigation and fields

void tst_ResultSet::navigation_data()
{
    QTest::addColumn<QStringList>("steps");
    // Each step's expected position is checked right after that step.
    QTest::addColumn<QStringList>("after"); // position after each step: "<TypeID> <B|E|BE|->"

    // No steps: only the position after opening is checked.
    QTest::newRow("after opening") << QStringList() << QStringList();
    QTest::newRow("Prior right after opening does nothing")
        << QStringList{"Prior"} << QStringList{"2 B"};
    // Returning to the first row by Prior does not set Bof; only a move that tries to go before
    // the first row does.
    QTest::newRow("Next then Prior returns without Bof")
        << QStringList{"Next", "Prior"} << QStringList{"1 -", "2 -"};
    QTest::newRow("second Prior sets Bof and stays")
        << QStringList{"Next", "Prior", "Prior", "Prior"}
        << QStringList{"1 -", "2 -", "2 B", "2 B"};
    QTest::newRow("Next on the last row sets Eof and stays")
        << QStringList{"Next", "Next", "Next", "Next"} << QStringList{"1 -", "3 -", "3 E", "3 E"};
    // After Eof, Prior goes to the row before the last, not back onto the last one.
    QTest::newRow("Prior after Eof moves back one row")
        << QStringList{"Next", "Next", "Next", "Prior"} << QStringList{"1 -", "3 -", "3 E", "1 -"};
    // MoveBy goes one row at a time here. -1 from the first row sets Bof, as Prior does.
    QTest::newRow("MoveBy +1 and -1") << QStringList{"1", "1", "-1", "-1", "-1"}
                                      << QStringList{"1 -", "3 -", "1 -", "2 -", "2 B"};
    // MoveBy past the end stops on the last row with Eof set.
    QTest::newRow("MoveBy past the end") << QStringList{"5"} << QStringList{"3 E"};
    // MoveBy 0 keeps both the row and the flags.
    QTest::newRow("MoveBy 0") << QStringList{"Next", "0"} << QStringList{"1 -", "1 -"};
    // First always sets Bof.
    QTest::newRow("First after moving")
        << QStringList{"Next", "Next", "First"} << QStringList{"1 -", "3 -", "2 B"};
    // Last sets Eof at once, unlike Next, which reaches the last row with "3 -" first.
    QTest::newRow("Last") << QStringList{"Last", "Next", "Prior"}
                          << QStringList{"3 E", "3 E", "1 -"};
}

void tst_ResultSet::navigation()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, after);
    const auto set = m_basic.open(TopCategories);
    QCOMPARE(position(*set, "TypeID"), QStringLiteral("2 B"));
    for (int i = 0; i < steps.size(); ++i) {
        move(*set, steps[i]);
        // The step is appended to both sides, so a failure message names the step that went wrong.
        QCOMPARE(position(*set, "TypeID") + QLatin1String(" after ") + steps[i],
                 after[i] + QLatin1String(" after ") + steps[i]);
    }
}

void tst_ResultSet::currentChangedOnlyWhenTheRowChanges()
{
    const auto set = m_basic.open(TopCategories);
    QSignalSpy changed(set.get(), &ResultSet::currentChanged);
    set->Prior(); // Bof: nothing happens
    QCOMPARE(changed.count(), 0);
    set->Next();
    QCOMPARE(changed.count(), 1);
    set->Last();
    // Last emitted once; the Next at Eof did not.
    set->Next(); // Eof: stays
    QCOMPARE(changed.count(), 2);
    set->First(); // always reports the row, so that a window can show it again
    QCOMPARE(changed.count(), 3);
}

void tst_ResultSet::fieldsByName()
{
    const auto set = m_basic.open(QStringLiteral("SELECT * FROM ItemType WHERE TypeId = 11"));
    // The fields come in the table's column order.
    QCOMPARE(set->FieldNames(),
             QStringList({"TypeID", "SuperID", "TypeName", "OrderID", "FullName"}));
    // Field names are looked up in any case.
    QCOMPARE(set->FieldByName(QStringLiteral("typeid")).AsInteger(), 11);
    QCOMPARE(set->FieldByName(QStringLiteral("FULLNAME")).AsString(),
             QStringLiteral("人物类 - 品德"));
    // FieldName gives the name as the table spells it, not as it was asked for.
    QCOMPARE(set->FieldByName(QStringLiteral("TypeName")).FieldName(), QStringLiteral("TypeName"));
    QVERIFY_THROWS_EXCEPTION(qdb::Error, set->FieldByName(QStringLiteral("Nothing")));
    QVERIFY_THROWS_EXCEPTION(qdb::Error, set->FieldValue(QStringLiteral("Nothing")));
    // A text field raises when it is read as an integer.
    QVERIFY_THROWS_EXCEPTION(qdb::Error, set->FieldByName(QStringLiteral("TypeName")).AsInteger());

    // One named column, as the name check selects it.
    const auto ids = m_basic.open(QStringLiteral("select ItemID from Item where ItemName = "
                                                 "'''一''字长蛇阵'"));
    QCOMPARE(ids->FieldNames(), QStringList{"ItemID"});
    QCOMPARE(ids->FieldByName(QStringLiteral("ItemID")).AsInteger(), 10);
}

void tst_ResultSet::readingNullAsTextOrIntegerThrows_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("column");
    QTest::newRow("null text column") << "SELECT * FROM ItemType WHERE TypeID = 13"
                                      << "FullName";
    QTest::newRow("null long text column") << "select * from Item WHERE ItemID = 9"
                                           << "Description";
    // With no row at all, every field reads as null.
    QTest::newRow("no row at all") << "select * from Item WHERE ItemID = 999"
                                   << "ItemID";
}

void tst_ResultSet::readingNullAsTextOrIntegerThrows()
{
    QFETCH(QString, sql);
    QFETCH(QString, column);
    const auto set = m_basic.open(sql);
    QVERIFY(set->IsNull(column));
    // FieldValue gives a null QVariant, while the typed readers below raise instead of giving an
    // empty text, 0 or false.
    QVERIFY(set->FieldValue(column).isNull());
    QVERIFY_THROWS_EXCEPTION(qdb::Error, set->FieldByName(column).AsString());
    QVERIFY_THROWS_EXCEPTION(qdb::Error, set->FieldByName(column).AsInteger());
    QVERIFY_THROWS_EXCEPTION(qdb::Error, set->FieldByName(column).AsBoolean());
}

void tst_ResultSet::valueKinds()
{
    const auto set = m_basic.open(QStringLiteral("select * from Item WHERE ItemID = 15"));
    QCOMPARE(set->FieldValue(QStringLiteral("ItemID")).typeId(), QMetaType::Int);
    QCOMPARE(set->FieldValue(QStringLiteral("ItemName")).typeId(), QMetaType::QString);
    // The boolean column comes back as a QVariant holding bool, not as a number.
    QCOMPARE(set->FieldValue(QStringLiteral("UserDefine")), QVariant(true));
    QVERIFY(set->FieldByName(QStringLiteral("UserDefine")).AsBoolean());
    // Empty texts are values, not nulls.
    QVERIFY(!set->IsNull(QStringLiteral("Description")));
    // An empty Example reads as an empty text without raising.
    QCOMPARE(set->FieldByName(QStringLiteral("Example")).AsString(), QString());
    // Values of every kind the engine has, as a statement gives them.
    const auto kinds = m_basic.open(QStringLiteral(
        "select 7 AS Whole, -2147483648 AS Lowest, 1.5 AS Real, NULL AS Nothing, '' AS Empty, "
        "x'e4b880' AS Bytes, 'a''b' AS Quoted"));
    QCOMPARE(kinds->FieldValue(QStringLiteral("Whole")), QVariant(7));
    // The lowest 32-bit integer is written as -2147483647 - 1 because 2147483648 does not fit in
    // an int literal.
    QCOMPARE(kinds->FieldValue(QStringLiteral("Lowest")), QVariant(-2147483647 - 1));
    QCOMPARE(kinds->FieldValue(QStringLiteral("Real")), QVariant(1.5));
    QVERIFY(kinds->IsNull(QStringLiteral("Nothing")));
    QCOMPARE(kinds->FieldValue(QStringLiteral("Empty")), QVariant(QString("")));
    QVERIFY(!kinds->IsNull(QStringLiteral("Empty")));
    QCOMPARE(kinds->FieldValue(QStringLiteral("Bytes")), QVariant(QStringLiteral("一")));
    // ValueAt reads row 0 by index; the doubled quote in the literal comes back as a single one.
    QCOMPARE(kinds->ValueAt(0, QStringLiteral("Quoted")), QVariant(QStringLiteral("a'b")));
    const auto multiLine = m_basic.open(QStringLiteral("select * from Item WHERE ItemID = 1"));
    // A multi-line text keeps its line break.
    QCOMPARE(multiLine->FieldByName(QStringLiteral("Description")).AsString(),
             QStringLiteral("形容做事专心，没有别的念头。\nwholeheartedly; heart and soul"));
}

// ---------------------------------------------------------------- filter and locate

void tst_ResultSet::filterShowsMatchingRowsOnly()
{
    const auto set = m_basic.open(AllCategories);
    QCOMPARE(walk(*set, "TypeID"), QList<int>({1, 2, 3, 11, 12, 13, 21, 31}));
    set->Next(); // somewhere in the middle
    // A filter that is set but not yet switched on only stores the condition.
    set->SetFilter(QStringLiteral("SuperID=0"));
    QCOMPARE(walk(*set, "TypeID").size(), 8); // not filtered yet
    set->Next();
    set->Next();
    // Switching the filter on moves to the first visible row and sets Bof.
    set->SetFiltered(true);
    QCOMPARE(position(*set, "TypeID"), QStringLiteral("1 B")); // moved to the first visible row
    QCOMPARE(walk(*set, "TypeID"), QList<int>({1, 2, 3}));
    QCOMPARE(set->VisibleCount(), 3);

    set->Next();
    set->SetFilter(QStringLiteral("SuperID=1")); // applied at once while filtered
    QCOMPARE(position(*set, "TypeID"), QStringLiteral("11 B"));
    QCOMPARE(walk(*set, "TypeID"), QList<int>({11, 12, 13}));

    // Switching the filter off shows every row again and moves to the first, with Bof set.
    set->SetFiltered(false);
    QCOMPARE(position(*set, "TypeID"), QStringLiteral("1 B"));
    QCOMPARE(walk(*set, "TypeID"), QList<int>({1, 2, 3, 11, 12, 13, 21, 31}));
}

void tst_ResultSet::filterAppliesToLaterPackets()
{
    OpenCatalogue catalogue;
    QVERIFY(catalogue.build(threeCategories()));

    const auto even = catalogue.open(AllIdioms);
    even->SetFilter(QStringLiteral("TypeID=2"));
    even->SetFiltered(true);
    // Switching the filter on fetches nothing by itself; the first packet already had a match.
    QCOMPARE(even->HeldCount(), 100); // filtering fetches nothing by itself
    QList<int> expected;
    for (int id = 2; id <= 150; id += 2)
        expected << id;
    // The walk fetches the later packets, and the filter applies to their rows as they arrive.
    QCOMPARE(walk(*even, "ItemID"), expected);

    // Only rows of a later packet match: the first of them is found without walking.
    const auto late = catalogue.open(AllIdioms);
    late->SetFilter(QStringLiteral("TypeID=3"));
    late->SetFiltered(true);
    // No row of the first packet matches, yet the set is not empty.
    QVERIFY(!late->IsEmpty());
    QCOMPARE(position(*late, "ItemID"), QStringLiteral("151 B"));
    QCOMPARE(walk(*late, "ItemID"), range(151, 250));
    late->SetFiltered(false);
    // Switching the filter off shows all 250 rows held after the walk.
    QCOMPARE(walk(*late, "ItemID"), range(1, 250));
}

void tst_ResultSet::filterThatMatchesNothing()
{
    const auto set = m_basic.open(AllCategories);
    set->SetFilter(QStringLiteral("SuperID=-7"));
    set->SetFiltered(true);
    QVERIFY(set->IsEmpty());
    QVERIFY(set->Bof());
    QVERIFY(set->Eof());
    // With nothing visible, every field reads as null.
    QVERIFY(set->IsNull(QStringLiteral("TypeID")));
    set->SetFiltered(false);
    // The rows are still held; only the filter hid them.
    QCOMPARE(set->VisibleCount(), 8);
}

void tst_ResultSet::locate_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("found"); // ItemID of the row found, 0 when none
    QTest::newRow("integer in the first packet") << "ItemID" << QVariant(42) << 42;
    QTest::newRow("integer in a later packet") << "ItemID" << QVariant(230) << 230;
    QTest::newRow("text") << "ItemName" << QVariant(QStringLiteral("成语0177")) << 177;
    // TypeID 3 first appears at ID 151, and Locate stops at the first row that matches.
    QTest::newRow("first of several") << "TypeID" << QVariant(3) << 151;
    // A prefix of a name does not match.
    QTest::newRow("text compared exactly")
        << "ItemName" << QVariant(QStringLiteral("成语017")) << 0;
    QTest::newRow("missing value") << "ItemID" << QVariant(999) << 0;
    QTest::newRow("column name in any case") << "itemid" << QVariant(7) << 7;
}

void tst_ResultSet::locate()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(int, found);
    OpenCatalogue catalogue;
    QVERIFY(catalogue.build(threeCategories()));
    const auto set = catalogue.open(AllIdioms);
    // The cursor starts on ItemID 4, so a failed Locate can be seen to leave it there.
    set->MoveBy(3);
    QCOMPARE(set->Locate(column, value), found != 0);
    QCOMPARE(set->HeldCount(), 250); // Locate fetches every row first
    // A failed Locate keeps the current row.
    QCOMPARE(currentId(*set, "ItemID"), found != 0 ? found : 4);
    // Even a row found in the last packet is a row, not Eof.
    QVERIFY(!set->Eof());
}

// ---------------------------------------------------------------- editing

void tst_ResultSet::writingOutsideEditThrows()
{
    const auto set = m_basic.open(TopCategories);
    // Both ways of writing raise while the set is browsing.
    QVERIFY_THROWS_EXCEPTION(qdb::Error, set->SetFieldValue(QStringLiteral("TypeName"), "x"));
    QVERIFY_THROWS_EXCEPTION(qdb::Error,
                             set->FieldByName(QStringLiteral("OrderID")).SetAsInteger(1));
    QCOMPARE(set->FieldValue(QStringLiteral("TypeName")).toString(), QStringLiteral("自然"));
    // The failed writes left nothing logged.
    QCOMPARE(set->ChangeCount(), 0);
}

void tst_ResultSet::editAndPost()
{
    const auto set = m_basic.open(TopCategories);
    set->Next();
    set->Edit();
    QCOMPARE(set->GetState(), State::Edit);
    set->FieldByName(QStringLiteral("TypeName")).SetAsString(QStringLiteral("人"));
    // The new value is visible in the set before Post.
    QCOMPARE(set->FieldValue(QStringLiteral("TypeName")).toString(), QStringLiteral("人"));
    set->Post();
    QCOMPARE(set->GetState(), State::Browse);
    QCOMPARE(set->ChangeCount(), 1);
    QCOMPARE(set->FieldValue(QStringLiteral("TypeName")).toString(), QStringLiteral("人"));
    // Post leaves the cursor where it was.
    QCOMPARE(position(*set, "TypeID"), QStringLiteral("1 -"));

    // A second change of the same row is still one logged change.
    set->Edit();
    set->FieldByName(QStringLiteral("OrderID")).SetAsInteger(9);
    set->Post();
    QCOMPARE(set->ChangeCount(), 1);

    // Posting a row whose values did not change logs nothing.
    set->Next();
    set->Edit();
    // Row 3 already holds this name, so the edit changes nothing.
    set->SetFieldValue(QStringLiteral("TypeName"), QStringLiteral("数目"));
    set->Post();
    QCOMPARE(set->ChangeCount(), 1);
    // Nothing reached the table.
    QCOMPARE(m_basic.column(TopCategories, "TypeName"), QStringList({"自然", "人物", "数目"}));
}

void tst_ResultSet::movingPostsAChangedRowAndDropsAnUnchangedOne_data()
{
    QTest::addColumn<QString>("pending"); // Edit or Insert
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("changeCount");
    // visible is the row count after the move. A changed insertion adds a fourth row; an unchanged
    // one is dropped.
    QTest::addColumn<int>("visible");

    // Every kind of move, including Locate, ends the pending row the same way.
    const QStringList steps{"Next", "Prior", "First", "Last", "1", "-1", "Locate"};
    for (const QString &step : steps) {
        QTest::addRow("changed edit, %s", qPrintable(step)) << "Edit" << true << step << 1 << 3;
        QTest::addRow("unchanged edit, %s", qPrintable(step)) << "Edit" << false << step << 0 << 3;
        QTest::addRow("changed insert, %s", qPrintable(step)) << "Insert" << true << step << 1 << 4;
        QTest::addRow("unchanged insert, %s", qPrintable(step))
            << "Insert" << false << step << 0 << 3;
    }
}

void tst_ResultSet::movingPostsAChangedRowAndDropsAnUnchangedOne()
{
    QFETCH(QString, pending);
    QFETCH(bool, changed);
    QFETCH(QString, step);
    QFETCH(int, changeCount);
    QFETCH(int, visible);

    const auto set = m_basic.open(TopCategories);
    set->Next(); // TypeID 1, in the middle
    // The handler's value does not count as a change by the user, so an insertion with no other
    // value is dropped like an unchanged edit.
    set->OnNewRecord = [](ResultSet &s) { s.SetFieldValue(QStringLiteral("TypeID"), 77); };
    if (pending == QLatin1String("Edit"))
        set->Edit();
    else
        set->Insert();
    if (changed)
        set->SetFieldValue(QStringLiteral("TypeName"), QStringLiteral("改"));
    if (step == QLatin1String("Locate"))
        QVERIFY(set->Locate(QStringLiteral("TypeID"), 3));
    else
        move(*set, step);
    // Any move ends the pending edit or insertion.
    QCOMPARE(set->GetState(), State::Browse);
    QCOMPARE(set->ChangeCount(), changeCount);
    QCOMPARE(set->VisibleCount(), visible);
    QStringList names;
    for (set->First(); !set->Eof(); set->Next())
        names << set->FieldValue(QStringLiteral("TypeName")).toString();
    // A posted change shows its name once; a dropped row leaves no trace.
    QCOMPARE(names.count(QStringLiteral("改")), changed ? 1 : 0);
}

void tst_ResultSet::editOnEmptySetStartsANewRow()
{
    const auto set = m_basic.open(QStringLiteral("select * from NextID WHERE ID = -1"));
    int raised = 0;
    set->OnNewRecord = [&](ResultSet &) { ++raised; };
    // Edit on an empty set starts an insertion and runs OnNewRecord once.
    set->Edit();
    QCOMPARE(set->GetState(), State::Insert);
    QCOMPARE(raised, 1);
    QVERIFY(!set->IsEmpty());
    // The new row exists but all its fields are null.
    QVERIFY(set->IsNull(QStringLiteral("ID")));
    QVERIFY_THROWS_EXCEPTION(qdb::Error, set->FieldByName(QStringLiteral("ID")).AsInteger());
    // Cancel removes the new row, so the set is empty again.
    set->Cancel();
    QVERIFY(set->IsEmpty());
    QCOMPARE(set->ChangeCount(), 0);

    // Moving off the untouched new row drops it: the set is empty again, at both ends.
    set->Edit();
    set->Next();
    QCOMPARE(set->GetState(), State::Browse);
    QVERIFY(set->IsEmpty());
    QVERIFY(set->Bof());
    QVERIFY(set->Eof());
    QCOMPARE(set->ChangeCount(), 0);
}

void tst_ResultSet::insertRaisesOnNewRecord()
{
    const auto set = m_basic.open(TopCategories);
    set->Next(); // TypeID 1
    set->OnNewRecord = [](ResultSet &s) {
        // The handler runs after the set is already in Insert, which is why it may write fields.
        QCOMPARE(s.GetState(), State::Insert);
        s.SetFieldValue(QStringLiteral("TypeID"), 40);
        s.FieldByName(QStringLiteral("SuperID")).SetAsInteger(0);
    };
    set->Insert();
    QCOMPARE(set->GetState(), State::Insert);
    QVERIFY(!set->Modified()); // the handler's values are not the user's change
    // The current row was index 1 (TypeID 1). The new row takes that index and pushes TypeID 1
    // down, as the walk below shows.
    QCOMPARE(set->RecNo(), 1); // the new row stands at the current position
    QCOMPARE(set->FieldValue(QStringLiteral("TypeID")).toInt(), 40);
    QVERIFY(set->IsNull(QStringLiteral("TypeName")));
    set->SetFieldValue(QStringLiteral("TypeName"), QStringLiteral("新"));
    set->Post();
    QCOMPARE(set->ChangeCount(), 1);
    // The new row stands before the row that was current when Insert ran.
    QCOMPARE(walk(*set, "TypeID"), QList<int>({2, 40, 1, 3}));
    // An explicit Post keeps even a row that the user did not touch.
    set->First();
    // The handler runs again and gives this row TypeID 40 too; the set refuses neither row.
    set->Insert();
    set->Post();
    QCOMPARE(set->ChangeCount(), 2);
    QCOMPARE(set->VisibleCount(), 5);
}

void tst_ResultSet::failingOnNewRecordDropsTheRow()
{
    const auto set = m_basic.open(TopCategories);
    set->Next();
    set->OnNewRecord = [](ResultSet &s) {
        s.SetFieldValue(QStringLiteral("TypeID"), 40);
        // The handler fails after it has already written a value.
        throw qdb::Error(QStringLiteral("no ID"));
    };
    QSignalSpy states(set.get(), &ResultSet::stateChanged);
    // Insert raises the handler's error and drops the half-made row.
    QVERIFY_THROWS_EXCEPTION(qdb::Error, set->Insert());
    QCOMPARE(set->GetState(), State::Browse);
    QCOMPARE(states.count(), 2); // into insert and back
    QCOMPARE(set->VisibleCount(), 3);
    QCOMPARE(set->ChangeCount(), 0);
    // The cursor is back on the row that was current before Insert.
    QCOMPARE(currentId(*set), 1);
    QCOMPARE(walk(*set, "TypeID"), QList<int>({2, 1, 3}));
}

void tst_ResultSet::cancelDropsPendingRowOnly()
{
    const auto set = m_basic.open(TopCategories);
    set->Edit();
    set->SetFieldValue(QStringLiteral("TypeName"), QStringLiteral("甲"));
    // This posted change stays in the log whatever happens to the next edit.
    set->Post();
    set->Next();
    set->Edit();
    set->SetFieldValue(QStringLiteral("TypeName"), QStringLiteral("乙"));
    // Cancel drops only the pending edit, and the row shows its read value again.
    set->Cancel();
    QCOMPARE(set->GetState(), State::Browse);
    QCOMPARE(set->FieldValue(QStringLiteral("TypeName")).toString(), QStringLiteral("人物"));
    QCOMPARE(set->ChangeCount(), 1);
}

void tst_ResultSet::deleteRemovesAndLogs()
{
    const auto set = m_basic.open(TopCategories);
    set->Next();
    set->Delete();
    QCOMPARE(set->ChangeCount(), 1);
    QCOMPARE(set->VisibleCount(), 2);
    QCOMPARE(currentId(*set), 3); // the row after the deleted one
    // TypeID 3 is now the last row.
    set->Delete();
    QCOMPARE(currentId(*set), 2); // the last row went: the one before it
    set->Delete();
    QVERIFY(set->IsEmpty());
    QVERIFY(set->Eof());
    QCOMPARE(set->ChangeCount(), 3);
    // Once the set is empty, a fourth Delete raises.
    QVERIFY_THROWS_EXCEPTION(qdb::Error, set->Delete());
}

void tst_ResultSet::deleteOnEmptySetThrows()
{
    const auto set = m_basic.open(QStringLiteral("select * from Item WHERE TypeID = 999"));
    QVERIFY_THROWS_EXCEPTION(qdb::Error, set->Delete());
    // The failed Delete logged nothing.
    QCOMPARE(set->ChangeCount(), 0);
}

void tst_ResultSet::deleteDuringInsertCancelsIt()
{
    const auto set = m_basic.open(TopCategories);
    set->Insert();
    set->SetFieldValue(QStringLiteral("TypeName"), QStringLiteral("新"));
    // Delete during an insertion only cancels it; there is no table row to delete.
    set->Delete();
    QCOMPARE(set->GetState(), State::Browse);
    QCOMPARE(set->ChangeCount(), 0);
    QCOMPARE(walk(*set, "TypeID"), QList<int>({2, 1, 3}));

    // A posted insertion that is deleted again leaves nothing to apply.
    set->Insert();
    set->SetFieldValue(QStringLiteral("TypeID"), 50);
    set->Post();
    QCOMPARE(set->ChangeCount(), 1);
    set->Delete();
    // Deleting a posted insertion removes its log entry, so the count drops to 0 rather than
    // rising to 2.
    QCOMPARE(set->ChangeCount(), 0);
    QCOMPARE(walk(*set, "TypeID"), QList<int>({2, 1, 3}));
}

void tst_ResultSet::cancelUpdatesRestoresEveryRow()
{
    const auto set = m_basic.open(TopCategories);
    set->Edit();
    set->SetFieldValue(QStringLiteral("TypeName"), QStringLiteral("改"));
    set->Post();
    set->Next();
    set->Delete();
    set->Insert();
    set->SetFieldValue(QStringLiteral("TypeID"), 60);
    set->Post();
    set->Last();
    set->Edit();
    set->SetFieldValue(QStringLiteral("TypeName"), QStringLiteral("未存"));
    // Three logged changes: the posted edit, the deletion and the posted insertion. The pending
    // edit is not counted yet.
    QCOMPARE(set->ChangeCount(), 3);

    QSignalSpy changed(set.get(), &ResultSet::currentChanged);
    // CancelUpdates also ends the pending edit, then restores every row as it was read.
    set->CancelUpdates();
    QCOMPARE(set->GetState(), State::Browse);
    QCOMPARE(set->ChangeCount(), 0);
    // At least one currentChanged is emitted, so a window can show the restored row.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(walk(*set, "TypeID"), QList<int>({2, 1, 3}));
    QStringList names;
    for (set->First(); !set->Eof(); set->Next())
        names << set->FieldValue(QStringLiteral("TypeName")).toString();
    // The names are back to those read from the table.
    QCOMPARE(names, QStringList({"自然", "人物", "数目"}));
}

void tst_ResultSet::stateSignals()
{
    const auto set = m_basic.open(TopCategories);
    QSignalSpy states(set.get(), &ResultSet::stateChanged);
    QSignalSpy current(set.get(), &ResultSet::currentChanged);
    set->Edit();
    // Each change of state emits stateChanged once.
    QCOMPARE(states.count(), 1);
    set->SetFieldValue(QStringLiteral("TypeName"),
                       QStringLiteral("改")); // the row's values changed
    // Writing a field emits currentChanged, not stateChanged.
    QCOMPARE(current.count(), 1);
    set->Post();
    QCOMPARE(states.count(), 2);
    set->Insert();
    QCOMPARE(states.count(), 3);
    set->Cancel();
    QCOMPARE(states.count(), 4);
    set->Close();
    // Close is a change of state as well, into Closed.
    QCOMPARE(states.count(), 5);
    QCOMPARE(set->GetState(), State::Closed);
}

void tst_ResultSet::closeDiscardsRowsAndLog()
{
    OpenCatalogue catalogue;
    QVERIFY(catalogue.build(TestCatalogue::generated(250)));
    const auto engine =
        std::dynamic_pointer_cast<qdb::SqliteEngine>(catalogue.connection().engine());
    // The idle count is taken before any set is opened, so the checks below compare against it.
    const int idle = engine->idleReaders();
    {
        // A partly read set holds a reader of its own until it goes.
        const auto released = catalogue.open(AllIdioms);
        // A set holding only its first packet keeps a reader. qMax covers the case where no reader
        // was idle before.
        QCOMPARE(engine->idleReaders(), qMax(idle - 1, 0));
    }
    // When the set goes, its reader is idle again, so at least one is.
    QCOMPARE(engine->idleReaders(), qMax(idle, 1));

    const auto set = catalogue.open(AllIdioms);
    // Logs the deletion of the first row, which Close must discard.
    set->Delete();
    // Close drops the held rows and the log.
    set->Close();
    QVERIFY(!set->Active());
    QVERIFY(set->IsEmpty());
    QCOMPARE(set->ChangeCount(), 0);
    QCOMPARE(set->HeldCount(), 0);
    QVERIFY(!set->CanFetchMore());
    // A closed set has nothing to apply and raises.
    QVERIFY_THROWS_EXCEPTION(qdb::Error, set->ApplyUpdates(0));
    // Opening again runs the statement again.
    set->Open();
    // Opening again fetches one packet, as at first.
    QCOMPARE(set->HeldCount(), 100);
    // The deletion never reached the table, so all 250 rows are back.
    QCOMPARE(walk(*set, "ItemID"), range(1, 250));
}

QTEST_GUILESS_MAIN(tst_ResultSet)
#include "tst_ResultSet.moc"
