/*
 * Tests how ApplyUpdates writes a result set's logged inserts, edits and deletes back to the
 * table, each test against a fresh copy of the basic fixture. A test opens a result set through
 * the OpenCatalogue and changes rows with the helpers below. It then calls ApplyUpdates with an
 * error limit and reads the table again through a separate query to see what reached it.
 * ApplyUpdates returns the number of changes that failed, and ChangeCount shows what stays logged
 * afterwards. The cases cover rows changed by someone else after reading, nulls as old values, a
 * change that matches two rows, the error limit, and an apply inside a transaction the connection
 * already opened.
 */
#include "platform/db/DbError.h"
#include "platform/db/ResultSet.h"
#include "tests/platform_db/OpenCatalogue.h"

#include <QTest>

using qdb::ResultSet;

namespace {

// The fixture holds two user-defined idioms, 15 and 16; any other row a test expects in this list
// was inserted by that test.
const QString UserIdioms =
    QStringLiteral("select * from Item WHERE UserDefine = True ORDER BY ItemPY ASC"); // 15, 16

// The user's idioms as the table holds them: "<ItemID> <ItemName> <TypeID>".
QStringList userIdiomsInTable(OpenCatalogue &catalogue)
{
    QStringList rows;
    // A new result set is opened, so this reads the table as it stands and not the rows held by
    // the set under test. The list is ordered by ItemID rather than pinyin because insertIdiom
    // gives every new row the same ItemPY.
    const auto set = catalogue.open(
        QStringLiteral("select * from Item WHERE UserDefine = True ORDER BY ItemID ASC"));
    for (set->First(); !set->Eof(); set->Next()) {
        // Every value goes through toString, so TypeID 31 shows as "31" and a null value would
        // show as an empty text.
        rows << QStringLiteral("%1 %2 %3")
                    .arg(set->FieldValue(QStringLiteral("ItemID")).toString(),
                         set->FieldValue(QStringLiteral("ItemName")).toString(),
                         set->FieldValue(QStringLiteral("TypeID")).toString());
    }
    return rows;
}

void locateItem(ResultSet &set, int itemId)
{
    // A failing QVERIFY returns only from this helper. The failure is recorded, and the caller
    // goes on with whatever row was current.
    QVERIFY(set.Locate(QStringLiteral("ItemID"), itemId));
}

void rename(ResultSet &set, int itemId, const QString &name)
{
    locateItem(set, itemId);
    // Post only logs the change in the set; nothing reaches the table until ApplyUpdates.
    set.Edit();
    set.SetFieldValue(QStringLiteral("ItemName"), name);
    set.Post();
}

void insertIdiom(ResultSet &set, int itemId, const QString &name)
{
    // Every column of Item is given a value, so no column is left to a table default. UserDefine
    // true keeps the row in UserIdioms and in userIdiomsInTable, and TypeID 11 is what the
    // expected rows show, as in "30 新成语 11".
    set.Insert();
    set.SetFieldValue(QStringLiteral("ItemID"), itemId);
    set.SetFieldValue(QStringLiteral("TypeID"), 11);
    set.SetFieldValue(QStringLiteral("ItemName"), name);
    set.SetFieldValue(QStringLiteral("ItemPY"), QStringLiteral("xin"));
    set.SetFieldValue(QStringLiteral("UserDefine"), true);
    set.SetFieldValue(QStringLiteral("Description"), QString(""));
    set.SetFieldValue(QStringLiteral("Example"), QString(""));
    set.Post();
}

} // namespace

class tst_Provider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void insertUpdateDeleteReachTheTable();
    void appliedValuesBecomeTheOldValues();
    void insertWritesTheGivenColumnsOnly();
    void valuesTravelAsParameters();
    void emptyLogAppliesNothing();
    void changeOfARowChangedBySomeoneElse_data();
    void changeOfARowChangedBySomeoneElse();
    void nullOldValueIsMatchedAsNull();
    void changeThatMatchesTwoRowsFails();
    void maxErrors_data();
    void maxErrors();
    void applyThatCannotRunRaises();
    void changesInATransactionOfTheConnectionStayLoggedUntilItCommits_data();
    void changesInATransactionOfTheConnectionStayLoggedUntilItCommits();

