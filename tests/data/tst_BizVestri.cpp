/*
 * Tests TVestriSys, the layer between the program and the idiom catalogue. It lists categories and
 * idioms with or without conditions, looks up a category's full name and an idiom's ID, and shows
 * a toned reading in place of ItemPY when one fits. It also applies a result set's logged changes,
 * optionally together with readings in the ItemReading table. Each test gets a fresh basic
 * catalogue. ConnectionLost closes the platform connection for the length of a scope to make
 * statements fail. Most checks read the catalogue back through ServiceCatalogue, outside the data
 * layer.
 */
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/BizVestri.h"
#include "data/CmnParameters.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "tests/data/ServiceCatalogue.h"

#include <QTest>

namespace {

// Walks the set from its first row to Eof, so the cursor is left past the end.
QList<int> idsOf(qdb::ResultSet &set, const QString &column)
{
    QList<int> ids;
    for (set.First(); !set.Eof(); set.Next())
        ids << set.FieldByName(column).AsInteger();
    return ids;
}

// Statements fail while the connection is closed; it is opened again when this goes.
class ConnectionLost
{
public:
    // Closes the platform connection directly, beneath CmnDBConnection. The destructor opens it
    // again through AppContext, so a test that declares this first gets a working connection back
    // for the checks that follow the scope and for cleanup.
    ConnectionLost() { AppContext->Connection->ADOConnection->close(); }
    ~ConnectionLost() { AppContext->Connection->Open(); }
};

} // namespace

class tst_BizVestri : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_catalogue = std::make_unique<ServiceCatalogue>();
        QVERIFY(m_catalogue->buildFixture(QStringLiteral("basic.tsv")));
    }
    void cleanup() { m_catalogue.reset(); }

    void listsWithoutConditions();
    void listsWithConditionsLeaveTheListAlone();
    void failedStatementsGiveNoResultSet();
    void getTypeFullName_data();
    void getTypeFullName();
    void findItemID_data();
    void findItemID();
    void findItemIDOfASharedNameGivesTheFirstRow();
    void failedLookUps();
    void applyUpdates();
    void applyWithAFailedChangeIsStillTrue();
    void applyThatRaisesIsFalse();
    void getItemReading_data();
    void getItemReading();
    void getItemReadingWithoutAConnectionGivesItemPY();
    void applyWithAReadingStoresBoth_data();
    void applyWithAReadingStoresBoth();
    void refusedApplyStoresNoReading();
    void refusedReadingStoresNoChange();
    void applyWithAReadingThatRaisesStoresNothing();

private:
    std::unique_ptr<ServiceCatalogue> m_catalogue;
};

void tst_BizVestri::listsWithoutConditions()
{
    TVestriSys sys;
    const ResultSetPtr types = sys.GetItemTypes();
    QVERIFY(types);
    // The expected list is not in ItemID order. It is the order GetItems' statement gives on the
    // basic fixture, and the test compares it exactly.
    QCOMPARE(idsOf(*types, QStringLiteral("TypeID")).size(), 8);
    const ResultSetPtr items = sys.GetItems();
    QVERIFY(items);
    QCOMPARE(idsOf(*items, QStringLiteral("ItemID")),
             QList<int>({8, 7, 12, 5, 4, 6, 15, 9, 3, 2, 1, 16, 10}));
}

void tst_BizVestri::listsWithConditionsLeaveTheListAlone()
{
    TVestriSys sys;
    TParameters conditions;
    conditions.AddParam(QStringLiteral("SuperID"), 1);
    // Condition SuperID = 1 gives the three children of category 1.
    const ResultSetPtr types = sys.GetItemTypes(&conditions);
    QVERIFY(types);
    QCOMPARE(idsOf(*types, QStringLiteral("TypeID")), QList<int>({12, 11, 13}));
    conditions.Clear();
    conditions.AddParam(QStringLiteral("TypeID"), 21);
    const ResultSetPtr items = sys.GetItems(&conditions);
    QVERIFY(items);
    QCOMPARE(idsOf(*items, QStringLiteral("ItemID")), QList<int>({5, 4, 6}));
    // The conditions object still reads as before after the listing, so GetItems must not add to
    // or change it.
    QCOMPARE(conditions.GetCondition(), QStringLiteral("TypeID = 21"));
}

