/*
 * Tests for CatalogueWriter, CataloguePassword and the TestCatalogue fixture, each run in its own
 * temporary directory. A catalogue is written as a keyed data file plus a settings file that holds
 * its password, and a KeyedDatabase opened with that password is queried to check the stored rows.
 * Other cases check that an existing catalogue is refused unless Replace is asked for, that a
 * failed write leaves no files, that the settings file keeps its other lines byte for byte, and
 * that both files are readable by their owner only.
 */
#include "KeyedDatabase.h"
#include "tests/support/TestCatalogue.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/write/CatalogueWriter.h"
#include "tools/exchange/CataloguePassword.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using qcat::CatalogueWriter;

class tst_CatalogueWriter : public QObject
{
    Q_OBJECT

private:
    static QStringList filesIn(const QString &dir)
    {
        // Hidden and system entries are listed too, so a leftover temporary or lock file would
        // make the file-list comparisons fail.
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so a comparison fails instead of the test
        // stopping.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        // QVERIFY in a helper records the failure and returns from the helper only; the calling
        // test goes on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private Q_SLOTS:
    void fixtureOpensWithThePasswordFromTheSettingsFile()
    {
        QTemporaryDir dir;
        const QString password = TestCatalogue::build(dir.path(), QStringLiteral("basic.tsv"));
        QVERIFY(!password.isEmpty());
        // The fixture's password has 13 characters, and the settings file must give back exactly
        // the string the build returned.
        QCOMPARE(password.size(), 13);
        QCOMPARE(TestCatalogue::readPassword(dir.path()), password);
        QCOMPARE(filesIn(dir.path()), QStringList({"vestri.dat", "vestri.ini"}));

        const KeyedDatabase db(TestCatalogue::dataFilePath(dir.path()), password.toLatin1());
        QVERIFY(db.isOpen());
        QCOMPARE(db.value("SELECT count(*) FROM ItemType"), QStringLiteral("8"));
        QCOMPARE(db.value("SELECT count(*) FROM Item"), QStringLiteral("13"));
        // NextID holds a single row; with 13 items it is 20 here, so IDs need not be contiguous.
        QCOMPARE(db.rows("SELECT * FROM NextID"), QStringList({"20"}));
        // The file is expected to be left in write-ahead-log journal mode.
        QCOMPARE(db.value("PRAGMA journal_mode"), QStringLiteral("wal"));
        // The expected strings join columns with '|' and show SQL NULL as the text NULL.
        QCOMPARE(db.value("SELECT TypeID, SuperID, TypeName, OrderID, FullName FROM ItemType "
                          "WHERE TypeID = 13"),
                 QStringLiteral("13|1|情感|1|NULL"));
        QCOMPARE(db.value("SELECT ItemName, ItemPY, UserDefine, Description, Example FROM Item "
                          "WHERE ItemID = 9"),
                 QStringLiteral("喜出望外|xi chu wang wai|0|NULL|NULL"));
        QCOMPARE(db.value("SELECT Description FROM Item WHERE ItemID = 1"),
                 QStringLiteral("形容做事专心，没有别的念头。\nwholeheartedly; heart and soul"));
        // In SQL, concatenating NULL gives NULL, so the result "|" proves both columns are stored
        // as empty strings, not NULL.
        QCOMPARE(db.value("SELECT Description || '|' || Example FROM Item WHERE ItemID = 15"),
                 QStringLiteral("|"));
        // The doubled '' is a quote inside the SQL literal, so this matches a name that begins
        // with a quoted character.
        QCOMPARE(db.value("SELECT ItemID FROM Item WHERE ItemName = '''一''字长蛇阵'"),
                 QStringLiteral("10"));
        // 一心二用 must come first, so its ItemPY sorts before that of 一心一意.
        QCOMPARE(db.rows("SELECT ItemName FROM Item WHERE ItemPY LIKE 'yi xin%' ORDER BY ItemPY"),
                 QStringList({"一心二用", "一心一意"}));
    }

    void wrongPasswordDoesNotOpen()
    {
        QTemporaryDir dir;
        const QString password = TestCatalogue::build(dir.path(), QStringLiteral("basic.tsv"));
        QVERIFY(!password.isEmpty());
        const QString path = TestCatalogue::dataFilePath(dir.path());
        // A wrong key, an empty key and the right key with one character cut off must all fail to
        // open the file.
        QVERIFY(!KeyedDatabase(path, "wrong-password").isOpen());
        QVERIFY(!KeyedDatabase(path, QByteArray()).isOpen());
        QVERIFY(!KeyedDatabase(path, password.toLatin1().chopped(1)).isOpen());
    }

    void passwordsDifferBetweenBuilds()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        const QString a = TestCatalogue::buildFrom(first.path(), TestCatalogue::generated(3));
        const QString b = TestCatalogue::buildFrom(second.path(), TestCatalogue::generated(3));
        QVERIFY(!a.isEmpty());
        // The same input built twice gives different passwords, so the password is not fixed by
        // the catalogue's contents.
        QVERIFY(a != b);
        // Every character must be an ASCII letter or digit.
        for (const QChar c : a)
            QVERIFY2(c.isDigit() || (c.isLetter() && c.unicode() < 128), qPrintable(a));
    }