private:
    // init rebuilds the catalogue before every test function and every data row, so each case
    // starts from the unchanged fixture.
    std::unique_ptr<OpenCatalogue> m_catalogue;
};

void tst_Provider::init()
{
    m_catalogue = std::make_unique<OpenCatalogue>();
    QVERIFY(m_catalogue->buildFixture(QStringLiteral("basic.tsv")));
}

void tst_Provider::insertUpdateDeleteReachTheTable()
{
    const auto set = m_catalogue->open(UserIdioms);
    insertIdiom(*set, 30, QStringLiteral("新成语"));
    rename(*set, 16, QStringLiteral("一言既出"));
    locateItem(*set, 15);
    set->Delete();
    // One insertion, one edit and one deletion are three logged changes; none of them has reached
    // the table yet.
    QCOMPARE(set->ChangeCount(), 3);

    // 0 failures, and a successful apply empties the log.
    QCOMPARE(set->ApplyUpdates(0), 0);
    QCOMPARE(set->ChangeCount(), 0);
    QCOMPARE(userIdiomsInTable(*m_catalogue), QStringList({"16 一言既出 31", "30 新成语 11"}));
    // The empty Description that insertIdiom wrote is stored as an empty text. A NULL would read
    // back as "NULL", as in insertWritesTheGivenColumnsOnly.
    QCOMPARE(m_catalogue->column(QStringLiteral("select * from Item WHERE ItemID = 30"),
                                 QStringLiteral("Description")),
             QStringList({""}));
    // The rows of the result set now stand as applied.
    QCOMPARE(set->VisibleCount(), 2);
    // After the apply there is nothing logged to undo, so the deleted row 15 does not come back
    // into the set.
    set->CancelUpdates();
    QCOMPARE(set->VisibleCount(), 2);
}

void tst_Provider::appliedValuesBecomeTheOldValues()
{
    const auto set = m_catalogue->open(UserIdioms);
    insertIdiom(*set, 30, QStringLiteral("新成语"));
    rename(*set, 16, QStringLiteral("一言既出"));
    QCOMPARE(set->ApplyUpdates(0), 0);
    // Found again by the values just written, not by those first read.
    rename(*set, 16, QStringLiteral("一言九鼎"));
    // Row 30 is now a table row like any other: it can be changed and then deleted by later
    // applies.
    rename(*set, 30, QStringLiteral("再改"));
    QCOMPARE(set->ApplyUpdates(0), 0);
    locateItem(*set, 30);
    set->Delete();
    QCOMPARE(set->ApplyUpdates(0), 0);
    QCOMPARE(userIdiomsInTable(*m_catalogue), QStringList({"15 我的成语 13", "16 一言九鼎 31"}));
}

void tst_Provider::insertWritesTheGivenColumnsOnly()
{
    const auto set = m_catalogue->open(UserIdioms);
    // Only four columns are set. Every other column is left out of the insertion, so the table's
    // own defaults fill it.
    set->Insert();
    set->SetFieldValue(QStringLiteral("ItemID"), 31);
    set->SetFieldValue(QStringLiteral("TypeID"), -1);
    set->SetFieldValue(QStringLiteral("ItemName"), QStringLiteral("无解释"));
    set->SetFieldValue(QStringLiteral("ItemPY"), QStringLiteral("wu jie shi"));
    set->Post();
    QCOMPARE(set->ApplyUpdates(0), 0);
    const QString row = QStringLiteral("select * from Item WHERE ItemID = 31");
    QCOMPARE(m_catalogue->column(row, QStringLiteral("UserDefine")),
             QStringList({"false"})); // the table's default
    // Description was never set, so the table left it NULL; column() shows a null as "NULL".
    QCOMPARE(m_catalogue->column(row, QStringLiteral("Description")), QStringList({"NULL"}));
    // A negative TypeID is written as given. The row has UserDefine false, so it is not in
    // userIdiomsInTable.
    QCOMPARE(m_catalogue->column(row, QStringLiteral("TypeID")), QStringList({"-1"}));
}