void tst_BizVestri::failedStatementsGiveNoResultSet()
{
    const ConnectionLost lost;
    TVestriSys sys;
    // When the connection is closed, both listings give a null result set rather than throwing.
    QVERIFY(!sys.GetItemTypes());
    QVERIFY(!sys.GetItems());
}

void tst_BizVestri::getTypeFullName_data()
{
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QString>("fullName");
    QTest::newRow("top level") << 1 << "人物类";
    QTest::newRow("child, taken unchanged") << 11 << "人物类 - 品德";
    // A category whose full name is null, a missing one and a negative ID all give an empty
    // string, so callers cannot tell them apart.
    QTest::newRow("null full name") << 13 << "";
    QTest::newRow("no such category") << 999 << "";
    QTest::newRow("negative ID of a new idiom") << -1 << "";
}

void tst_BizVestri::getTypeFullName()
{
    QFETCH(int, typeId);
    QFETCH(QString, fullName);
    QCOMPARE(TVestriSys().GetTypeFullName(typeId), fullName);
}

void tst_BizVestri::findItemID_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("itemId");
    QTest::newRow("built-in idiom") << "一心一意" << 1;
    QTest::newRow("user idiom") << "一言为定" << 16;
    // The name is matched whole and as written. Quotes must not end the literal, % must not act as
    // a wildcard and a prefix must not match, so each of these rows gives -1 and never some other
    // idiom.
    QTest::newRow("single quotes in the name") << "'一'字长蛇阵" << 10;
    QTest::newRow("no such name") << "不存在" << -1;
    QTest::newRow("prefix is not the name") << "一心一" << -1;
    QTest::newRow("wildcards are plain characters") << "一心%" << -1;
    QTest::newRow("a quote that would end the literal") << "一心一意' OR ''='" << -1;
    QTest::newRow("empty name") << "" << -1;
}

void tst_BizVestri::findItemID()
{
    QFETCH(QString, name);
    QFETCH(int, itemId);
    QCOMPARE(TVestriSys().FindItemID(name), itemId);
}

void tst_BizVestri::findItemIDOfASharedNameGivesTheFirstRow()
{
    // ItemID 3 already exists, so the whole statement is refused. The next insert then succeeds
    // with row 17, which shows the refused statement left no row 17 behind.
    QCOMPARE(m_catalogue->exec(QStringLiteral(
                 "INSERT INTO Item (ItemID, TypeID, ItemName, ItemPY, UserDefine) VALUES "
                 "(3, 1, '同名', 'b', True), (17, 1, '同名', 'a', True)")),
             -1); // ItemID 3 is taken
    QCOMPARE(m_catalogue->exec(QStringLiteral(
                 "INSERT INTO Item (ItemID, TypeID, ItemName, ItemPY, UserDefine) VALUES "
                 "(18, 1, '同名', 'b', True), (17, 1, '同名', 'a', True)")),
             2);
    // Which of the two rows comes first is up to the engine. FindItemID must agree with whatever a
    // plain select gives first.
    const QString first =
        m_catalogue->value(QStringLiteral("select ItemID from Item where ItemName = '同名'"));
    QVERIFY(first == QLatin1String("17") || first == QLatin1String("18"));
    QCOMPARE(TVestriSys().FindItemID(QStringLiteral("同名")), first.toInt());
}

void tst_BizVestri::failedLookUps()
{
    const ConnectionLost lost;
    TVestriSys sys;
    // A failed full-name look-up gives the same empty string as a missing category. FindItemID
    // instead has its own value, LookupFailed.
    QCOMPARE(sys.GetTypeFullName(11), QString());
    // Never -1: a failed look-up must not pass for "no idiom has this name".
    QCOMPARE(sys.FindItemID(QStringLiteral("一心一意")), TVestriSys::LookupFailed);
    QVERIFY(TVestriSys::LookupFailed != -1);
}

