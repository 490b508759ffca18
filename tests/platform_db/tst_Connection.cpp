/*
 * Tests qdb::Connection against catalogue files on disk. It covers opening with the catalogue's
 * password, and failing on bad files or keys without changing anything in the directory. It also
 * covers result sets that outlive a closed connection, transactions that hold statements and
 * applies together, and opening while a second SQLite connection holds a lock. Most catalogues
 * come from TestCatalogue or OpenCatalogue; some are made with the plain SQLite API or the
 * sqlcipher shell, to check files the builder did not make. Each test works in a QTemporaryDir of
 * its own.
 */
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Engine.h"
#include "tests/platform_db/OpenCatalogue.h"
#include "tests/platform_db/Statements.h"
#include "tests/support/TestCatalogue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>
#include <sqlite3.h>
#include <thread>

namespace {

// Gives the full connection string with the data file as the directory plus a backslash and
// vestri.dat. Tests that write to TestCatalogue::dataFilePath expect it to be this same file.
QString connectionStringFor(const QString &dir, const QString &password)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1\\vestri.dat;"
                          "Mode=Share Deny None;Jet OLEDB:Database Password=%2;"
                          "Jet OLEDB:Engine Type=5;Jet OLEDB:Encrypt Database=True;")
        .arg(dir, password);
}

// Every file of a directory with a digest of its bytes: equal before and after means nothing
// was created, removed or changed.
QStringList snapshot(const QString &dir)
{
    QStringList entries;
    // Hidden and system entries are included so that any file left beside the data file shows up.
    // Sorting by name makes two snapshots compare entry by entry.
    const QFileInfoList files = QDir(dir).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : files) {
        // Directories, and files that cannot be read, keep the word dir in place of a digest, so
        // they are still listed by name.
        QByteArray digest = "dir";
        QFile file(info.filePath());
        if (info.isFile() && file.open(QIODevice::ReadOnly))
            digest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
        entries << info.fileName() + QLatin1Char(' ') + QString::fromLatin1(digest);
    }
    return entries;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // On failure, QVERIFY and QCOMPARE return from this helper only, not from the test; callers
    // check QTest::currentTestFailed afterwards.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A database made with the plain SQLite API of the same library; keyed when a key is given.
void makeDatabase(const QString &path, const QByteArray &key, const char *schema)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // With an empty key the file stays plain, unencrypted SQLite.
    if (!key.isEmpty())
        QCOMPARE(sqlite3_key(db, key.constData(), int(key.size())), SQLITE_OK);
    // The handle is closed before the result is compared, so a failing schema does not leave it
    // open.
    const int rc = sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}

// A second connection on the catalogue, in a thread of its own, that has put the file back in
// the rollback journal (as a tool may) and holds a lock there: a write in progress, or a read
// left open. It lets go after holdFor, or when the holder goes.
class LockHolder
{
public:
    enum class Lock { Write, Read };