void tst_Provider::valuesTravelAsParameters()
{
    // The text holds a quote, a numbered parameter mark and a second statement. It must be stored
    // unchanged, and the Item table must still be there afterwards.
    const QString tricky = QStringLiteral("it's ?1 True'); DROP TABLE Item; --");
    const auto set = m_catalogue->open(UserIdioms);
    insertIdiom(*set, 32, tricky);
    // Once unquoted, this text would read as a condition.
    rename(*set, 16, QStringLiteral("O'Neil = True"));
    QCOMPARE(set->ApplyUpdates(0), 0);
    // The value read back is the value written, and the row is found by it again.
    rename(*set, 16, QStringLiteral("second"));
    rename(*set, 32, tricky + QLatin1Char('!'));
    QCOMPARE(set->ApplyUpdates(0), 0);
    QCOMPARE(userIdiomsInTable(*m_catalogue),
             QStringList({"15 我的成语 13", "16 second 31", "32 " + tricky + "! 11"}));
}

void tst_Provider::emptyLogAppliesNothing()
{
    const auto set = m_catalogue->open(UserIdioms);
    // With nothing logged, the apply reports no failure.
    QCOMPARE(set->ApplyUpdates(0), 0);
    // An edit without a change is dropped on apply, and so is nothing to write.
    set->Edit();
    QCOMPARE(set->ApplyUpdates(0), 0);
    // The apply also ended the pending edit, so the set is browsing again.
    QCOMPARE(set->GetState(), ResultSet::State::Browse);
    // The table is still the fixture.
    QCOMPARE(userIdiomsInTable(*m_catalogue), QStringList({"15 我的成语 13", "16 一言为定 31"}));
}

// Two logged changes: first idiom 15 is renamed, then idiom 16 is changed as `ours` says, while
// someone else changed idiom 16 in the table after it was read.
void tst_Provider::changeOfARowChangedBySomeoneElse_data()
{
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<QString>("ours");
    // failed is the count ApplyUpdates(0) must return. With a limit of 0, one failure keeps both
    // changes out of the table.
    QTest::addColumn<int>("failed");

    // The row is gone, so neither our update nor our deletion finds anything to match.
    QTest::newRow("deleted, our update") << "DELETE FROM Item WHERE ItemID = 16"
                                         << "update" << 1;
    QTest::newRow("deleted, our deletion") << "DELETE FROM Item WHERE ItemID = 16"
                                           << "delete" << 1;
    // A changed text old value no longer matches the row we read.
    QTest::newRow("text changed") << "UPDATE Item SET ItemPY = 'x' WHERE ItemID = 16"
                                  << "update" << 1;
    // An integer change by someone else defeats our deletion too.
    QTest::newRow("integer changed") << "UPDATE Item SET TypeID = 12 WHERE ItemID = 16"
                                     << "delete" << 1;
    QTest::newRow("boolean changed") << "UPDATE Item SET UserDefine = 0 WHERE ItemID = 16"
                                     << "update" << 1;
    // Long-text columns do not take part in finding the row.
    QTest::newRow("only the explanation changed")
        << "UPDATE Item SET Description = 'theirs' WHERE ItemID = 16"
        << "update" << 0;
    // Setting Example to NULL changes only a long-text column, so our deletion still matches.
    QTest::newRow("only the example changed, our deletion")
        << "UPDATE Item SET Example = NULL WHERE ItemID = 16"
        << "delete" << 0;
}

void tst_Provider::changeOfARowChangedBySomeoneElse()
{
    QFETCH(QString, theirs);
    QFETCH(QString, ours);
    QFETCH(int, failed);

    const auto set = m_catalogue->open(UserIdioms);
    rename(*set, 15, QStringLiteral("第一处"));
    if (ours == QLatin1String("update")) {
        rename(*set, 16, QStringLiteral("第二处"));
    } else {
        locateItem(*set, 16);
        set->Delete();
    }
    // exec returns the number of rows it changed; exactly one row is changed by someone else.
    QCOMPARE(m_catalogue->exec(theirs), 1);
    const QStringList afterTheirs = userIdiomsInTable(*m_catalogue);

    int result = -1;
    // A change that matches no row is counted in the result, not raised. A throw here fails the
    // test with the engine's message.
    try {
        result = set->ApplyUpdates(0);
    } catch (const qdb::Error &error) {
        QFAIL(qPrintable(QLatin1String("a failed change raised: ") + error.message()));
    }
    QCOMPARE(result, failed);
    if (failed) {
        // With a limit of 0, the failure rolls back the rename of 15 as well.
        QCOMPARE(userIdiomsInTable(*m_catalogue), afterTheirs); // neither change reached it
        // Both changes stay logged, including the one that had already matched.
        QCOMPARE(set->ChangeCount(), 2);
        set->CancelUpdates();
        QCOMPARE(set->ChangeCount(), 0);
    } else {
        // Our change to 16 may have deleted or renamed it, so only row 15 is checked.
        QVERIFY(userIdiomsInTable(*m_catalogue).contains(QStringLiteral("15 第一处 13")));
        QCOMPARE(set->ChangeCount(), 0);
    }
}