void tst_BizVestri::applyUpdates()
{
    TVestriSys sys;
    TParameters userDefined;
    userDefined.AddParam(QStringLiteral("UserDefine"), true);
    const ResultSetPtr set = sys.GetItems(&userDefined);
    QVERIFY(set);
    // With nothing logged, the apply gives true and writes nothing.
    QVERIFY(sys.ApplyUpdates(set.get())); // nothing pending: true, nothing written
    QCOMPARE(set->ChangeCount(), 0);

    // The inserted row is not posted here; the apply has to post it itself.
    set->Insert();
    set->SetFieldValue(QStringLiteral("ItemID"), 20);
    set->SetFieldValue(QStringLiteral("TypeID"), 12);
    set->SetFieldValue(QStringLiteral("ItemName"), QStringLiteral("新的"));
    set->SetFieldValue(QStringLiteral("ItemPY"), QStringLiteral("xin de"));
    set->SetFieldValue(QStringLiteral("UserDefine"), true);
    set->SetFieldValue(QStringLiteral("Description"), QString(""));
    set->SetFieldValue(QStringLiteral("Example"), QString(""));
    // Left pending: the apply posts it first.
    QVERIFY(sys.ApplyUpdates(set.get()));
    QCOMPARE(set->ChangeCount(), 0);
    QCOMPARE(sys.FindItemID(QStringLiteral("新的")), 20);
    // In both SQLite and PostgreSQL, || with a null gives null. A result of "|" therefore shows
    // that both columns were stored as empty strings, not as nulls.
    QCOMPARE(m_catalogue->value(QStringLiteral(
                 "select Description || '|' || Example from Item WHERE ItemID = 20")),
             QStringLiteral("|"));
    QCOMPARE(m_catalogue->value(QStringLiteral("select UserDefine from Item WHERE ItemID = 20")),
             QStringLiteral("1"));
}

void tst_BizVestri::applyWithAFailedChangeIsStillTrue()
{
    TVestriSys sys;
    TParameters userDefined;
    userDefined.AddParam(QStringLiteral("UserDefine"), true);
    const ResultSetPtr set = sys.GetItems(&userDefined);
    QVERIFY(set);
    // The edit goes to the first of the user's idioms. The row deleted behind the data layer's
    // back is that same row, so the apply's update changes nothing and the rename never lands.
    set->Edit();
    set->SetFieldValue(QStringLiteral("ItemName"), QStringLiteral("改名"));
    set->Post();
    QCOMPARE(m_catalogue->exec(QStringLiteral("DELETE FROM Item WHERE ItemID = 15")), 1);
    QVERIFY(sys.ApplyUpdates(set.get()));
    QCOMPARE(set->ChangeCount(), 1); // the count is not passed on; the change stays logged
    QCOMPARE(sys.FindItemID(QStringLiteral("改名")), -1);
}

void tst_BizVestri::applyThatRaisesIsFalse()
{
    TVestriSys sys;
    const ResultSetPtr set = sys.GetItems();
    QVERIFY(set);
    set->Close(); // a closed result set cannot apply
    // The apply catches what the closed set raises and reports it as false.
    QVERIFY(!sys.ApplyUpdates(set.get()));
}

