/*
 * Checks the database wrapper. It creates a platform connection parented to the given owner.
 * SetConnectionString stores the text and turns the login prompt off without connecting, and Open
 * connects once, raising qdb::Error when it cannot. Tests that open a connection use a catalogue
 * built in a temporary directory, and the password that build returns goes into the connection
 * string.
 */
#include "core/CmnDBConnection.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/TestCatalogue.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString connectionStringFor(const QString &dir, const QString &password)
{
    // The Windows form: the directory, a backslash and the file name.
    return u"Provider=Microsoft.Jet.OLEDB.4.0;Data Source="_qs + dir +
           u"\\vestri.dat;Mode=Share Deny None;Jet OLEDB:Database Password="_qs + password +
           u";Jet OLEDB:Engine Type=5;Jet OLEDB:SFP=False"_qs;
}

} // namespace

class TestDBConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void connectionBelongsToOwner();
    void setConnectionStringTurnsLoginPromptOff();
    void openLeavesOpenConnectionAlone();
    void openFailureRaisesPlatformError_data();
    void openFailureRaisesPlatformError();
};

void TestDBConnection::connectionBelongsToOwner()
{
    QObject owner;
    auto *wrapper = new TDBConnection(&owner);
    // Tracked with a QPointer so the check after deleting the wrapper can tell whether the
    // connection object was deleted too.
    QPointer<qdb::Connection> connection = wrapper->ADOConnection;
    QVERIFY(connection);
    QCOMPARE(connection->parent(), &owner);

    delete wrapper;
    QVERIFY(connection); // released by its owner, not by the wrapper
}

void TestDBConnection::setConnectionStringTurnsLoginPromptOff()
{
    QObject owner;
    TDBConnection wrapper(&owner);
    const QString text = connectionStringFor(u"/tmp/x"_qs, u"pw"_qs);
    // Stored unchanged; setting it does not connect.
    wrapper.SetConnectionString(text);
    QCOMPARE(wrapper.ADOConnection->connectionString(), text);
    QCOMPARE(wrapper.ADOConnection->loginPrompt(), false);
    QVERIFY(!wrapper.ADOConnection->isConnected());
}

void TestDBConnection::openLeavesOpenConnectionAlone()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString password = TestCatalogue::build(dir.path(), u"basic.tsv"_qs);
    QVERIFY(!password.isEmpty());

    QObject owner;
    TDBConnection wrapper(&owner);
    wrapper.SetConnectionString(connectionStringFor(dir.path(), password));
    wrapper.Open();
    QVERIFY(wrapper.ADOConnection->isConnected());
    // Kept so the second Open can be shown to reuse the same engine rather than reconnect.
    const auto engine = wrapper.ADOConnection->engine();

    // Even with a string that would no longer open, an open connection is kept as it is.
    wrapper.SetConnectionString(connectionStringFor(dir.path(), u"wrong"_qs));
    wrapper.Open();
    QCOMPARE(wrapper.ADOConnection->engine(), engine);
}

void TestDBConnection::openFailureRaisesPlatformError_data()
{
    QTest::addColumn<bool>("withCatalogue");
    QTest::addColumn<QString>("password");

    // Without a catalogue the data file is absent; with one, a wrong or empty password must be
    // refused.
    QTest::newRow("no data file") << false << u"pw"_qs;
    QTest::newRow("wrong password") << true << u"wrong"_qs;
    QTest::newRow("empty password") << true << QString();
}

void TestDBConnection::openFailureRaisesPlatformError()
{
    QFETCH(bool, withCatalogue);
    QFETCH(QString, password);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (withCatalogue)
        QVERIFY(!TestCatalogue::build(dir.path(), u"basic.tsv"_qs).isEmpty());
    const QString dataFile = dir.filePath(u"vestri.dat"_qs);
    // Taken before opening. For an absent file, both this and the later value are invalid, so they
    // still compare equal.
    const QDateTime modified = QFileInfo(dataFile).lastModified();

    QObject owner;
    TDBConnection wrapper(&owner);
    wrapper.SetConnectionString(connectionStringFor(dir.path(), password));
    // The error type is the platform's own, passed through by Open.
    QVERIFY_THROWS_EXCEPTION(qdb::Error, wrapper.Open());
    QVERIFY(!wrapper.ADOConnection->isConnected());
    // A failed open must not create the data file when it is absent, nor change it when it is
    // present.
    QCOMPARE(QFileInfo::exists(dataFile), withCatalogue);
    QCOMPARE(QFileInfo(dataFile).lastModified(), modified);
}

QTEST_GUILESS_MAIN(TestDBConnection)
#include "tst_CmnDBConnection.moc"