    // Blocks until the thread has taken its lock or failed. So held() is settled when the
    // constructor returns, and the test's own open starts only once the lock is in place.
    LockHolder(const QString &path, const QString &password, Lock lock,
               std::chrono::milliseconds holdFor)
    {
        std::promise<bool> ready;
        std::future<bool> held = ready.get_future();
        // The path and the key become bytes before the thread starts, and the promise is moved in,
        // so the thread needs nothing of the caller's but this object.
        m_thread = std::thread([this, path = QFile::encodeName(path), key = password.toUtf8(), lock,
                                holdFor, ready = std::move(ready)]() mutable {
            sqlite3 *db = nullptr;
            bool ok = sqlite3_open(path.constData(), &db) == SQLITE_OK &&
                      sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK &&
                      sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) ==
                          SQLITE_OK;
            // BEGIN EXCLUSIVE takes the write lock at once. A plain BEGIN takes nothing until the
            // SELECT runs, and then keeps a shared lock until COMMIT.
            const char *take =
                lock == Lock::Write ? "BEGIN EXCLUSIVE" : "BEGIN; SELECT count(*) FROM Item";
            ok = ok && sqlite3_exec(db, take, nullptr, nullptr, nullptr) == SQLITE_OK;
            // Set whether or not the lock was taken, so the constructor never waits on a thread
            // that failed to open.
            ready.set_value(ok);
            // Ends on release() or after holdFor, whichever comes first. The COMMIT's result is
            // not checked.
            m_release.get_future().wait_for(holdFor);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        m_held = held.get();
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool held() const { return m_held; }
    void release()
    {
        // A second call, such as the destructor's after an explicit release, finds the thread
        // joined and returns, since setting the promise twice would throw.
        if (!m_thread.joinable())
            return;
        m_release.set_value();
        m_thread.join();
    }

private:
    // Set by release() to end the thread's wait early.
    std::promise<void> m_release;
    std::thread m_thread;
    bool m_held = false;
};

// The catalogue's three table names, one column each. A plain file made with them fails to open
// for want of the key, not for want of the tables.
const char CatalogueTables[] = "CREATE TABLE ItemType (TypeID INTEGER);"
                               "CREATE TABLE Item (ItemID INTEGER);"
                               "CREATE TABLE NextID (ID INTEGER);";

} // namespace

// Lets the enum be a column of QTest data.
Q_DECLARE_METATYPE(LockHolder::Lock)

class tst_Connection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensWithItsPassword();
    void failsAndLeavesTheDirectoryAlone_data();
    void failsAndLeavesTheDirectoryAlone();
    void closedConnectionKeepsOpenResultSetsWorking();
    void lockHeldElsewhere_data();
    void lockHeldElsewhere();
    void catalogueMadeWithTheSqlcipherShell();
    void statementsAndAppliesJoinATransaction();
    void transactionCallsOutOfPlace();
};

void tst_Connection::opensWithItsPassword()
{
    QTemporaryDir dir;
    const QString password = TestCatalogue::build(dir.path(), QStringLiteral("basic.tsv"));
    QVERIFY(!password.isEmpty());
    qdb::Connection connection;
    connection.setConnectionString(connectionStringFor(dir.path(), password));
    QVERIFY(!connection.isConnected());
    connection.open();
    QVERIFY(connection.isConnected());
    // Kept to show, by pointer identity, that the second open made no new engine.
    const std::shared_ptr<qdb::Engine> engine = connection.engine();
    connection.open(); // an open connection is left alone
    QCOMPARE(connection.engine(), engine);
    connection.close();
    QVERIFY(!connection.isConnected());
}

// Each row names what is placed at the data file's path and the password to use.
void tst_Connection::failsAndLeavesTheDirectoryAlone_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("password");

    // file: what vestri.dat is; password: "right" for the catalogue's own, otherwise as given.
    QTest::newRow("missing file") << "none"
                                  << "right";
    // Replaced by the password the builder returned, less its last character or with an x added; a
    // built "Abc" gives "Ab" or "Abcx".
    QTest::newRow("wrong password") << "catalogue"
                                    << "Wrong3Passwd9";
    QTest::newRow("password one character short") << "catalogue"
                                                  << "short";
    QTest::newRow("password with one more character") << "catalogue"
                                                      << "long";
    QTest::newRow("empty password") << "catalogue"
                                    << "";
    QTest::newRow("plain SQLite file with catalogue tables") << "plain"
                                                             << "right";
    QTest::newRow("plain SQLite file, empty password") << "plain"
                                                       << "";
    QTest::newRow("encrypted with the password but no catalogue") << "other"
                                                                  << "right";
    QTest::newRow("random bytes") << "random"
                                  << "right";
    QTest::newRow("empty file") << "empty"
                                << "right";
    QTest::newRow("fewer bytes than a salt") << "tiny"
                                             << "right";
    QTest::newRow("a directory") << "directory"
                                 << "right";
}