// The basic fixture is written by the current builder: it has the ItemReading table, empty.
void tst_BizVestri::getItemReading_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("itemId");
    QTest::addColumn<QString>("itemPY");
    QTest::addColumn<QString>("shown");
    // A reading is shown only when, stripped of its tone marks, it matches the ItemPY passed in,
    // with ü matched as v. For example, 'lǜ shuǐ qīng shān' strips to 'lü shui qing shan', which
    // matches 'lv shui qing shan'. In every other case, including a reading that no longer
    // matches, ItemPY comes back unchanged.
    const QString readings = QStringLiteral(
        "INSERT INTO ItemReading VALUES (1, 'yī xīn yī yì'), (4, 'lǜ shuǐ qīng shān'), "
        "(2, 'yī xīn yī yì')");
    QTest::newRow("reading of the idiom's ItemPY") << readings << 1 << "yi xin yi yi"
                                                   << "yī xīn yī yì";
    QTest::newRow("ü read as the key's v") << readings << 4 << "lv shui qing shan"
                                           << "lǜ shuǐ qīng shān";
    QTest::newRow("stale: ItemPY no longer matches") << readings << 2 << "yi xin er yong"
                                                     << "yi xin er yong";
    QTest::newRow("no reading for the idiom") << readings << 3 << "yi si bu gou"
                                              << "yi si bu gou";
    QTest::newRow("no such idiom") << readings << 999 << "wu"
                                   << "wu";
    QTest::newRow("catalogue without readings")
        << QStringLiteral("DROP TABLE ItemReading") << 1 << "yi xin yi yi"
        << "yi xin yi yi";
}

void tst_BizVestri::getItemReading()
{
    QFETCH(QString, setup);
    QFETCH(int, itemId);
    QFETCH(QString, itemPY);
    QFETCH(QString, shown);
    // An insert gives the rows it added and DROP TABLE gives 0; either way the statement did not
    // fail.
    QVERIFY(m_catalogue->exec(setup) >= 0);
    QCOMPARE(TVestriSys().GetItemReading(itemId, itemPY), shown);
}

void tst_BizVestri::getItemReadingWithoutAConnectionGivesItemPY()
{
    QCOMPARE(m_catalogue->exec(QStringLiteral("INSERT INTO ItemReading VALUES (1, 'yī xīn')")), 1);
    // The reading exists but cannot be read, so ItemPY is shown instead of an error.
    const ConnectionLost lost;
    QCOMPARE(TVestriSys().GetItemReading(1, QStringLiteral("yi xin yi yi")),
             QStringLiteral("yi xin yi yi"));
}

namespace {

// The user's idioms with a new one (ItemID 20) added and left pending.
ResultSetPtr userItemsWithANewIdiom(TVestriSys &sys)
{
    // Returns null when the listing fails. The new row is posted, so unlike in applyUpdates it
    // waits in the change log and not in an open insert.
    TParameters userDefined;
    userDefined.AddParam(QStringLiteral("UserDefine"), true);
    ResultSetPtr set = sys.GetItems(&userDefined);
    // Returns null when the listing fails, so the caller can QVERIFY the result.
    if (!set)
        return nullptr;
    set->Insert();
    set->SetFieldValue(QStringLiteral("ItemID"), 20);
    set->SetFieldValue(QStringLiteral("TypeID"), 12);
    set->SetFieldValue(QStringLiteral("ItemName"), QStringLiteral("新的"));
    set->SetFieldValue(QStringLiteral("ItemPY"), QStringLiteral("xin de"));
    set->SetFieldValue(QStringLiteral("UserDefine"), true);
    set->Post();
    return set;
}

} // namespace

// The change and the reading go in together; an empty reading removes the one kept; on a
// catalogue without readings the change alone is stored.
void tst_BizVestri::applyWithAReadingStoresBoth_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("stored");
    // An empty setup string is skipped in the test body below.
    QTest::newRow("new reading") << QString() << "xīn de"
                                 << "xīn de";
    QTest::newRow("reading replaced") << "INSERT INTO ItemReading VALUES (20, 'xìn dé')"
                                      << "xīn de"
                                      << "xīn de";
    QTest::newRow("reading removed") << "INSERT INTO ItemReading VALUES (20, 'xìn dé')"
                                     << ""
                                     << "";
    QTest::newRow("catalogue without readings") << "DROP TABLE ItemReading"
                                                << "xīn de"
                                                << "ERROR";
}