    void generatedCatalogueKeepsPinyinInIdOrder()
    {
        QTemporaryDir dir;
        const QString password =
            TestCatalogue::buildFrom(dir.path(), TestCatalogue::generated(250));
        QVERIFY(!password.isEmpty());
        const KeyedDatabase db(TestCatalogue::dataFilePath(dir.path()), password.toLatin1());
        QCOMPARE(db.value("SELECT count(*) FROM Item WHERE TypeID = 1"), QStringLiteral("250"));
        // Generated pinyin carries zero-padded numbers such as "cheng yu 0250", so text order
        // equals ID order; without padding "cheng yu 10" would sort before "cheng yu 2".
        QCOMPARE(db.value("SELECT group_concat(ItemID) FROM (SELECT ItemID FROM Item "
                          "ORDER BY ItemPY LIMIT 3)"),
                 QStringLiteral("1,2,3"));
        QCOMPARE(db.value("SELECT ItemName || ' ' || ItemPY FROM Item WHERE ItemID = 250"),
                 QStringLiteral("成语0250 cheng yu 0250"));
        // NextID is one past the highest ItemID: 250 items give 251.
        QCOMPARE(db.value("SELECT ID FROM NextID"), QStringLiteral("251"));
    }

    void existingCatalogueIsRefusedUnlessReplaced()
    {
        QTemporaryDir dir;
        const QString password = TestCatalogue::buildFrom(dir.path(), TestCatalogue::generated(1));
        QVERIFY(!password.isEmpty());
        const QByteArray before = readAll(TestCatalogue::dataFilePath(dir.path()));
        // A second write into a directory that already holds a catalogue throws by default.
        QVERIFY_THROWS_EXCEPTION(
            qcat::CatalogueError,
            CatalogueWriter::write(TestCatalogue::generated(2), dir.path(), "other-password-1"));
        // After the refusal the data file, the stored password and the list of files must all be
        // unchanged.
        QCOMPARE(readAll(TestCatalogue::dataFilePath(dir.path())), before);
        QCOMPARE(TestCatalogue::readPassword(dir.path()), password);
        QCOMPARE(filesIn(dir.path()), QStringList({"vestri.dat", "vestri.ini"}));

        // With Existing::Replace the catalogue is overwritten and the new password replaces the
        // old one in the settings file.
        CatalogueWriter::write(TestCatalogue::generated(2), dir.path(), "Replacement12",
                               CatalogueWriter::Existing::Replace);
        QCOMPARE(TestCatalogue::readPassword(dir.path()), QStringLiteral("Replacement12"));
        const KeyedDatabase db(TestCatalogue::dataFilePath(dir.path()), "Replacement12");
        QCOMPARE(db.value("SELECT count(*) FROM Item"), QStringLiteral("2"));
    }

    void failedWriteLeavesNothingBehind()
    {
        QTemporaryDir dir;
        qcat::Catalogue duplicate = TestCatalogue::generated(2);
        // Two idioms sharing an ItemID make the write fail part way through.
        duplicate.idioms[1].itemId = duplicate.idioms[0].itemId;
        QVERIFY_THROWS_EXCEPTION(qcat::CatalogueError,
                                 CatalogueWriter::write(duplicate, dir.path(), "password12345"));
        // Neither a partial data file nor a settings file may remain after the failure.
        QCOMPARE(filesIn(dir.path()), QStringList());
    }

    void missingDirectoryIsAnError()
    {
        QTemporaryDir dir;
        // A target directory that does not exist is reported as an error.
        QVERIFY_THROWS_EXCEPTION(qcat::CatalogueError,
                                 CatalogueWriter::write(TestCatalogue::generated(1),
                                                        dir.filePath("absent"), "password12345"));
    }