// Every row also gets a settings file beside the data file, so the snapshot shows open leaves that
// file alone too.
void tst_Connection::failsAndLeavesTheDirectoryAlone()
{
    QFETCH(QString, file);
    QFETCH(QString, password);

    QTemporaryDir dir;
    const QString dataFile = TestCatalogue::dataFilePath(dir.path());
    const QString right = QStringLiteral("Right5Passwd7");
    // For catalogue rows the built password is used only to derive the short and long variants;
    // the wrong and empty rows use their text as given.
    if (file == QLatin1String("catalogue")) {
        const QString built = TestCatalogue::build(dir.path(), QStringLiteral("basic.tsv"));
        QVERIFY(!built.isEmpty());
        if (password == QLatin1String("short"))
            password = built.chopped(1);
        else if (password == QLatin1String("long"))
            password = built + QLatin1Char('x');
    } else if (file == QLatin1String("plain")) {
        makeDatabase(dataFile, {}, CatalogueTables);
    } else if (file == QLatin1String("other")) {
        // Encrypted with the same right password the row then uses, so the key fits but the
        // catalogue's tables are absent.
        makeDatabase(dataFile, right.toUtf8(), "CREATE TABLE Other (x INTEGER);");
    } else if (file == QLatin1String("random")) {
        // 4096 bytes, each drawn from 0 to 255, so the content differs from run to run.
        QByteArray bytes(4096, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        writeFile(dataFile, bytes);
    } else if (file == QLatin1String("empty")) {
        writeFile(dataFile, {});
    } else if (file == QLatin1String("tiny")) {
        writeFile(dataFile, "SQLite");
    } else if (file == QLatin1String("directory")) {
        // A directory carrying the data file's name.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("vestri.dat")));
    }
    writeFile(TestCatalogue::settingsFilePath(dir.path()), "[SYSTEM]\n");
    if (password == QLatin1String("right"))
        password = right;
    // A failed check inside a helper returned only from that helper; this stops the test before it
    // opens a half-made fixture.
    if (QTest::currentTestFailed())
        return;

    // Taken after every fixture exists, so only what open does is compared.
    const QStringList before = snapshot(dir.path());
    qdb::Connection connection;
    connection.setConnectionString(connectionStringFor(dir.path(), password));
    QVERIFY_THROWS_EXCEPTION(qdb::Error, connection.open());
    QVERIFY(!connection.isConnected());
    // A failed open leaves no engine behind, as well as no connection.
    QVERIFY(!connection.engine());
    QCOMPARE(snapshot(dir.path()), before);
}

// The set is moved and changed after the connection has closed. Reopening and counting 249 of the
// 250 rows shows the delete from the closed set still reached the file.
void tst_Connection::closedConnectionKeepsOpenResultSetsWorking()
{
    OpenCatalogue catalogue;
    QVERIFY(catalogue.build(TestCatalogue::generated(250)));
    const auto set = catalogue.open(QStringLiteral("select * from Item ORDER BY ItemPY ASC"));
    catalogue.connection().close();
    set->Last();
    QCOMPARE(set->FieldValue(QStringLiteral("ItemID")).toInt(), 250);
    set->Delete();
    QCOMPARE(set->ApplyUpdates(0), 0);
    catalogue.connection().open();
    QCOMPARE(
        catalogue.column(QStringLiteral("select count(*) AS n from Item"), QStringLiteral("n")),
        QStringList{QStringLiteral("249")});
}

// A statement and a result set's apply inside a transaction are kept or dropped together.
void tst_Connection::statementsAndAppliesJoinATransaction()
{
    OpenCatalogue catalogue;
    QVERIFY(catalogue.build(TestCatalogue::generated(3)));
    // Deletes ItemID 1 by statement and the last row by ItemPY through a result set, so keeping
    // both leaves 1 of the 3 rows.
    const auto deleteTwo = [&] {
        QCOMPARE(catalogue.exec(QStringLiteral("DELETE FROM Item WHERE ItemID = 1")), 1);
        const auto set = catalogue.open(QStringLiteral("select * from Item ORDER BY ItemPY ASC"));
        set->Last();
        set->Delete();
        QCOMPARE(set->ApplyUpdates(0), 0);
    };
    const QString count = QStringLiteral("select count(*) AS n from Item");

    catalogue.connection().BeginTrans();
    deleteTwo();
    catalogue.connection().RollbackTrans();
    // The rollback undoes both deletes: still 3.
    QCOMPARE(catalogue.column(count, QStringLiteral("n")), QStringList{QStringLiteral("3")});

    catalogue.connection().BeginTrans();
    deleteTwo();
    catalogue.connection().CommitTrans();
    // The commit keeps both: 3 less 2 is 1.
    QCOMPARE(catalogue.column(count, QStringLiteral("n")), QStringList{QStringLiteral("1")});
}

// Rollback with no transaction, or on a closed connection, does nothing. Commit without a
// transaction, a nested begin, and begin or commit on a closed connection all throw.
void tst_Connection::transactionCallsOutOfPlace()
{
    OpenCatalogue catalogue;
    QVERIFY(catalogue.build(TestCatalogue::generated(1)));
    qdb::Connection &connection = catalogue.connection();
    connection.RollbackTrans(); // none open: nothing to do
    QVERIFY_THROWS_EXCEPTION(qdb::Error, connection.CommitTrans());
    connection.BeginTrans();
    QVERIFY_THROWS_EXCEPTION(qdb::Error, connection.BeginTrans()); // no nesting
    // The one generated row survived the rollback, so the DELETE after it reports 1 changed row.
    connection.RollbackTrans();
    // The connection works as before: its statements commit on their own again.
    QCOMPARE(catalogue.exec(QStringLiteral("DELETE FROM Item")), 1);
    connection.close();
    QVERIFY_THROWS_EXCEPTION(qdb::Error, connection.BeginTrans());
    QVERIFY_THROWS_EXCEPTION(qdb::Error, connection.CommitTrans());
    connection.RollbackTrans(); // closed: nothing to do
}

void tst_Connection::lockHeldElsewhere_data()
{
    QTest::addColumn<LockHolder::Lock>("lock");
    QTest::addColumn<int>("holdForMs");
    QTest::addColumn<bool>("opens");

    // The key is proven by a read, which waits for the write instead of failing.
    QTest::newRow("write in progress, ends soon") << LockHolder::Lock::Write << 1000 << true;
    // The switch to WAL needs the file to itself for a moment: it waits, and tries again.
    QTest::newRow("read left open, ends soon") << LockHolder::Lock::Read << 3000 << true;
    // Never in WAL, every save would wait for a list read part way and fail: the open fails.
    QTest::newRow("read left open throughout") << LockHolder::Lock::Read << 60000 << false;
}

// In the third row the lock is held for 60000 ms and open must throw. Returning then runs
// ~LockHolder, whose release ends the thread's wait at once, so the test does not sit out the full
// time.
void tst_Connection::lockHeldElsewhere()
{
    QFETCH(LockHolder::Lock, lock);
    QFETCH(int, holdForMs);
    QFETCH(bool, opens);
    QTemporaryDir dir;
    const QString password = TestCatalogue::build(dir.path(), QStringLiteral("basic.tsv"));
    QVERIFY(!password.isEmpty());
    // Made before the connection, and its constructor returns only once the lock is taken or has
    // failed.
    LockHolder holder(TestCatalogue::dataFilePath(dir.path()), password, lock,
                      std::chrono::milliseconds(holdForMs));
    QVERIFY(holder.held());

    qdb::Connection connection;
    connection.setConnectionString(connectionStringFor(dir.path(), password));
    if (!opens) {
        QVERIFY_THROWS_EXCEPTION(qdb::Error, connection.open());
        QVERIFY(!connection.isConnected());
        return;
    }
    connection.open();
    // Released before the checks so that the reads below do not meet the holder's lock.
    holder.release();
    // wal shows the open moved the file out of the DELETE mode the holder had set.
    QCOMPARE(Statements::column(connection, "PRAGMA journal_mode", "journal_mode"),
             QStringList{QStringLiteral("wal")});
    QCOMPARE(Statements::column(connection, "select count(*) AS n from NextID", "n"),
             QStringList{QStringLiteral("1")});
}

// A catalogue that someone made by hand with the sqlcipher shell: plain declared types, no
// collation, no indexes, the shell's own journal mode.
void tst_Connection::catalogueMadeWithTheSqlcipherShell()
{
    // The test is skipped, not failed, where the shell is absent.
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
    if (shell.isEmpty())
        QSKIP("the sqlcipher shell is not installed");
    QTemporaryDir dir;
    const QString password = QStringLiteral("Shell4Made8Pw");
    const QByteArray script =
        "PRAGMA key = '" + password.toLatin1() +
        "';\n"
        "CREATE TABLE ItemType (TypeID INTEGER, SuperID INTEGER, TypeName TEXT, OrderID INTEGER, "
        "FullName TEXT);\n"
        "CREATE TABLE Item (ItemID INTEGER, TypeID INTEGER, ItemName TEXT, ItemPY TEXT, "
        "UserDefine BOOLEAN, Description LONGTEXT, Example LONGTEXT);\n"
        "CREATE TABLE NextID (ID INTEGER);\n"
        "INSERT INTO ItemType VALUES (1, 0, '数目', 1, '数目类');\n"
        "INSERT INTO Item VALUES (1, 1, '一心一意', 'yi xin yi yi', 0, '专心。 wholeheartedly', "
        "NULL);\n"
        "INSERT INTO Item VALUES (2, 1, '一心二用', 'yi xin er yong', 0, '注意力不集中。', NULL);\n"
        "INSERT INTO Item VALUES (3, 1, '我的成语', 'wo de cheng yu', 1, NULL, NULL);\n"
        "INSERT INTO NextID VALUES (4);\n";
    QProcess process;
    process.start(shell, {TestCatalogue::dataFilePath(dir.path())});
    QVERIFY(process.waitForStarted());
    // The script goes to the shell's standard input; closing the write channel ends that input so
    // the shell exits.
    process.write(script);
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished());
    QCOMPARE(process.exitCode(), 0);
    // An empty error stream is required as well as a zero exit code.
    QCOMPARE(process.readAllStandardError(), QByteArray());

    qdb::Connection connection;
    connection.setConnectionString(connectionStringFor(dir.path(), password));
    connection.open();
    QVERIFY(connection.isConnected());
    // Rows 1 and 2 match the prefix; ordered by ItemPY, "yi xin er yong" sorts before "yi xin yi
    // yi", hence 2 then 1.
    QCOMPARE(Statements::column(
                 connection, "select * from Item WHERE ItemName LIKE '一心%' ORDER BY ItemPY ASC",
                 "ItemID"),
             QStringList({"2", "1"}));
    // The upper-case pattern still matches the lower-case pinyin, as SQLite's LIKE ignores ASCII
    // letter case, even though the file declares no collation.
    QCOMPARE(Statements::column(
                 connection, "select * from Item WHERE ItemPY LIKE 'YI XIN%' ORDER BY ItemPY ASC",
                 "ItemID"),
             QStringList({"2", "1"}));
    QCOMPARE(Statements::column(connection,
                                "select * from Item WHERE Description LIKE '%wholeheartedly%' "
                                "ORDER BY ItemPY ASC",
                                "ItemID"),
             QStringList({"1"}));
    // The bare True must select the only row stored with UserDefine 1.
    QCOMPARE(Statements::column(connection,
                                "select * from Item WHERE UserDefine = True ORDER BY ItemPY ASC",
                                "ItemName"),
             QStringList({"我的成语"}));
    // TypeId differs in case from the declared TypeID; SQLite column names are not case sensitive.
    QCOMPARE(Statements::column(connection,
                                "SELECT * FROM ItemType WHERE TypeId = 1 ORDER BY OrderID DESC",
                                "FullName"),
             QStringList({"数目类"}));

    // Its rows can be changed as well: the one user idiom gets an explanation.
    auto set = Statements::open(connection,
                                "select * from Item WHERE UserDefine = True ORDER BY ItemPY ASC");
    // Edits the set's only row, ItemID 3; reading it back through a fresh statement shows the
    // change reached the file.
    set->Edit();
    set->SetFieldValue(QStringLiteral("Description"), QStringLiteral("新的解释"));
    QCOMPARE(set->ApplyUpdates(0), 0);
    QCOMPARE(Statements::column(connection, "select * from Item WHERE ItemID = 3", "Description"),
             QStringList({"新的解释"}));
}

QTEST_GUILESS_MAIN(tst_Connection)
#include "tst_Connection.moc"
