/*
 * Tests TItems::GetItems on a catalogue built once from basic.tsv. Each data row is a list of
 * Parameter conditions and the ItemIDs expected back, in order. Every expected list follows the
 * order of AllByPinyin, so results must come sorted by ItemPY whatever the filter. One more case
 * calls GetItems with no list and also checks the names and order of the columns.
 */
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/CmnParameters.h"
#include "data/DBAItems.h"
#include "tests/data/ServiceCatalogue.h"

#include <QTest>

// Lets QList<Parameter> be used as a QTest column type.
Q_DECLARE_METATYPE(QList<Parameter>)

// The idioms of basic.tsv in ascending ItemPY order.
static const QList<int> AllByPinyin{8, 7, 12, 5, 4, 6, 15, 9, 3, 2, 1, 16, 10};

class tst_DBAItems : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_catalogue.buildFixture(QStringLiteral("basic.tsv"))); }
    void getItems_data();
    void getItems();
    void noListGivesEveryIdiom();

private:
    ServiceCatalogue m_catalogue;
};

void tst_DBAItems::getItems_data()
{
    QTest::addColumn<QList<Parameter>>("conditions");
    QTest::addColumn<QList<int>>("itemIds");

    using P = QList<Parameter>;
    const QString LIKE = QStringLiteral("LIKE");
    // An empty list filters nothing, so every idiom comes back in pinyin order.
    QTest::newRow("empty list: every idiom") << P{} << AllByPinyin;
    QTest::newRow("a category") << P{{"TypeID", "=", 31}} << QList<int>{2, 1, 16, 10};
    QTest::newRow("a category without idioms") << P{{"TypeID", "=", 999}} << QList<int>{};
    QTest::newRow("name prefix") << P{{"ItemName", LIKE, QStringLiteral("一心%")}}
                                 << QList<int>{2, 1};
    QTest::newRow("name with a single quote")
        << P{{"ItemName", LIKE, QStringLiteral("'一'%")}} << QList<int>{10};
    QTest::newRow("typed % matches any run")
        << P{{"ItemName", LIKE, QStringLiteral("%山%")}} << QList<int>{5, 4, 6};
    QTest::newRow("typed _ matches one character")
        << P{{"ItemPY", LIKE, QStringLiteral("yi _in%")}} << QList<int>{2, 1};
    QTest::newRow("pinyin prefix")
        << P{{"ItemPY", LIKE, QStringLiteral("yi xin%")}} << QList<int>{2, 1};
    QTest::newRow("pinyin syllable")
        << P{{"ItemPY", LIKE, QStringLiteral("yi%")}} << QList<int>{3, 2, 1, 16, 10};
    // Capitals must match the same rows as the lower-case pinyin prefix above.
    QTest::newRow("pinyin typed in capitals")
        << P{{"ItemPY", LIKE, QStringLiteral("YI XIN%")}} << QList<int>{2, 1};
    QTest::newRow("nothing matches") << P{{"ItemPY", LIKE, QStringLiteral("zzz%")}} << QList<int>{};
    QTest::newRow("meaning, one word")
        << P{{"Description", LIKE, QStringLiteral("%心%")}} << QList<int>{2, 1};
    QTest::newRow("meaning, English word")
        << P{{"Description", LIKE, QStringLiteral("%wholeheartedly%")}} << QList<int>{1};
    QTest::newRow("meaning, two words") << P{{"Description", LIKE, QStringLiteral("%心%")},
                                             {"Description", LIKE, QStringLiteral("%专%")}}
                                        << QList<int>{1};
    // "%%" matches every non-empty description, so only idiom 9, which has no explanation, is left
    // out.
    QTest::newRow("meaning, one empty word: every idiom with an explanation")
        << P{{"Description", LIKE, QStringLiteral("%%")}}
        << QList<int>{8, 7, 12, 5, 4, 6, 15, 3, 2, 1, 16, 10};
    QTest::newRow("the user's idioms") << P{{"UserDefine", "=", true}} << QList<int>{15, 16};
    // The built-in idioms are every idiom except 15 and 16, so this list and the previous one
    // together cover all thirteen.
    QTest::newRow("the built-in idioms")
        << P{{"UserDefine", "=", false}} << QList<int>{8, 7, 12, 5, 4, 6, 9, 3, 2, 1, 10};
    // Both conditions must hold, so of the four idioms in category 31 only 16 remains.
    QTest::newRow("two conditions")
        << P{{"TypeID", "=", 31}, {"UserDefine", "=", true}} << QList<int>{16};
}

void tst_DBAItems::getItems()
{
    QFETCH(QList<Parameter>, conditions);
    QFETCH(QList<int>, itemIds);
    TParameters parameters;
    for (const Parameter &condition : conditions)
        parameters.AddParam(condition.Name, condition.Operator, condition.Value);

    TItems access(AppContext->Connection->ADOConnection);
    const ResultSetPtr set = access.GetItems(&parameters);
    QVERIFY(set);
    QList<int> found;
    for (set->First(); !set->Eof(); set->Next())
        found << set->FieldByName(QStringLiteral("ItemID")).AsInteger();
    QCOMPARE(found, itemIds);
    // GetItems must not add its own conditions to the caller's list.
    QCOMPARE(parameters.Count(), conditions.size()); // the caller's list is left as it was
}

void tst_DBAItems::noListGivesEveryIdiom()
{
    TItems access(AppContext->Connection->ADOConnection);
    const ResultSetPtr set = access.GetItems();
    QVERIFY(set);
    QList<int> found;
    for (set->First(); !set->Eof(); set->Next())
        found << set->FieldByName(QStringLiteral("ItemID")).AsInteger();
    QCOMPARE(found, AllByPinyin);
    // The columns must be exactly these seven, in this order.
    QCOMPARE(set->FieldNames(), QStringList({"ItemID", "TypeID", "ItemName", "ItemPY", "UserDefine",
                                             "Description", "Example"}));
}

QTEST_GUILESS_MAIN(tst_DBAItems)
#include "tst_DBAItems.moc"
