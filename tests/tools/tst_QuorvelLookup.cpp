/*
 * Runs the quorvel-lookup command-line tool as a child process and checks its exit code, standard
 * output and standard error, byte for byte where the format matters. initTestCase builds one
 * shared catalogue from basic.tsv into m_dir and keeps its password; most tests point the tool at
 * that folder with --out, while tests that change files or need special contents build their own
 * catalogue in a temporary folder. Almost every run goes through lookup, and jsonLines and names
 * reduce --json output to the ordered list of idiom names that the cases compare. lookupAsReader
 * and openWithOwnIdiom prepare the read-only-folder case, where the catalogue is held open or left
 * with a log.
 */
#include "core/CmnAppContext.h"
#include "platform/db/Connection.h"
#include "platform/db/Engine.h"
#include "tests/support/PgTestServer.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/TestServerCatalogue.h"
#include "tools/catalogue/sources/TsvCatalogueReader.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

// quorvel-lookup as a user runs it in a terminal or a script.
class TestQuorvelLookup : public QObject
{
    Q_OBJECT

private:
    // A default-built Run has exit code -1 and empty streams, and it stands for a timeout or
    // crash. Comparisons against 0, 1 or 2 then fail instead of passing by accident.
    struct Run
    {
        int exitCode = -1;
        QByteArray out;
        QString err;
    };

    // Removed with its contents when the test object is destroyed, so every file built here is
    // temporary.
    QTemporaryDir m_dir; // a catalogue of basic.tsv
    // Returned by TestCatalogue::build for m_dir; errorsExitWithTwo checks that no error message
    // ever contains it.
    QString m_password;

    // Starts the tool with the given arguments, working folder and environment, then waits up to
    // 60 seconds. Standard output stays raw bytes for exact comparison, and standard error is
    // decoded as UTF-8.
    static Run
    lookup(const QStringList &arguments, const QString &workingFolder = QDir::tempPath(),
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
    {
        QProcess tool;
        tool.setWorkingDirectory(workingFolder);
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral(QUORVEL_LOOKUP_TOOL), arguments);
        // A timeout or an abnormal exit yields the default Run with exit code -1.
        if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
            return {};
        return {tool.exitCode(), tool.readAllStandardOutput(),
                QString::fromUtf8(tool.readAllStandardError())};
    }

    // The list is taken by value, so appending --out and the shared folder leaves the caller's
    // list unchanged.
    Run lookupInCatalogue(QStringList arguments) const
    {
        arguments << QStringLiteral("--out") << m_dir.path();
        return lookup(arguments);
    }

    // Reads JSON Lines, one object per non-empty line; "{..}\n{..}\n" splits into two objects plus
    // an empty trailing piece, which is skipped. Any line that is not a JSON object empties the
    // whole result, so bad output shows up as a mismatch in the caller's comparison, not as a
    // partial list.
    static QList<QJsonObject> jsonLines(const QByteArray &out)
    {
        QList<QJsonObject> objects;
        for (const QByteArray &line : out.split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            if (error.error != QJsonParseError::NoError || !document.isObject())
                return {};
            objects << document.object();
        }
        return objects;
    }

    // Keeps the order of the output, because the tests check order; an object without "name" adds
    // an empty string.
    static QStringList names(const QList<QJsonObject> &objects)
    {
        QStringList found;
        for (const QJsonObject &object : objects)
            found << object.value(QStringLiteral("name")).toString();
        return found;
    }

