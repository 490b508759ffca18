#include "CatalogToolTest.h"
#include "KeyedDatabase.h"
#include "tests/support/TestCatalogue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// quorvel-catalog where something else happens to its folder while it runs: a save of the
// program, an import, a second build, a replacement that was killed half way, a linked file.
class tst_CatalogueToolSafety : public CatalogToolTest
{
    Q_OBJECT

private:
    // Waits until the tool says it waits for the folder (or ends); gives what it printed.
    static QByteArray untilWaiting(QProcess &tool)
    {
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (!out.contains("waiting for another run") && clock.elapsed() < 10000 &&
               tool.state() != QProcess::NotRunning) {
            tool.waitForReadyRead(100);
            out += tool.readAllStandardOutput();
        }
        return out;
    }

    // Opens a named pipe for writing once the tool has opened it for reading, never handed to a
    // tool started later (which would keep the pipe open and the reader waiting for its end).
    static int openPipeWhenRead(const QString &path, const QProcess &tool)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < Patience && tool.state() != QProcess::NotRunning) {
            const int fd =
                ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::fcntl(fd, F_SETFL, 0); // blocking writes from here on
                return fd;
            }
            QTest::qWait(20);
        }
        return -1;
    }

    static bool copyFile(const QString &from, const QString &to)
    {
        QFile::remove(to);
        return QFile::copy(from, to);
    }

    // A save as the program makes it: open, write, close.
    static bool saveIdiom(const QString &dir, const QString &password, const char *insert)
    {
        return alterCatalogue(dir, password, insert);
    }

    static QStringList ownIdioms(const QString &dir, const QString &password)
    {
        const KeyedDatabase db(TestCatalogue::dataFilePath(dir), password.toLatin1());
        return db.rows("SELECT ItemName FROM Item WHERE UserDefine <> 0 ORDER BY ItemName");
    }

