// Start-up on files that are not what they should be: a damaged or foreign vestri.dat, a huge,
// binary or wrongly encoded vestri.ini. The program says so (or starts, where the file still
// serves), never crashes, and writes nothing to either file.

#include "core/CmnAppContext.h"
#include "core/IniFile.h"
#include "platform/db/Connection.h"
#include "platform/ui/MessageBoxes.h"
#include "tests/support/TestCatalogue.h"
#include "ui/main/WinMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The start-up messages that the data rows expect: ReadFailed only for the flipped byte in the
// category pages, StartFailed for every other case that fails.
const QString StartFailed = QStringLiteral("初始化词库错误，系统无法运行！");
const QString ReadFailed = QStringLiteral("读取词库错误，系统无法运行！");
// Used only as the chown target, and only when running as root.
constexpr uid_t OtherUser = 65534; // nobody

// An unreadable file yields an empty array, so the snapshot hashes it like an empty file.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing QVERIFY returns only from this helper; the test checks QTest::currentTestFailed
// afterwards.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A fixed seed gives the same bytes on every run, so each case is repeatable; bounded(256) yields
// values 0 to 255.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// What the test compares before and after: every entry of the folder (links not followed, and
// the files they point to), with its bytes, size, mode, owner and modification time.
QStringList snapshot(const QString &dir, const QStringList &alsoFiles = {})
{
    QStringList entries;
    QStringList paths = alsoFiles;
    for (const QString &name :
         QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        paths << QDir(dir).filePath(name);
    for (const QString &path : paths) {
        struct stat info = {};
        // lstat describes a link itself rather than its target; the target's bytes come in through
        // alsoFiles. A vanished entry is still listed, as "missing".
        if (lstat(QFile::encodeName(path).constData(), &info) != 0) {
            entries << path + QStringLiteral(" missing");
            continue;
        }
        // Only regular files are read and hashed; directories and links hash as an empty array.
        const QByteArray bytes = S_ISREG(info.st_mode) ? readBytes(path) : QByteArray();
        // The mode is written in octal, and the modification time down to nanoseconds, so a
        // rewrite with the same bytes still shows.
        entries << QStringLiteral("%1 mode %2 owner %3 size %4 mtime %5.%6 sum %7")
                       .arg(path)
                       .arg(info.st_mode, 0, 8)
                       .arg(info.st_uid)
                       .arg(info.st_size)
                       .arg(info.st_mtim.tv_sec)
                       .arg(info.st_mtim.tv_nsec)
                       .arg(qHash(bytes));
    }
    return entries;
}

// A plain SQLite file with the catalogue's three tables and no encryption.
void makeUnencryptedCatalogue(const QString &path)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db,
                                "CREATE TABLE ItemType (TypeID INTEGER, SuperID INTEGER, "
                                "TypeName TEXT, OrderID INTEGER, FullName TEXT);"
                                "CREATE TABLE Item (ItemID INTEGER, TypeID INTEGER, ItemName "
                                "TEXT, ItemPY TEXT, UserDefine BOOLEAN, Description LONGTEXT, "
                                "Example LONGTEXT);"
                                "CREATE TABLE NextID (ID INTEGER);"
                                "INSERT INTO NextID VALUES (1);",
                                nullptr, nullptr, nullptr);
    // Closed before checking the result, so a failed script does not leave the handle open.
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}

// XOR with 0x5A always changes the byte, e.g. 0x00 becomes 0x5A; the file is read, then re-seeked
// so the write lands on the same offset.
void flipByteAt(const QString &path, qint64 offset)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    char byte = 0;
    QVERIFY(file.getChar(&byte));
    QVERIFY(file.seek(offset));
    QVERIFY(file.putChar(char(byte ^ 0x5A)));
}

} // namespace

class TestHostileFiles : public QObject
{
    Q_OBJECT

private:
    // A fresh folder for each test function, made in init and deleted in cleanup.
    QTemporaryDir *m_dir = nullptr;
    // Lives for the whole test case, outside the per-test folder.
    QTemporaryDir m_elsewhere; // another user's files
    // Texts of every message the program asked to show, in order.
    QStringList m_messages;
    QStringList m_outside;

    QString dataFile() const { return m_dir->filePath(QStringLiteral("vestri.dat")); }
    QString settingsFile() const { return m_dir->filePath(QStringLiteral("vestri.ini")); }