void tst_Provider::nullOldValueIsMatchedAsNull()
{
    // Category 13 has no full name: a text column, so it takes part in finding the row.
    const QString category13 = QStringLiteral("SELECT * FROM ItemType WHERE TypeID = 13");
    {
        const auto set = m_catalogue->open(category13);
        // The query gives exactly one row, so Edit works on it without a move.
        set->Edit();
        set->SetFieldValue(QStringLiteral("TypeName"), QStringLiteral("情绪"));
        // The row is matched with FullName null as an old value, and the apply succeeds.
        QCOMPARE(set->ApplyUpdates(0), 0);
        QCOMPARE(m_catalogue->column(category13, QStringLiteral("TypeName")),
                 QStringList({"情绪"}));
    }
    {
        // Someone gave it a full name meanwhile: the null no longer matches.
        const auto set = m_catalogue->open(category13);
        set->Edit();
        set->SetFieldValue(QStringLiteral("TypeName"), QStringLiteral("心情"));
        // This change is made after our set read the row, so our old FullName is still null.
        QCOMPARE(m_catalogue->exec(
                     QStringLiteral("UPDATE ItemType SET FullName = 'x' WHERE TypeID = 13")),
                 1);
        // The null old value no longer matches 'x'. One failure, and the first block's name stays.
        QCOMPARE(set->ApplyUpdates(0), 1);
        QCOMPARE(m_catalogue->column(category13, QStringLiteral("TypeName")),
                 QStringList({"情绪"}));
    }
    {
        // A null written as a new value, then matched as null by the next change.
        const auto set = m_catalogue->open(category13);
        // FullName is 'x' when this set reads it. The update matches 'x' and writes a null.
        set->Edit();
        set->SetFieldValue(QStringLiteral("FullName"), QVariant());
        QCOMPARE(set->ApplyUpdates(0), 0);
        set->Delete();
        // The deletion matches the null just written as the new old value, so the row goes.
        QCOMPARE(set->ApplyUpdates(0), 0);
        // An empty list means the row is gone from the table.
        QCOMPARE(m_catalogue->column(category13, QStringLiteral("TypeName")), QStringList());
    }
}

void tst_Provider::changeThatMatchesTwoRowsFails()
{
    // The fixture's NextID row also holds 20, so two identical rows now exist.
    QCOMPARE(m_catalogue->exec(QStringLiteral("INSERT INTO NextID (ID) VALUES (20)")), 1);
    const auto set = m_catalogue->open(QStringLiteral("select * from NextID"));
    set->Edit();
    set->FieldByName(QStringLiteral("ID")).SetAsInteger(21);
    // The update's old values match both rows. It counts as one failure rather than changing two
    // rows.
    QCOMPARE(set->ApplyUpdates(0), 1);
    // Neither row took the new value.
    QCOMPARE(m_catalogue->column(QStringLiteral("select * from NextID"), QStringLiteral("ID")),
             QStringList({"20", "20"}));
}

// Three changes, of which the second fails (its row was deleted meanwhile).
void tst_Provider::maxErrors_data()
{
    QTest::addColumn<int>("maxErrors");
    QTest::addColumn<QStringList>("table");
    // stillLogged is the ChangeCount after the apply. The second change fails because row 16 is
    // deleted after it is logged.
    QTest::addColumn<int>("stillLogged");

    // Row 16 is deleted by someone else in every row, so only 15 is left when nothing is applied.
    const QStringList untouched{"15 我的成语 13"};
    const QStringList applied{"15 第一处 13", "30 新成语 11"};
    // A limit of 0 rolls back all three changes and keeps them logged. With a limit of 1, the two
    // good changes are committed and only the failed one stays logged. -1 gives the same result
    // for this single failure.
    QTest::newRow("0: rolled back") << 0 << untouched << 3;
    QTest::newRow("1: committed") << 1 << applied << 1;
    QTest::newRow("-1: committed") << -1 << applied << 1;
}