private Q_SLOTS:
    // The upgrade reads the user's part first and its sources after: the sources come through a
    // named pipe, so that the test acts between the two.
    void whatIsSavedDuringAnUpgradeIsKept_data()
    {
        QTest::addColumn<bool>("byImport");
        QTest::newRow("the program saves an idiom") << false;
        QTest::newRow("an import of the user's own") << true;
    }
    void whatIsSavedDuringAnUpgradeIsKept()
    {
        QFETCH(bool, byImport);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("catalogue"));
        QVERIFY(QDir().mkpath(out));
        const QString password = TestCatalogue::build(out, QStringLiteral("basic.tsv"));
        QVERIFY(!password.isEmpty());
        const QStringList before = ownIdioms(out, password);
        const QString pipe = dir.filePath(QStringLiteral("source.tsv"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const QString own = dir.filePath(QStringLiteral("own.tsv"));
        QFile ownFile(own);
        QVERIFY(ownFile.open(QIODevice::WriteOnly));
        ownFile.write("type\t1\t0\t新类\t1\t新类\nitem\t1\t1\t后来成语\thou lai\t1\t\\N\t\\N\n");
        ownFile.close();

        const auto upgrade = startTool({"--tsv", pipe, "--out", out, "--upgrade"});
        const int source = openPipeWhenRead(pipe, *upgrade);
        QVERIFY(source >= 0);
        std::unique_ptr<QProcess> import;
        QByteArray importOut;
        if (byImport) {
            import = startTool({"--out", out, "--import-own", own});
            importOut = untilWaiting(*import);
        } else {
            QVERIFY(saveIdiom(out, password,
                              "INSERT INTO Item (ItemID, TypeID, ItemName, ItemPY, UserDefine) "
                              "VALUES (99, 1, '后来成语', 'hou lai', 1)"));
        }
        const QByteArray tsv = bytesOf(TestCatalogue::fixturePath(QStringLiteral("basic.tsv")));
        QCOMPARE(::write(source, tsv.constData(), size_t(tsv.size())), ssize_t(tsv.size()));
        ::close(source);

        const Run upgraded = finish(*upgrade);
        QVERIFY2(upgraded.exitCode == 0, qPrintable(upgraded.err));
        if (import) {
            const Run imported = finish(*import, importOut);
            QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
            QVERIFY2(imported.out.contains(QStringLiteral("waiting for another run")),
                     qPrintable(imported.out));
        } else {
            QVERIFY2(upgraded.out.contains(QStringLiteral("changed after it was read")),
                     qPrintable(upgraded.out));
        }
        QStringList expected = before;
        expected.append(QStringLiteral("后来成语"));
        expected.sort();
        QStringList after = ownIdioms(out, password);
        after.sort();
        QCOMPARE(after, expected);
    }

    // Two builds into one new folder: the one that waited for the folder finds the other's
    // catalogue there and refuses it, as it refuses any catalogue without --replace.
    void aBuildThatWaitedDoesNotReplaceTheOthersCatalogue()
    {
        QTemporaryDir dir;
        const QString other = dir.filePath(QStringLiteral("other"));
        const QString shared = dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(other) && QDir().mkpath(shared));
        const QString password = TestCatalogue::build(other, QStringLiteral("basic.tsv"));
        QVERIFY(!password.isEmpty());
        // Not handed to the tool, or its copy of the descriptor would keep the lock.
        const int folder =
            ::open(QFile::encodeName(shared).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(folder >= 0 && ::flock(folder, LOCK_EX) == 0);

        const auto second = startTool(
            {"--tsv", TestCatalogue::fixturePath(QStringLiteral("basic.tsv")), "--out", shared});
        const QByteArray secondOut = untilWaiting(*second);
        for (const QString &name : {QStringLiteral("vestri.dat"), QStringLiteral("vestri.ini")})
            QVERIFY(copyFile(QDir(other).filePath(name), QDir(shared).filePath(name)));
        ::close(folder);

        const Run refused = finish(*second, secondOut);
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("vestri.dat: already exists")),
                 qPrintable(refused.err));
        for (const QString &name : {QStringLiteral("vestri.dat"), QStringLiteral("vestri.ini")})
            QCOMPARE(bytesOf(QDir(shared).filePath(name)), bytesOf(QDir(other).filePath(name)));
    }

    // A replacement killed between moving its file in and writing the new password: the old
    // catalogue is kept as .vestri.dat.replaced beside a vestri.dat that the password of
    // vestri.ini may not open. The next run puts back the file the password opens, and never
    // removes the only one it opens.
    void aReplacementKilledHalfWayIsPutRight_data()
    {
        QTest::addColumn<QString>("settings"); // the password in vestri.ini: old, new or neither
        QTest::addColumn<int>("exitCode");
        QTest::newRow("killed before the password") << "old" << 0;
        QTest::newRow("killed after the password") << "new" << 0;
        QTest::newRow("the password opens neither") << "neither" << 1;
    }
    void aReplacementKilledHalfWayIsPutRight()
    {
        QFETCH(QString, settings);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("catalogue"));
        const QString made = dir.filePath(QStringLiteral("made"));
        QVERIFY(QDir().mkpath(out) && QDir().mkpath(made));
        const QString oldPassword = TestCatalogue::build(out, QStringLiteral("basic.tsv"));
        const QString newPassword = TestCatalogue::buildFrom(made, TestCatalogue::generated(2));
        QVERIFY(!oldPassword.isEmpty() && !newPassword.isEmpty());
        const QString data = TestCatalogue::dataFilePath(out);
        const QString kept = QDir(out).filePath(QStringLiteral(".vestri.dat.replaced"));
        QCOMPARE(::link(QFile::encodeName(data).constData(), QFile::encodeName(kept).constData()),
                 0);
        QVERIFY(QFile::remove(data) && QFile::copy(TestCatalogue::dataFilePath(made), data));
        const QString key = settings == QLatin1String("old")   ? oldPassword
                            : settings == QLatin1String("new") ? newPassword
                                                               : QStringLiteral("Neither123456");
        QFile ini(TestCatalogue::settingsFilePath(out));
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[SYSTEM]\r\nDatabasePassword=" + key.toLatin1() + "\r\n");
        ini.close();
        const QByteArray keptBefore = bytesOf(kept);

        const Run run = runTool({"--tsv", TestCatalogue::fixturePath(QStringLiteral("basic.tsv")),
                                 "--out", out, "--upgrade"});
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.err));
        if (exitCode != 0) {
            QVERIFY2(run.err.contains(QStringLiteral(".vestri.dat.replaced: was kept")),
                     qPrintable(run.err));
            QCOMPARE(bytesOf(kept), keptBefore);
            QCOMPARE(bytesOf(data), bytesOf(TestCatalogue::dataFilePath(made)));
            return;
        }
        QVERIFY(!QFileInfo::exists(kept));
        const QStringList own = ownIdioms(out, key);
        QCOMPARE(own.size(), settings == QLatin1String("old") ? 2 : 0);
    }

    // A catalogue linked from another folder would be replaced by a file of this one, and the
    // linked one left as it was: the link is refused, and nothing changes.
    void aLinkedCatalogueIsRefused_data() { replacingModes(); }
    void aLinkedCatalogueIsRefused()
    {
        QFETCH(QString, mode);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("catalogue"));
        const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(out) && QDir().mkpath(elsewhere));
        QVERIFY(!TestCatalogue::build(elsewhere, QStringLiteral("basic.tsv")).isEmpty());
        const QString target = TestCatalogue::dataFilePath(elsewhere);
        QVERIFY(QFile::link(target, TestCatalogue::dataFilePath(out)));
        QVERIFY(QFile::copy(TestCatalogue::settingsFilePath(elsewhere),
                            TestCatalogue::settingsFilePath(out)));
        const QByteArray before = bytesOf(target);

        const Run run = runTool(
            {"--tsv", TestCatalogue::fixturePath(QStringLiteral("basic.tsv")), "--out", out, mode});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.err.contains(QStringLiteral("vestri.dat: is a symbolic link (to %1)").arg(target)),
            qPrintable(run.err));
        QVERIFY(QFileInfo(TestCatalogue::dataFilePath(out)).isSymLink());
        QCOMPARE(bytesOf(target), before);
    }

    // A catalogue shared with a group stays the group's, and keeps its owner where the tool may
    // give it (the superuser).
    void replacementKeepsGroupAndOwner_data() { replacingModes(); }
    void replacementKeepsGroupAndOwner()
    {
        QFETCH(QString, mode);
        if (::geteuid() != 0)
            QSKIP("giving the catalogue another owner and group takes the superuser");
        QTemporaryDir dir;
        QVERIFY(!TestCatalogue::build(dir.path(), QStringLiteral("basic.tsv")).isEmpty());
        const QByteArray data = QFile::encodeName(TestCatalogue::dataFilePath(dir.path()));
        QCOMPARE(::chown(data.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(data.constData(), 0640), 0);

        const Run run = runTool({"--tsv", TestCatalogue::fixturePath(QStringLiteral("basic.tsv")),
                                 "--out", dir.path(), mode});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        struct stat info
        {
        };
        QCOMPARE(::stat(data.constData(), &info), 0);
        QCOMPARE(info.st_uid, uid_t(65534));
        QCOMPARE(info.st_gid, gid_t(65534));
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
    }

    // An export never lands on a file of the catalogue it reads, by whatever name it is given.
    void exportsRefuseTheCataloguesOwnFiles_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("target"); // ~name: a symbolic link to it; =name: a hard link
        QTest::newRow("own idioms over the catalogue")
            << QStringList{"--export-own"} << "vestri.dat";
        QTest::newRow("words through a symbolic link to the settings")
            << QStringList{"--export-words"} << "~vestri.ini";
        QTest::newRow("CSV through a hard link to the catalogue")
            << QStringList{"--csv", "--export-words"} << "=vestri.dat";
        QTest::newRow("own idioms over a journal not there yet")
            << QStringList{"--export-own"} << "vestri.dat-journal";
    }
    void exportsRefuseTheCataloguesOwnFiles()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, target);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("catalogue"));
        QVERIFY(QDir().mkpath(out));
        QVERIFY(!TestCatalogue::build(out, QStringLiteral("basic.tsv")).isEmpty());
        QString path = QDir(out).filePath(target);
        if (target.startsWith(QLatin1Char('~')) || target.startsWith(QLatin1Char('='))) {
            path = dir.filePath(QStringLiteral("export.txt"));
            const QString linked = QDir(out).filePath(target.mid(1));
            QVERIFY(target.startsWith(QLatin1Char('~'))
                        ? QFile::link(linked, path)
                        : ::link(QFile::encodeName(linked).constData(),
                                 QFile::encodeName(path).constData()) == 0);
        }
        const QByteArray data = bytesOf(TestCatalogue::dataFilePath(out));
        const QByteArray ini = bytesOf(TestCatalogue::settingsFilePath(out));

        const Run run = runTool(QStringList{"--out", out} + options + QStringList{path});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("of the open catalogue")), qPrintable(run.err));
        QCOMPARE(bytesOf(TestCatalogue::dataFilePath(out)), data);
        QCOMPARE(bytesOf(TestCatalogue::settingsFilePath(out)), ini);
        QVERIFY(!QFileInfo::exists(QDir(out).filePath(QStringLiteral("vestri.dat-journal"))));
    }
};

QTEST_GUILESS_MAIN(tst_CatalogueToolSafety)
#include "tst_CatalogueToolSafety.moc"