void tst_BizVestri::applyWithAReadingStoresBoth()
{
    QFETCH(QString, setup);
    QFETCH(QString, reading);
    QFETCH(QString, stored);
    if (!setup.isEmpty())
        QVERIFY(m_catalogue->exec(setup) >= 0);
    TVestriSys sys;
    const ResultSetPtr set = userItemsWithANewIdiom(sys);
    QVERIFY(set);
    // Readings are passed as pairs of ItemID and reading; the apply stores them in the same step
    // as the logged change.
    QVERIFY(sys.ApplyUpdates(set.get(), {{20, reading}}));
    // A change count of 0 means the change was written and cleared from the log.
    QCOMPARE(set->ChangeCount(), 0);
    QCOMPARE(sys.FindItemID(QStringLiteral("新的")), 20);
    const QString read =
        m_catalogue->value(QStringLiteral("SELECT Reading FROM ItemReading WHERE ItemID = 20"));
    // Without the table each engine words its error its own way.
    if (stored.startsWith(QLatin1String("ERROR")))
        QVERIFY2(read.startsWith(QLatin1String("ERROR")), qPrintable(read));
    else
        QCOMPARE(read, stored);
}

// A change the catalogue refuses (the row went meanwhile) takes its reading back with it.
void tst_BizVestri::refusedApplyStoresNoReading()
{
    TVestriSys sys;
    TParameters userDefined;
    userDefined.AddParam(QStringLiteral("UserDefine"), true);
    const ResultSetPtr set = sys.GetItems(&userDefined);
    QVERIFY(set);
    set->Edit();
    set->SetFieldValue(QStringLiteral("ItemPY"), QStringLiteral("wo de"));
    set->Post();
    QCOMPARE(m_catalogue->exec(QStringLiteral("DELETE FROM Item WHERE ItemID = 15")), 1);
    // The apply still gives true when the catalogue refuses the change, as it does without a
    // reading. The reading goes back out along with the refused change, so ItemReading stays
    // empty.
    QVERIFY(sys.ApplyUpdates(set.get(), {{15, QStringLiteral("wǒ de")}}));
    QCOMPARE(set->ChangeCount(), 1);
    QCOMPARE(m_catalogue->value(QStringLiteral("SELECT count(*) FROM ItemReading")),
             QStringLiteral("0"));
}

// A reading the catalogue refuses (here a rule another tool added) stores no change either.
void tst_BizVestri::refusedReadingStoresNoChange()
{
    if (ServiceCatalogue::onServer())
        QSKIP("the rule that refuses readings is written as an SQLite trigger");
    // Creating the trigger changes no rows, so the statement gives 0.
    QCOMPARE(
        m_catalogue->exec(QStringLiteral("CREATE TRIGGER NoReadings BEFORE INSERT ON ItemReading "
                                         "BEGIN SELECT RAISE(ABORT, 'no readings'); END")),
        0);
    TVestriSys sys;
    const ResultSetPtr set = userItemsWithANewIdiom(sys);
    QVERIFY(set);
    // The refused reading makes the apply false. The change stays logged and is absent from the
    // catalogue, so the change and the reading stand or fall together.
    QVERIFY(!sys.ApplyUpdates(set.get(), {{20, QStringLiteral("xīn de")}}));
    QCOMPARE(set->ChangeCount(), 1);
    QCOMPARE(sys.FindItemID(QStringLiteral("新的")), -1);
    // Nothing is left open: a later apply of the change alone goes through.
    QVERIFY(sys.ApplyUpdates(set.get()));
    QCOMPARE(sys.FindItemID(QStringLiteral("新的")), 20);
}

void tst_BizVestri::applyWithAReadingThatRaisesStoresNothing()
{
    TVestriSys sys;
    const ResultSetPtr set = sys.GetItems();
    QVERIFY(set);
    set->Close();
    // With a reading given, a set that raises still makes the apply false, and no reading is
    // written on its own.
    QVERIFY(!sys.ApplyUpdates(set.get(), {{1, QStringLiteral("yī xīn")}}));
    QCOMPARE(m_catalogue->value(QStringLiteral("SELECT count(*) FROM ItemReading")),
             QStringLiteral("0"));
}

QTEST_GUILESS_MAIN(tst_BizVestri)
#include "tst_BizVestri.moc"
