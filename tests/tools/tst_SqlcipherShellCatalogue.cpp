#include "KeyedDatabase.h"
#include "tests/support/TestCatalogue.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// tests/fixtures/make-with-sqlcipher-shell.sh makes a catalogue with another tool (plain declared
// types, no collation, no index, rollback journal); it must give a file that the password in its
// vestri.ini opens, with the rows the script wrote.
class tst_SqlcipherShellCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptMakesAKeyedCatalogue()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sqlcipher")).isEmpty())
            QSKIP("the sqlcipher shell is not installed");
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("shell"));
        QProcess script;
        script.start(
            QStringLiteral("sh"),
            {TestCatalogue::fixturePath(QStringLiteral("make-with-sqlcipher-shell.sh")), out});
        QVERIFY(script.waitForFinished(60000));
        QCOMPARE(script.exitCode(), 0);

        const QString password = TestCatalogue::readPassword(out);
        QCOMPARE(password.size(), 13);
        QVERIFY(!script.readAll().contains(password.toLatin1()));
        const KeyedDatabase db(TestCatalogue::dataFilePath(out), password.toLatin1());
        QVERIFY(db.isOpen());
        QCOMPARE(db.value("SELECT count(*) FROM Item"), QStringLiteral("5"));
        QCOMPARE(db.rows("SELECT ItemName FROM Item WHERE ItemPY LIKE 'yi%' ORDER BY ItemPY"),
                 QStringList({"一心一意", "一言为定", "'一'字长蛇阵"}));
        QCOMPARE(db.value("SELECT ID FROM NextID"), QStringLiteral("10"));
        QVERIFY(!KeyedDatabase(TestCatalogue::dataFilePath(out), "wrong").isOpen());
    }
};

QTEST_GUILESS_MAIN(tst_SqlcipherShellCatalogue)
#include "tst_SqlcipherShellCatalogue.moc"