    void settingsFileKeepsItsOtherLines_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray gbkHistory = "History=\xD2\xBB\xD0\xC4|yi xin";
        // With no settings file, a minimal one is created with CRLF line ends.
        QTest::newRow("no file") << QByteArray()
                                 << QByteArray("[SYSTEM]\r\nDatabasePassword=P\r\n");
        // Only the value changes; the key keeps its spelling and spacing.
        QTest::newRow("value replaced in place, case of names ignored")
            << QByteArray(
                   "; note\r\n[system]\r\n" + gbkHistory +
                   "\r\n databasepassword = old\r\nX=1\r\n[Other]\r\nDatabasePassword=keep\r\n")
            << QByteArray(
                   "; note\r\n[system]\r\n" + gbkHistory +
                   "\r\n databasepassword = P\r\nX=1\r\n[Other]\r\nDatabasePassword=keep\r\n");
        // The existing LF lines are kept as they are, while the added entry ends in CRLF.
        QTest::newRow("entry added at the end of its section, LF lines kept")
            << QByteArray("[Other]\nA=1\n[SYSTEM]\nHistory=a\n")
            << QByteArray("[Other]\nA=1\n[SYSTEM]\nHistory=a\nDatabasePassword=P\r\n");
        // A line end is put after the unterminated last line before the new section is appended.
        QTest::newRow("section added after a last line without line end")
            << QByteArray("[Other]\r\nA=1")
            << QByteArray("[Other]\r\nA=1\r\n[SYSTEM]\r\nDatabasePassword=P\r\n");
        // The key in [Next] is left alone, and the new entry goes at the end of [SYSTEM], before
        // [Next].
        QTest::newRow("entry in a later section of another name is not taken")
            << QByteArray("[SYSTEM]\r\nHistory=\r\n[Next]\r\nDatabasePassword=x\r\n")
            << QByteArray("[SYSTEM]\r\nHistory=\r\nDatabasePassword=P\r\n[Next]"
                          "\r\nDatabasePassword=x\r\n");
    }

    void settingsFileKeepsItsOtherLines()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        // An empty "before" means no settings file exists at all.
        if (!before.isEmpty())
            writeFile(TestCatalogue::settingsFilePath(dir.path()), before);
        CatalogueWriter::write(TestCatalogue::generated(1), dir.path(), "P");
        QCOMPARE(readAll(TestCatalogue::settingsFilePath(dir.path())), after);
        QCOMPARE(TestCatalogue::readPassword(dir.path()), QStringLiteral("P"));
    }

    void newFilesAreReadableByTheOwnerOnly()
    {
        QTemporaryDir dir;
        QVERIFY(!TestCatalogue::buildFrom(dir.path(), TestCatalogue::generated(1)).isEmpty());
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        for (const QString &path : {TestCatalogue::dataFilePath(dir.path()),
                                    TestCatalogue::settingsFilePath(dir.path())}) {
            // ReadUser and WriteUser describe the current user, who owns these files, so they are
            // masked out; what remains must be exactly the owner read and write bits, with nothing
            // for group or others.
            const auto permissions =
                QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser);
            QCOMPARE(permissions, ownerOnly);
        }
    }

    // The password goes into a settings file that is private from the moment it exists: the
    // writer itself makes it so, whatever the umask, and a build killed right after it has
    // written the password leaves no key open to others.
    void aNewSettingsFileIsPrivateBeforeThePasswordGoesIn()
    {
        QTemporaryDir dir;
        const QString iniPath = TestCatalogue::settingsFilePath(dir.path());
        // With umask 022 a file created with mode 0666 would end up 0644, so only an explicit mode
        // set by the writer can give the 0600 checked below.
        const mode_t umaskBefore = ::umask(022);
        qcat::CataloguePassword::writeTo(iniPath, "Secret1234567");
        ::umask(umaskBefore);
        // Zero-initialised so that no stale fields remain if stat fails.
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(iniPath).constData(), &info), 0);
        // Masking with 0777 drops the file-type bits and keeps only the permission bits.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        QCOMPARE(qcat::CataloguePassword::readFrom(iniPath), QByteArray("Secret1234567"));
    }
};

// Runs the tests under a core application with no GUI.
QTEST_GUILESS_MAIN(tst_CatalogueWriter)
#include "tst_CatalogueWriter.moc"