void tst_Provider::maxErrors()
{
    QFETCH(int, maxErrors);
    QFETCH(QStringList, table);
    QFETCH(int, stillLogged);

    const auto set = m_catalogue->open(UserIdioms);
    rename(*set, 15, QStringLiteral("第一处"));
    rename(*set, 16, QStringLiteral("第二处"));
    insertIdiom(*set, 30, QStringLiteral("新成语"));
    QCOMPARE(m_catalogue->exec(QStringLiteral("DELETE FROM Item WHERE ItemID = 16")), 1);
    // Every data row returns one failure; the limit decides only whether the rest is committed.
    QCOMPARE(set->ApplyUpdates(maxErrors), 1);
    QCOMPARE(userIdiomsInTable(*m_catalogue), table);
    QCOMPARE(set->ChangeCount(), stillLogged);
}

void tst_Provider::applyThatCannotRunRaises()
{
    // A result set that was not read from a table has nowhere to write.
    const auto set = m_catalogue->open(QStringLiteral("select 1 AS One"));
    // The row comes from a statement with no table behind it, so editing it is allowed but the
    // apply has nowhere to write.
    set->Edit();
    set->SetFieldValue(QStringLiteral("One"), 2);
    // This is raised, not counted as a failed change.
    QVERIFY_THROWS_EXCEPTION(qdb::Error, set->ApplyUpdates(0));
    // The writer is not left inside a transaction: the next apply commits.
    const auto users = m_catalogue->open(UserIdioms);
    rename(*users, 15, QStringLiteral("改名"));
    QCOMPARE(users->ApplyUpdates(0), 0);
    // Closing and reopening the connection drops anything uncommitted. The rename read back
    // afterwards must therefore have been committed.
    m_catalogue->connection().close();
    m_catalogue->connection().open();
    QCOMPARE(userIdiomsInTable(*m_catalogue), QStringList({"15 改名 13", "16 一言为定 31"}));
}

void tst_Provider::changesInATransactionOfTheConnectionStayLoggedUntilItCommits_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("loggedAfter");
    QTest::addColumn<QStringList>("table");
    const QStringList before{"15 我的成语 13", "16 一言为定 31"};
    // After a commit nothing stays logged. After a rollback the table is back to the fixture and
    // the change stays logged.
    QTest::newRow("commit") << "commit" << 0 << QStringList{"15 我的成语 13", "16 一言既出 31"};
    QTest::newRow("rollback") << "rollback" << 1 << before;
}

void tst_Provider::changesInATransactionOfTheConnectionStayLoggedUntilItCommits()
{
    QFETCH(QString, end);
    QFETCH(int, loggedAfter);
    QFETCH(QStringList, table);
    qdb::Connection &connection = m_catalogue->connection();
    const auto set = m_catalogue->open(UserIdioms);
    rename(*set, 16, QStringLiteral("一言既出"));
    connection.BeginTrans();
    // The apply succeeds inside the connection's own transaction, yet the change stays logged
    // because that transaction has not ended.
    QCOMPARE(set->ApplyUpdates(0), 0);
    QCOMPARE(set->ChangeCount(), 1);
    // A commit that fails (tst_IoFaults makes the disk fail) ends as a rollback does.
    if (end == QLatin1String("commit"))
        connection.CommitTrans();
    else
        connection.RollbackTrans();
    // The log is cleared only when the connection's transaction commits.
    QCOMPARE(set->ChangeCount(), loggedAfter);
    QCOMPARE(userIdiomsInTable(*m_catalogue), table);
    // What stayed logged is applied by the next apply.
    QCOMPARE(set->ApplyUpdates(0), 0);
    QCOMPARE(set->ChangeCount(), 0);
    QCOMPARE(userIdiomsInTable(*m_catalogue), QStringList({"15 我的成语 13", "16 一言既出 31"}));
}

QTEST_GUILESS_MAIN(tst_Provider)
#include "tst_Provider.moc"
