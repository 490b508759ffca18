/*
 * Checks the application context. The context takes its directory from the working directory and
 * owns a settings object and a database wrapper; the wrapper's connection belongs to the owner
 * passed in. The connection string is built from that directory and the stored password. Every
 * test runs with the working directory switched to a fresh temporary directory, so loading and
 * saving settings touch only that directory. Connection strings are compared whole, including how
 * values holding ";" are quoted, and one test opens a real catalogue built beside the settings.
 * The last test covers the global context made by MakeAppContext and cleared by ReleaseAppContext.
 */
#include "core/CmnAppConfig.h"
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "platform/db/Connection.h"
#include "tests/support/TestCatalogue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

class TestAppContext : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void appPathIsWorkingDirectory();
    void appPathAtRoot();
    void connectionString_data();
    void connectionString();
    void startsFromSettingsInWorkingDirectory_data();
    void startsFromSettingsInWorkingDirectory();
    void saveConfigWritesIntoAppPath();
    void releaseKeepsPlatformConnection();

private:
    QString m_startDirectory;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAppContext::init()
{
    // Saved so cleanup can restore it; otherwise later test functions would start inside a
    // temporary directory that has been removed.
    m_startDirectory = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestAppContext::cleanup()
{
    // Runs after every test function, failed ones included, before the next init replaces the
    // temporary directory.
    QDir::setCurrent(m_startDirectory);
}

void TestAppContext::appPathIsWorkingDirectory()
{
    QObject owner;
    const TAppContext context(&owner);
    // Compared with the canonical path because the working directory reported by the system can
    // differ from the temporary directory's own path by symbolic links.
    QCOMPARE(context.AppPath, QDir(m_dir->path()).canonicalPath());
    // Proves the directory comes from the working directory and not from where the executable
    // lies.
    QVERIFY(context.AppPath != QCoreApplication::applicationDirPath());
    QVERIFY(!context.AppPath.endsWith(u'/'));
    // The connection object is parented to the owner given to the context, not to the context
    // itself.
    QCOMPARE(context.Connection->ADOConnection->parent(), &owner);
    // A new context holds empty settings until LoadConfig is called.
    QVERIFY(context.Config->HistoryList.isEmpty());
    QVERIFY(context.Config->DatabasePassword.isEmpty());
}

void TestAppContext::appPathAtRoot()
{
    QVERIFY(QDir::setCurrent(u"/"_qs));
    QObject owner;
    TAppContext context(&owner);
    // At the root nothing is stripped, so the data source becomes "/" followed by the backslash
    // separator.
    QCOMPARE(context.AppPath, u"/"_qs);
    context.InitConnection();
    QVERIFY(context.Connection->ADOConnection->connectionString().contains(
        u"Data Source=/\\vestri.dat;"));
}

void TestAppContext::connectionString_data()
{
    QTest::addColumn<QString>("appPath");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");

    // Every row expects the same fixed tail of provider options; only the data source and the
    // password vary.
    QTest::newRow("catalogue password")
        << u"/home/user/idioms"_qs << u"Ab3dE6gH9jK2m"_qs
        << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/user/idioms\\vestri.dat;"
           "Mode=Share Deny None;Jet OLEDB:Database Password=Ab3dE6gH9jK2m;"
           "Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"
           "Jet OLEDB:Global Partial Bulk Ops=2;Jet OLEDB:Global Bulk Transactions=1;"
           "Jet OLEDB:Create System Database=False;Jet OLEDB:Encrypt Database=True;"
           "Jet OLEDB:Don't Copy Locale on Compact=False;"
           "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False"_qs;
    QTest::newRow("root, no password")
        << u"/"_qs << QString()
        << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/\\vestri.dat;"
           "Mode=Share Deny None;Jet OLEDB:Database Password=;"
           "Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"
           "Jet OLEDB:Global Partial Bulk Ops=2;Jet OLEDB:Global Bulk Transactions=1;"
           "Jet OLEDB:Create System Database=False;Jet OLEDB:Encrypt Database=True;"
           "Jet OLEDB:Don't Copy Locale on Compact=False;"
           "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False"_qs;
    // Non-ASCII characters, spaces, "=" and a single quote need no quoting and are copied as they
    // are.
    QTest::newRow("pieces taken unchanged")
        << u"/词典/a b"_qs << u"pw=x'"_qs
        << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/词典/a b\\vestri.dat;"
           "Mode=Share Deny None;Jet OLEDB:Database Password=pw=x';"
           "Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"
           "Jet OLEDB:Global Partial Bulk Ops=2;Jet OLEDB:Global Bulk Transactions=1;"
           "Jet OLEDB:Create System Database=False;Jet OLEDB:Encrypt Database=True;"
           "Jet OLEDB:Don't Copy Locale on Compact=False;"
           "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False"_qs;
    // Unquoted, the ";" would end the value: the folder "/a;b" would open "/a".
    QTest::newRow("a ';' puts the value in quotes")
        << u"/home/u/a;b\"c"_qs << u"p;w"_qs
        << u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/home/u/a;b\"\"c\\vestri.dat\";"
           "Mode=Share Deny None;Jet OLEDB:Database Password=\"p;w\";"
           "Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"
           "Jet OLEDB:Global Partial Bulk Ops=2;Jet OLEDB:Global Bulk Transactions=1;"
           "Jet OLEDB:Create System Database=False;Jet OLEDB:Encrypt Database=True;"
           "Jet OLEDB:Don't Copy Locale on Compact=False;"
           "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False"_qs;
}

void TestAppContext::connectionString()
{
    QFETCH(QString, appPath);
    QFETCH(QString, password);
    QFETCH(QString, expected);

    QObject owner;
    TAppContext context(&owner);
    // Set after construction, so InitConnection must read AppPath and the password when it is
    // called.
    context.AppPath = appPath;
    context.Config->DatabasePassword = password;
    context.InitConnection();
    QCOMPARE(context.Connection->ADOConnection->connectionString(), expected);
    // InitConnection also leaves the login prompt off.
    QCOMPARE(context.Connection->ADOConnection->loginPrompt(), false);
}

void TestAppContext::startsFromSettingsInWorkingDirectory_data()
{
    QTest::addColumn<QString>("workingDirectory"); // below the test's own directory

    QTest::newRow("plain directory") << QString();
    // On Linux a backslash is an ordinary character of a name: a catalogue in "a/b" (with
    // another password) is not the one the program was started beside.
    QTest::newRow("backslash in the directory's name") << u"a\\b"_qs;
}

void TestAppContext::startsFromSettingsInWorkingDirectory()
{
    QFETCH(QString, workingDirectory);
    // The empty row gives the temporary directory itself.
    const QString directory = m_dir->filePath(workingDirectory);
    QVERIFY(QDir().mkpath(directory));
    if (!workingDirectory.isEmpty()) {
        // A successful open below therefore shows that the data source named the catalogue in the
        // working directory and not this one.
        QVERIFY(QDir().mkpath(m_dir->filePath(u"a/b"_qs)));
        QVERIFY(!TestCatalogue::build(m_dir->filePath(u"a/b"_qs), u"basic.tsv"_qs).isEmpty());
    }
    // The returned password is the one LoadConfig must find in the settings left beside the
    // catalogue.
    const QString password = TestCatalogue::build(directory, u"basic.tsv"_qs);
    QVERIFY(!password.isEmpty());
    QVERIFY(QDir::setCurrent(directory));

    QObject owner;
    TAppContext context(&owner);
    QVERIFY(context.LoadConfig());
    QCOMPARE(context.Config->DatabasePassword, password);
    context.InitConnection();
    // Only when this open succeeds does the connected check below hold.
    context.Connection->Open();
    QVERIFY(context.Connection->ADOConnection->isConnected());
}

void TestAppContext::saveConfigWritesIntoAppPath()
{
    QObject owner;
    TAppContext context(&owner);
    context.Config->HistoryList = QStringList{u"一心一意"_qs, u"abc"_qs};
    // SaveConfig writes into AppPath, which is the working directory here; the expected bytes are
    // the GBK-encoded history joined by ";".
    QVERIFY(context.SaveConfig());

    QFile file(m_dir->filePath(u"vestri.ini"_qs));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             QByteArray("[SYSTEM]\r\nHistory=\xD2\xBB\xD0\xC4\xD2\xBB\xD2\xE2;abc\r\n"));

    // A second context in the same directory reads back what the first one saved.
    TAppContext next(&owner);
    QVERIFY(next.LoadConfig());
    QCOMPARE(next.Config->HistoryList, context.Config->HistoryList);
}

void TestAppContext::releaseKeepsPlatformConnection()
{
    QObject owner;
    // MakeAppContext both returns the context and stores it in the global AppContext.
    TAppContext &context = MakeAppContext(&owner);
    QCOMPARE(AppContext, &context);
    QPointer<qdb::Connection> connection = context.Connection->ADOConnection;
    QCOMPARE(connection->parent(), &owner);

    ReleaseAppContext();
    QCOMPARE(AppContext, nullptr);
    // The QPointer would have turned null if the connection had been deleted; it survives because
    // the owner holds it, not the context.
    QVERIFY(connection);
}

QTEST_GUILESS_MAIN(TestAppContext)
#include "tst_CmnAppContext.moc"