    // The look-up as a user who may read the catalogue but not write its folder: the superuser
    // runs it as nobody; anyone else takes the right to write the folder away.
    static Run lookupAsReader(const QString &folder, const QStringList &arguments)
    {
        // The tool path comes first so the same list can serve as the setpriv command line. The
        // non-root branch drops the path with mid(1), and --json always comes before the caller's
        // arguments.
        QStringList command{QStringLiteral(QUORVEL_LOOKUP_TOOL), u"--out"_qs, folder, u"--json"_qs};
        command += arguments;
        // Not root: the folder becomes owner read and search only, which takes away the right to
        // write it.
        if (::geteuid() != 0) {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            const Run run = lookup(command.mid(1));
            // Write permission comes back whatever the run returned, so the temporary folder can
            // still be emptied and removed afterwards.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
            return run;
        }
        // Root: setpriv resets the real and effective user and group IDs and clears the
        // supplementary groups before it executes the tool. The "other" permission bits that the
        // caller set on the folder and files then decide what the tool may do.
        QProcess tool;
        tool.start(u"setpriv"_qs, QStringList{u"--reuid=65534"_qs, u"--regid=65534"_qs,
                                              u"--clear-groups"_qs, u"--"_qs} +
                                      command);
        // Same timeout and default-Run handling as lookup.
        if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit)
            return {};
        return {tool.exitCode(), tool.readAllStandardOutput(),
                QString::fromUtf8(tool.readAllStandardError())};
    }

    // The catalogue of the test as the program keeps it open, with an idiom of the user's own
    // saved and not yet written back from the log into the file.
    static std::unique_ptr<qdb::Connection> openWithOwnIdiom(const QString &dir,
                                                             const QString &password)
    {
        // The caller owns the returned connection; the catalogue stays open while it lives and
        // closes when it is destroyed or reset.
        auto connection = std::make_unique<qdb::Connection>();
        connection->setConnectionString(TAppContext::ConnectionString(dir, password));
        connection->open();
        // The new idiom starts with 一心, so the "一心" search finds it next to the basic.tsv idioms
        // only if the tool sees this pending change.
        connection->engine()->execute(
            u"insert into Item (ItemID, TypeID, ItemName, ItemPY, UserDefine, Description) "
            "values (900, 1, '一心向学', 'yi xin xiang xue', 1, '自己的')"_qs);
        return connection;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before all tests. An empty password means the build failed, and a failed
        // initTestCase stops every later test that relies on m_dir.
        m_password = TestCatalogue::build(m_dir.path(), QStringLiteral("basic.tsv"));
        QVERIFY(!m_password.isEmpty());
    }

    // Every search kind finds what the window finds, in the window's order (by pinyin).
    void searchesAsTheWindowDoes_data()
    {
        // Each row holds the tool's arguments, without --json, which the test adds, and the
        // expected names in output order.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("idiom") << QStringList{u"一心"_qs}
                               << QStringList{u"一心二用"_qs, u"一心一意"_qs};
        QTest::newRow("traditional characters")
            << QStringList{u"一絲"_qs} << QStringList{u"一丝不苟"_qs};
        QTest::newRow("pinyin run together") << QStringList{u"--pinyin"_qs, u"yixin"_qs}
                                             << QStringList{u"一心二用"_qs, u"一心一意"_qs};
        QTest::newRow("pinyin initials, tone marks")
            << QStringList{u"--pinyin"_qs, u"yxyy"_qs} << QStringList{u"一心一意"_qs};
        QTest::newRow("pinyin with tones")
            << QStringList{u"--pinyin"_qs, u"lǜ shuǐ"_qs} << QStringList{u"绿水青山"_qs};
        QTest::newRow("meaning, every word must hold")
            << QStringList{u"--meaning"_qs, u"形容 认真"_qs} << QStringList{u"一丝不苟"_qs};
        // The underscore is not matched as a literal character, so the same two 一心 idioms come
        // back as for the plain search.
        QTest::newRow("wildcards stay wildcards")
            << QStringList{u"_心"_qs} << QStringList{u"一心二用"_qs, u"一心一意"_qs};
    }

    void searchesAsTheWindowDoes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, found);
        // QFETCH gives a local copy, so appending --json here does not leak into other rows; an
        // empty error stream is required as well as exit 0.
        const Run run = lookupInCatalogue(arguments << QStringLiteral("--json"));
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(names(jsonLines(run.out)), found);
    }

    // The text is the viewer's text of each entry, LF line ends, an empty line between entries.
    void printsTheViewersText()
    {
        // Without --json the whole text is compared, so section headings, the lines holding a
        // single space and the one empty line between entries must all match exactly.
        const Run run = lookupInCatalogue({u"一心"_qs});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(
            QString::fromUtf8(run.out),
            u"词条\n一心二用        [yi xin er yong]\n\n \n解释\n一心两用，注意力不集中。\n"
            "doing two things at once\n\n \n分类\n数目类 - 一\n\n \n例句\n学习时不要一心二用。\n"
            "\n"
            "词条\n一心一意        [yi xin yi yi]\n\n \n解释\n形容做事专心，没有别的念头。\n"
            "wholeheartedly; heart and soul\n\n \n分类\n数目类 - 一\n\n \n例句\n"
            "他一心一意地工作。\n"_qs);
    }

    // Named fields; a null explanation and a category without a full name are empty texts.
    void printsJsonWithNamedFields()
    {
        // QJsonObject equality checks the exact set of keys, so an extra or missing field fails as
        // surely as a wrong value; missing data must come out as empty strings.
        const Run run = lookupInCatalogue({u"--json"_qs, u"喜出望外"_qs});
        QCOMPARE(run.exitCode, 0);
        const QList<QJsonObject> objects = jsonLines(run.out);
        QCOMPARE(objects.size(), 1);
        QCOMPARE(objects.first(), (QJsonObject{{u"name"_qs, u"喜出望外"_qs},
                                               {u"pinyin"_qs, u"xi chu wang wai"_qs},
                                               {u"explanation"_qs, QString()},
                                               {u"category"_qs, QString()},
                                               {u"example"_qs, QString()}}));
    }

    void printsTheFirstTwentyUnlessAll()
    {
        QTemporaryDir dir;
        // A separate catalogue of 25 generated idioms that all match 成语; the default output stops
        // after 20 of them, from 成语0001 to 成语0020 in order.
        QVERIFY(!TestCatalogue::buildFrom(dir.path(), TestCatalogue::generated(25)).isEmpty());
        const QStringList search{u"--json"_qs, u"--out"_qs, dir.path(), u"成语"_qs};
        const Run first = lookup(search);
        QCOMPARE(first.exitCode, 0);
        const QStringList names20 = names(jsonLines(first.out));
        QCOMPARE(names20.size(), 20);
        QCOMPARE(names20.first(), u"成语0001"_qs);
        QCOMPARE(names20.last(), u"成语0020"_qs);
        // A copy is needed because search is const; --all lifts the limit to all 25.
        const Run all = lookup(QStringList(search) << u"--all"_qs);
        QCOMPARE(all.exitCode, 0);
        QCOMPARE(names(jsonLines(all.out)).size(), 25);
    }

    void nothingFoundSaysSo()
    {
        const Run run = lookupInCatalogue({u"--pinyin"_qs, u"zzz"_qs});
        // An empty result gives exit code 1, which keeps it apart from the code 2 that errors use.
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.contains(u"nothing found"_qs), qPrintable(run.err));
    }

    // Without --out: the working folder's catalogue, else the installed program's folder.
    void findsTheCatalogueWithoutOut()
    {
        // XDG_DATA_HOME moves the user data location into a temporary folder, so the fallback
        // becomes dataHome/quorvel and the real user's files are never touched.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QTemporaryDir dataHome;
        QVERIFY(QDir(dataHome.path()).mkpath(u"quorvel"_qs));
        const QString userFolder = QDir(dataHome.path()).filePath(u"quorvel"_qs);
        // The only idiom there is 一心向善, so finding it proves that the fallback folder was the one
        // read.
        QVERIFY(!TestCatalogue::buildFromTsv(userFolder,
                                             "type\t1\t0\t类\t1\t\\N\n"
                                             "item\t1\t1\t一心向善\tyi xin xiang shan\t0"
                                             "\t\\N\t\\N\n")
                     .isEmpty());
        environment.insert(u"XDG_DATA_HOME"_qs, dataHome.path());

        // The working folder is m_dir, which holds a catalogue; it wins over the user folder, even
        // though both have idioms starting with 一心.
        const Run inWorkingFolder = lookup({u"--json"_qs, u"一心"_qs}, m_dir.path(), environment);
        QCOMPARE(inWorkingFolder.exitCode, 0);
        QCOMPARE(names(jsonLines(inWorkingFolder.out)),
                 (QStringList{u"一心二用"_qs, u"一心一意"_qs}));

        // An empty working folder has no catalogue, so the tool must fall back to
        // dataHome/quorvel.
        QTemporaryDir empty;
        const Run inUserFolder = lookup({u"--json"_qs, u"一心"_qs}, empty.path(), environment);
        QCOMPARE(inUserFolder.exitCode, 0);
        QCOMPARE(names(jsonLines(inUserFolder.out)), QStringList{u"一心向善"_qs});
    }

    // Exit 2 with the reason, nothing on standard output, and never the password.
    void errorsExitWithTwo_data()
    {
        // setup picks how the copied catalogue is spoiled; "copy" leaves it intact, so only the
        // arguments are at fault.
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("damaged catalogue") << u"damaged"_qs << QStringList{u"一心"_qs};
        QTest::newRow("not a catalogue") << u"garbage"_qs << QStringList{u"一心"_qs};
        QTest::newRow("wrong password") << u"password"_qs << QStringList{u"一心"_qs};
        QTest::newRow("no catalogue") << u"empty"_qs << QStringList{u"一心"_qs};
        QTest::newRow("empty text") << u"copy"_qs << QStringList{QString()};
        QTest::newRow("unknown option") << u"copy"_qs << QStringList{u"--colour"_qs, u"一心"_qs};
    }

    void errorsExitWithTwo()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        const QString data = TestCatalogue::dataFilePath(dir.path());
        // Each row works on its own copy of the data and settings files, so the shared catalogue
        // is never changed; "empty" copies nothing.
        if (setup != u"empty"_qs) {
            QVERIFY(QFile::copy(TestCatalogue::dataFilePath(m_dir.path()), data));
            QVERIFY(QFile::copy(TestCatalogue::settingsFilePath(m_dir.path()),
                                TestCatalogue::settingsFilePath(dir.path())));
        }
        QFile file(data);
        if (setup == u"damaged"_qs) { // every page after the first overwritten
            QVERIFY(file.open(QIODevice::ReadWrite));
            const qint64 size = file.size();
            // Everything from offset 1024 to the end is overwritten with one filler byte, so the
            // file keeps its size.
            file.seek(1024);
            file.write(QByteArray(size - 1024, '\x5a'));
            file.close();
        } else if (setup == u"garbage"_qs) {
            // Truncated and refilled with 8192 copies of one byte, so the file exists but holds no
            // catalogue.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(QByteArray(8192, '\x01'));
            file.close();
        } else if (setup == u"password"_qs) {
            QFile settings(TestCatalogue::settingsFilePath(dir.path()));
            QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The settings file now names a different password, so the tool finds the catalogue
            // but cannot open it with what it reads.
            settings.write("[SYSTEM]\r\nDatabasePassword=NotTheKey1234\r\n");
        }
        const Run run = lookup(arguments << u"--out"_qs << dir.path());
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        // The prefix "quorvel-lookup: " is 16 characters long, so more than 20 demands at least
        // five characters of reason after it.
        QVERIFY2(run.err.startsWith(u"quorvel-lookup: "_qs), qPrintable(run.err));
        QVERIFY2(run.err.size() > 20, qPrintable(run.err));
        // Neither the real password nor the wrong one written into the settings may appear in the
        // message.
        QVERIFY(!run.err.contains(m_password));
        QVERIFY(!run.err.contains(u"NotTheKey1234"_qs));
    }

    // A catalogue in a folder this user may not write is read: as it stands when nothing has it
    // open, through the index of the program that has it open (its unsaved log included). A log
    // that only a writer could read is refused with that reason, never as a wrong password.
    void readsACatalogueInAFolderItMayNotWrite_data()
    {
        // state picks how the catalogue is left before the read-only lookup.
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("expected"); // the names found, or a part of the reason
        QTest::newRow("nothing has it open")
            << u"closed"_qs << 0 << u"一心二用 一心向学 一心一意"_qs;
        QTest::newRow("a program has it open")
            << u"open"_qs << 0 << u"一心二用 一心向学 一心一意"_qs;
        QTest::newRow("a log left without its index") << u"log"_qs << 2 << u"its log"_qs;
        QTest::newRow("wrong password") << u"password"_qs << 2 << u"wrong password"_qs;
    }

    void readsACatalogueInAFolderItMayNotWrite()
    {
        QFETCH(QString, state);
        QFETCH(int, exitCode);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        // Each row needs a fresh catalogue, since it changes permissions and replaces files.
        const QString password = TestCatalogue::build(dir.path(), u"basic.tsv"_qs);
        QVERIFY(!password.isEmpty());
        const QString data = TestCatalogue::dataFilePath(dir.path());
        const QString ini = TestCatalogue::settingsFilePath(dir.path());
        // Every row starts with the catalogue open and 一心向学 pending, which is why both the closed
        // and the open rows expect three names.
        std::unique_ptr<qdb::Connection> holder = openWithOwnIdiom(dir.path(), password);
        if (state == u"log"_qs) {
            // "log": the -wal file is copied while the connection is open. Closing the connection
            // then writes the log back and removes the -shm index. Putting the copy back as -wal
            // leaves a log without its index.
            QVERIFY(QFile::copy(data + u"-wal"_qs, dir.filePath(u"log"_qs)));
            holder.reset();
            QVERIFY(!QFile::exists(data + u"-shm"_qs));
            QVERIFY(QFile::rename(dir.filePath(u"log"_qs), data + u"-wal"_qs));
        } else if (state != u"open"_qs) {
            // "closed" and "password" close the connection first, so the pending idiom is written
            // into the data file itself.
            holder.reset();
        }
        if (state == u"password"_qs) {
            QFile settings(ini);
            QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
            settings.write("[SYSTEM]\r\nDatabasePassword=NotTheKey1234\r\n");
        }
        // The results are not checked, because -wal and -shm do not exist in every state.
        for (const QString &file : QStringList{data, ini, data + u"-wal"_qs, data + u"-shm"_qs})
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadOther);
        // Others may read and search the folder but not write it; this is the access the reader
        // gets when lookupAsReader runs as root.
        QVERIFY(QFile::setPermissions(
            dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                            QFileDevice::ReadOther | QFileDevice::ExeOther));
        // A snapshot of the file names; comparing afterwards shows that the reader neither created
        // nor removed any file, such as a new -wal or -shm.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);

        const Run run = lookupAsReader(dir.path(), {u"一心"_qs});
        QCOMPARE(run.exitCode, exitCode);
        if (exitCode == 0)
            QCOMPARE(names(jsonLines(run.out)).join(u' '), expected);
        else
            QVERIFY2(run.err.contains(expected), qPrintable(run.err));
        // Whatever the outcome, this catalogue's password must not appear on standard error.
        QVERIFY(!run.err.contains(password));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before);
    }

    // Bytes that are not UTF-8 reach the program only through a shell.
    void textNotUtf8ExitsWithTwo()
    {
        QProcess shell;
        // $0 and $1 take the tool path and the folder given after the script, printf's octal
        // escapes put raw bytes into the search text, and exec makes the shell's exit code the
        // tool's own.
        shell.start(u"/bin/sh"_qs,
                    {u"-c"_qs, u"exec \"$0\" --out \"$1\" \"$(printf '\\322\\273\\320\\304')\""_qs,
                     QStringLiteral(QUORVEL_LOOKUP_TOOL), m_dir.path()});
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(shell.exitCode(), 2);
        QVERIFY(shell.readAllStandardError().contains("not UTF-8"));
        QCOMPARE(shell.readAllStandardOutput(), QByteArray());
    }

    // A vestri.ini that names a server looks the idioms up there.
    void looksUpOnTheServerTheSettingsName()
    {
        PgTestServer server;
        // With no PostgreSQL server the test is skipped rather than failed, and whyNot gives the
        // reason in the skip message.
        if (!server.isRunning())
            QSKIP(qPrintable(u"no PostgreSQL server: "_qs + server.whyNot()));
        QTemporaryDir dir;
        // Puts the idioms of basic.tsv on the server under "lookup" and fills dir. The pinyin
        // search below must then give the same names and order as the local one.
        QVERIFY(TestServerCatalogue::build(
            server, u"lookup"_qs,
            qcat::TsvCatalogueReader::readFile(TestCatalogue::fixturePath(u"basic.tsv"_qs)),
            dir.path()));
        const Run run =
            lookup({u"--json"_qs, u"--pinyin"_qs, u"yixin"_qs, u"--out"_qs, dir.path()});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(names(jsonLines(run.out)), (QStringList{u"一心二用"_qs, u"一心一意"_qs}));
    }

    // --chain: the idioms that can follow, group by group in pinyin order (ties by ID), as the
    // chain window lists them; the pinyin as the entry shows it.
    void chainInGroups()
    {
        QTemporaryDir dir;
        // Built in memory so that each idiom's tone-marked reading, the last field, can be set;
        // nullopt leaves an idiom with no reading.
        qcat::Catalogue catalogue;
        catalogue.categories.append({1, 0, u"测试"_qs, 1, u"测试分类"_qs});
        const auto add = [&catalogue](int id, const QString &name, const QString &key,
                                      const std::optional<QString> &reading) {
            catalogue.idioms.append({id, 1, name, key, false, {}, {}, reading});
        };
        // For 一心一意, whose last character is read yì: 意料之外 and 意气风发 start with 意, so they form 接字,
        // and yi liao sorts before yi qi. IDs 9 and 4 start with yì, so they form 同音; their keys
        // are equal, so ID 4 comes first although it is added later. 以一当十 starts with yǐ, so it
        // falls in 近音. 亿万斯年 has no reading, so it goes to 同音节. 音容笑貌 (yīn) and 發揚光大 (fa) are left
        // out.
        add(1, u"一心一意"_qs, u"yi xin yi yi"_qs, u"yī xīn yī yì"_qs);
        add(2, u"意气风发"_qs, u"yi qi feng fa"_qs, u"yì qì fēng fā"_qs);
        add(3, u"意料之外"_qs, u"yi liao zhi wai"_qs, u"yì liào zhī wài"_qs);
        add(9, u"异曲同工"_qs, u"yi qu tong gong"_qs, u"yì qǔ tóng gōng"_qs);
        add(4, u"异曲同功"_qs, u"yi qu tong gong"_qs, u"yì qǔ tóng gōng"_qs);
        add(5, u"以一当十"_qs, u"yi yi dang shi"_qs, u"yǐ yī dāng shí"_qs);
        add(6, u"亿万斯年"_qs, u"yi wan si nian"_qs, std::nullopt);
        add(7, u"音容笑貌"_qs, u"yin rong xiao mao"_qs, u"yīn róng xiào mào"_qs);
        add(8, u"發揚光大"_qs, u"fa yang guang da"_qs, u"fā yáng guāng dà"_qs);
        // The next free ID, one past the largest ID used here.
        catalogue.nextId = 10;
        QVERIFY(!TestCatalogue::buildFrom(dir.path(), catalogue).isEmpty());

        const QStringList folder = {u"--out"_qs, dir.path()};
        const Run text = lookup(QStringList{u"--chain"_qs, u"一心一意"_qs} + folder);
        QCOMPARE(text.err, QString());
        QCOMPARE(text.exitCode, 0);
        QCOMPARE(QString::fromUtf8(text.out),
                 u"接字：以“意”开头\n意料之外\tyì liào zhī wài\n意气风发\tyì qì fēng fā\n\n"
                 "同音：首字读 yì\n异曲同功\tyì qǔ tóng gōng\n异曲同工\tyì qǔ tóng gōng\n\n"
                 "近音：首字读 yi，声调不同\n以一当十\tyǐ yī dāng shí\n\n"
                 "同音节：首字读 yi，声调不明\n亿万斯年\tyi wan si nian\n"_qs);

        const Run json = lookup(QStringList{u"--chain"_qs, u"--json"_qs, u"一心一意"_qs} + folder);
        QCOMPARE(json.exitCode, 0);
        const QList<QJsonObject> objects = jsonLines(json.out);
        // One JSON line per listed idiom across all four groups; index 2 is the first 同音 entry,
        // which confirms the tie-break by ID.
        QCOMPARE(objects.size(), 6);
        QCOMPARE(objects.at(2), (QJsonObject{{u"group"_qs, u"同音"_qs},
                                             {u"name"_qs, u"异曲同功"_qs},
                                             {u"pinyin"_qs, u"yì qǔ tóng gōng"_qs}}));

        // Nothing follows, or no such idiom: "nothing found", said on standard error.
        const Run none = lookup(QStringList{u"--chain"_qs, u"音容笑貌"_qs} + folder);
        // 音容笑貌 exists but yields exit 1; a name that is not in the catalogue also gives exit 1,
        // with its own message.
        QCOMPARE(none.exitCode, 1);
        QVERIFY(none.out.isEmpty());
        QCOMPARE(none.err, u"quorvel-lookup: no idiom can follow \"音容笑貌\"\n"_qs);
        const Run missing = lookup(QStringList{u"--chain"_qs, u"一心"_qs} + folder);
        QCOMPARE(missing.exitCode, 1);
        QCOMPARE(missing.err, u"quorvel-lookup: no idiom \"一心\" in the catalogue\n"_qs);
        // --chain together with --pinyin is refused with exit code 2 and nothing on standard
        // output.
        const Run refused = lookup(QStringList{u"--chain"_qs, u"--pinyin"_qs, u"yi"_qs} + folder);
        QCOMPARE(refused.exitCode, 2);
        QVERIFY(refused.out.isEmpty());
    }

    // A catalogue made by the sqlcipher shell (no readings table, no index, no collation): the
    // idioms of the same syllable form one group, in pinyin order.
    void chainOnCatalogueOfAnotherTool()
    {
        // Skipped when the sqlcipher shell is not installed.
        if (QStandardPaths::findExecutable(u"sqlcipher"_qs).isEmpty())
            QSKIP("the sqlcipher shell is not installed");
        QTemporaryDir dir;
        const QString out = dir.filePath(u"shell"_qs);
        QProcess script;
        script.start(u"sh"_qs,
                     {TestCatalogue::fixturePath(u"make-with-sqlcipher-shell.sh"_qs), out});
        QVERIFY(script.waitForFinished(60000));
        QCOMPARE(script.exitCode(), 0);
        QProcess shell;
        shell.start(u"sqlcipher"_qs, {TestCatalogue::dataFilePath(out)});
        QVERIFY(shell.waitForStarted());
        // The password read from the folder keys the shell session. The rows are inserted
        // directly, with no reading, so the tool must cope with what another tool wrote.
        shell.write("PRAGMA key = '" + TestCatalogue::readPassword(out).toUtf8() + "';\n" +
                    QByteArray("INSERT INTO Item VALUES (8, 2, '意气风发', 'yi qi feng fa', 0, "
                               "NULL, NULL);\n"
                               "INSERT INTO Item VALUES (9, 2, '意料之外', 'yi liao zhi wai', 0, "
                               "NULL, NULL);\n"
                               "INSERT INTO Item VALUES (4, 2, '义不容辞', 'yi bu rong ci', 0, "
                               "NULL, NULL);\n"));
        // Closing its input lets the shell run the statements and exit.
        shell.closeWriteChannel();
        QVERIFY(shell.waitForFinished(60000));
        QCOMPARE(shell.exitCode(), 0);

        // Without readings, only the 接字 group keeps its own rule; every other yi idiom falls into
        // one 同音节 group in key order: yi bu rong ci, yi yan wei ding, yi zi chang she zhen. The
        // plain key is shown as pinyin, and 一心一意 itself is left out.
        const Run run = lookup({u"--chain"_qs, u"--out"_qs, out, u"一心一意"_qs});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QString::fromUtf8(run.out),
                 u"接字：以“意”开头\n意料之外\tyi liao zhi wai\n意气风发\tyi qi feng fa\n\n"
                 "同音节：首字读 yi，声调不明\n义不容辞\tyi bu rong ci\n"
                 "一言为定\tyi yan wei ding\n'一'字长蛇阵\tyi zi chang she zhen\n"_qs);
    }
};

// Runs the tests under a QCoreApplication without a GUI; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestQuorvelLookup)
#include "tst_QuorvelLookup.moc"