    // Makes the files of one case in the working directory; files outside the folder that must
    // not change either go into m_outside.
    void makeCase(const QString &name)
    {
        const QString password = TestCatalogue::build(m_dir->path(), QStringLiteral("basic.tsv"));
        if (password.isEmpty())
            return;
        const QByteArray catalogue = readBytes(dataFile());
        // The settings the catalogue needs, in a [SYSTEM] section with CRLF line ends; the cases
        // below grow or damage them.
        const QByteArray settings = "[SYSTEM]\r\nDatabasePassword=" + password.toLatin1() + "\r\n";
        if (name == QLatin1String("catalogue cut inside its first page")) {
            writeBytes(dataFile(), catalogue.left(600));
        } else if (name == QLatin1String("catalogue cut in half")) {
            writeBytes(dataFile(), catalogue.left(catalogue.size() / 2));
        } else if (name == QLatin1String("catalogue one page short")) {
            // Drops the last 1024 bytes; offsets 300 and 1024 + 300 = 1324 below land in the first
            // and second 1024-byte blocks, and size - 300 in the last.
            writeBytes(dataFile(), catalogue.left(catalogue.size() - 1024));
        } else if (name == QLatin1String("flipped byte in the salt")) {
            flipByteAt(dataFile(), 5);
        } else if (name == QLatin1String("flipped byte in the first page")) {
            flipByteAt(dataFile(), 300);
        } else if (name == QLatin1String("flipped byte in the category pages")) {
            flipByteAt(dataFile(), 1024 + 300);
        } else if (name == QLatin1String("flipped byte in the last page")) {
            flipByteAt(dataFile(), catalogue.size() - 300);
        } else if (name == QLatin1String("catalogue is a directory")) {
            QVERIFY(QFile::remove(dataFile()));
            QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("vestri.dat")));
        } else if (name == QLatin1String("catalogue is a link to another user's file")) {
            const QString theirs = m_elsewhere.filePath(QStringLiteral("theirs.dat"));
            writeBytes(theirs, randomBytes(8192, 7));
            // Mode 000, so only root can read the file.
            QVERIFY(QFile::setPermissions(theirs, {}));
            // Only root may give a file another owner.
            if (geteuid() == 0)
                QCOMPARE(chown(QFile::encodeName(theirs).constData(), OtherUser, OtherUser), 0);
            QVERIFY(QFile::remove(dataFile()));
            QVERIFY(QFile::link(theirs, dataFile()));
            // The target lies outside the folder, so its bytes and metadata are added to the
            // snapshot.
            m_outside = QStringList{theirs};
        } else if (name == QLatin1String("catalogue is a text file")) {
            writeBytes(dataFile(), "[SYSTEM]\r\nThis is not a catalogue.\r\n");
        } else if (name == QLatin1String("catalogue is empty")) {
            writeBytes(dataFile(), QByteArray());
        } else if (name == QLatin1String("catalogue is an unencrypted SQLite file")) {
            QVERIFY(QFile::remove(dataFile()));
            makeUnencryptedCatalogue(dataFile());
        } else if (name == QLatin1String("settings of 50 MB")) {
            QByteArray huge = settings;
            const QByteArray line = "History=" + QByteArray(1000, 'a') + "\r\n";
            // Each line is 8 + 1000 + 2 = 1010 bytes, added until the file reaches 50 MiB
            // (52,428,800 bytes).
            while (huge.size() < 50 * 1024 * 1024)
                huge += line;
            writeBytes(settingsFile(), huge);
        } else if (name == QLatin1String("settings just under the limit")) {
            QByteArray large = settings + "[OTHER]\r\n";
            // Each added line is 1002 bytes; the loop stops before one would pass
            // IniFile::MaxFileBytes, leaving the file at most that size and less than 1002 bytes
            // below it.
            while (large.size() + 1002 <= IniFile::MaxFileBytes)
                large += QByteArray(1000, 'b') + "\r\n";
            writeBytes(settingsFile(), large);
        } else if (name == QLatin1String("settings are binary")) {
            writeBytes(settingsFile(), randomBytes(64 * 1024, 11));
        } else if (name == QLatin1String("binary around the settings")) {
            // '[' is replaced in the random prefix so no section header can start there.
            writeBytes(settingsFile(), randomBytes(4096, 13).replace('[', 'x') + "\r\n" + settings +
                                           "History=a;b\r\n" + randomBytes(4096, 17));
        } else if (name == QLatin1String("history is invalid GBK")) {
            writeBytes(settingsFile(), settings + "History=\x81\x20;\xff\xfe;\x80\r\n");
        } else if (name == QLatin1String("password is invalid GBK")) {
            writeBytes(settingsFile(),
                       "[SYSTEM]\r\nDatabasePassword=\x81\xff" + password.toLatin1() + "\r\n");
        } else {
            // Returns from makeCase with the test marked failed, which startUpOnHostileFiles
            // checks.
            QFAIL("no such case");
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setApplicationName(QStringLiteral("Quorvel"));
        // Records each message and answers with its default, so no box waits for a user.
        qui::setAnswerSource([this](const qui::MessageRequest &request) {
            m_messages << request.text;
            return request.defaultButton;
        });
        // As root the mode-000 file can be read, so that case tests a foreign file that is no
        // catalogue rather than an unreadable one.
        if (geteuid() == 0)
            qInfo("running as root, which reads every file: the link to another user's file "
                  "shows a file of another owner with mode 000 that is no catalogue, not a file "
                  "that cannot be read");
    }

    void init()
    {
        m_dir = new QTemporaryDir;
        // Each test function runs with its fresh folder as the current directory; cleanup moves
        // out before deleting the folder.
        QDir::setCurrent(m_dir->path());
        m_messages.clear();
        m_outside.clear();
    }

    void cleanup()
    {
        QDir::setCurrent(QDir::tempPath());
        delete m_dir;
        m_dir = nullptr;
    }

    // For each case: the message of the start-up, or none when the program starts.
    void startUpOnHostileFiles_data()
    {
        QTest::addColumn<QString>("message");
        // An empty message means the program must start and show nothing.
        const QList<std::pair<const char *, QString>> cases = {
            {"catalogue cut inside its first page", StartFailed},
            {"catalogue cut in half", StartFailed},
            {"catalogue one page short", StartFailed},
            {"flipped byte in the salt", StartFailed},
            {"flipped byte in the first page", StartFailed},
            {"flipped byte in the category pages", ReadFailed},
            {"flipped byte in the last page", QString()},
            {"catalogue is a directory", StartFailed},
            {"catalogue is a link to another user's file", StartFailed},
            {"catalogue is a text file", StartFailed},
            {"catalogue is empty", StartFailed},
            {"catalogue is an unencrypted SQLite file", StartFailed},
            {"settings of 50 MB", StartFailed},
            {"settings just under the limit", QString()},
            {"settings are binary", StartFailed},
            {"binary around the settings", QString()},
            {"history is invalid GBK", QString()},
            {"password is invalid GBK", StartFailed},
        };
        for (const auto &[name, message] : cases)
            QTest::newRow(name) << message;
    }

    void startUpOnHostileFiles()
    {
        QFETCH(QString, message);
        // The data tag is the case name and picks the branch in makeCase.
        makeCase(QString::fromUtf8(QTest::currentDataTag()));
        if (QTest::currentTestFailed())
            return;
        const QStringList outside = m_outside;
        // Taken after the case is made and before the window touches any file.
        const QStringList before = snapshot(m_dir->path(), outside);

        {
            // Scoped so the window is destroyed before ReleaseAppContext runs.
            TMainForm window;
            const bool started = window.FormCreate();
            // The program must start exactly when no message is expected, and show only that one
            // message.
            QCOMPARE(started, message.isEmpty());
            QCOMPARE(m_messages, message.isEmpty() ? QStringList() : QStringList{message});
            if (started) {
                // Searches that read the whole catalogue, the damaged page included.
                window.show();
                for (QAction *kind : {window.ToolButtonMainSemantic, window.ToolButtonMainItem,
                                      window.ToolButtonMainPY}) {
                    // Each search kind is chosen, then two texts are typed, so every kind searches
                    // the catalogue.
                    kind->trigger();
                    window.ComboBoxInput->setEditText(QStringLiteral("%"));
                    window.ComboBoxInput->setEditText(QStringLiteral("一"));
                }
            }
        }
        ReleaseAppContext();
        // The connection belongs to the application object until the program ends.
        qDeleteAll(qApp->findChildren<qdb::Connection *>());
        // Compared only after the window, the context and the connection are gone, so nothing
        // written late escapes the check.
        QCOMPARE(snapshot(m_dir->path(), outside), before);
    }
};

QTEST_MAIN(TestHostileFiles)
#include "tst_HostileFiles.moc"
