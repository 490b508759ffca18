/*
 * Tests TItemTypes::GetItemTypes on a catalogue built once from basic.tsv in initTestCase, which
 * all cases share. rowsOf turns a result set into "TypeID/OrderID" strings. One case checks that
 * every category comes back in descending OrderID order, whether the parameter list is missing or
 * empty. The other case filters with a single equality condition and checks which rows come back
 * and in what order.
 */
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/CmnParameters.h"
#include "data/DBAItemTypes.h"
#include "tests/data/ServiceCatalogue.h"

#include <QTest>

namespace {

// "<TypeID>/<OrderID>" of every row, in the order given.
QStringList rowsOf(qdb::ResultSet &set)
{
    QStringList rows;
    // Walks the set from First until Eof and reads each field by name, so the order of the columns
    // does not matter.
    for (set.First(); !set.Eof(); set.Next())
        rows << QStringLiteral("%1/%2")
                    .arg(set.FieldByName(QStringLiteral("TypeID")).AsInteger())
                    .arg(set.FieldByName(QStringLiteral("OrderID")).AsInteger());
    return rows;
}

} // namespace

class tst_DBAItemTypes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The fixture is built once for the whole run; none of the cases writes to it.
    void initTestCase() { QVERIFY(m_catalogue.buildFixture(QStringLiteral("basic.tsv"))); }
    void everyCategoryByDescendingOrder_data();
    void everyCategoryByDescendingOrder();
    void conditions_data();
    void conditions();

private:
    ServiceCatalogue m_catalogue;
};

void tst_DBAItemTypes::everyCategoryByDescendingOrder_data()
{
    QTest::addColumn<bool>("withList");
    QTest::newRow("no list") << false;
    QTest::newRow("empty list") << true;
}

void tst_DBAItemTypes::everyCategoryByDescendingOrder()
{
    QFETCH(bool, withList);
    const TParameters empty;
    TItemTypes access(AppContext->Connection->ADOConnection);
    // Passing no list and passing an empty list must give the same rows.
    const ResultSetPtr set = access.GetItemTypes(withList ? &empty : nullptr);
    QVERIFY(set);
    const QStringList rows = rowsOf(*set);
    // The fixture holds eight categories, as the ID list below shows.
    QCOMPARE(rows.size(), 8);
    // The order among equal OrderIDs is the engine's; the OrderIDs never rise.
    QStringList orders;
    for (const QString &row : rows)
        orders << row.section(QLatin1Char('/'), 1);
    // Only the OrderID sequence is compared in order, because rows with equal OrderIDs may come in
    // any order.
    QCOMPARE(orders, QStringList({"3", "3", "2", "2", "1", "1", "1", "1"}));
    QStringList ids;
    for (const QString &row : rows)
        ids << row.section(QLatin1Char('/'), 0, 0);
    // The IDs are sorted as strings, so "11" sorts before "2".
    ids.sort();
    QCOMPARE(ids, QStringList({"1", "11", "12", "13", "2", "21", "3", "31"}));
}

void tst_DBAItemTypes::conditions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("TypeId as the full name asks for it") << "TypeId" << 11 << QStringList{"11/2"};
    // Both spellings of the column name must select the same row.
    QTest::newRow("TypeID as written in the table") << "TypeID" << 11 << QStringList{"11/2"};
    QTest::newRow("no such category") << "TypeId" << 999 << QStringList{};
    // The children of category 1 come back in descending OrderID order: 3, 2, 1.
    QTest::newRow("children of a category")
        << "SuperID" << 1 << QStringList{"12/3", "11/2", "13/1"};
    QTest::newRow("top level") << "SuperID" << 0 << QStringList{"2/3", "1/2", "3/1"};
}

void tst_DBAItemTypes::conditions()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    QFETCH(QStringList, rows);
    TParameters parameters;
    parameters.AddParam(name, QStringLiteral("="), value);
    TItemTypes access(AppContext->Connection->ADOConnection);
    const ResultSetPtr set = access.GetItemTypes(&parameters);
    QVERIFY(set);
    QCOMPARE(rowsOf(*set), rows);
}

QTEST_GUILESS_MAIN(tst_DBAItemTypes)
#include "tst_DBAItemTypes.moc"
