#include "KeyedDatabase.h"
#include "tests/support/TestCatalogue.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/launcher/UserFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using qcat::CatalogueError;
using qcat::InstalledFiles;
using qcat::UserFolder;

// The first start of the installed program: the user's folder made from a template catalogue
// built from a fixture, as the package installs it.
class tst_UserFolder : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_installed;
    QString m_templateKey;
    InstalledFiles m_files;

    static QStringList entriesIn(const QString &dir)
    {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                   QDir::NoDotAndDotDot);
    }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    static QFileDevice::Permissions ownerOnly(bool executable)
    {
        QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser;
        if (executable)
            permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
        return permissions;
    }

    static QString dataFile(const QString &folder) { return TestCatalogue::dataFilePath(folder); }

    static QString settingsFile(const QString &folder)
    {
        return TestCatalogue::settingsFilePath(folder);
    }

    static QString userFolder(const QTemporaryDir &home)
    {
        return QDir(home.path()).filePath(QStringLiteral(".local/share/quorvel"));
    }

    // The user's catalogue opens with the key of the folder's settings file, not the template's.
    void verifyOwnCatalogue(const QString &folder) const
    {
        const QString password = TestCatalogue::readPassword(folder);
        QCOMPARE(password.size(), 13);
        QVERIFY(password != m_templateKey);
        const KeyedDatabase db(dataFile(folder), password.toLatin1());
        QVERIFY(db.isOpen());
        QCOMPARE(db.value("SELECT count(*) FROM Item"), QStringLiteral("13"));
        QVERIFY(!KeyedDatabase(dataFile(folder), m_templateKey.toLatin1()).isOpen());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_installed.isValid());
        m_templateKey = TestCatalogue::build(m_installed.path(), QStringLiteral("basic.tsv"));
        QVERIFY(!m_templateKey.isEmpty());
        m_files.catalogueTemplate = TestCatalogue::dataFilePath(m_installed.path());
        m_files.templateSettings = TestCatalogue::settingsFilePath(m_installed.path());
        m_files.helpFile = m_installed.filePath(QStringLiteral("vestridic.chm"));
        writeFile(m_files.helpFile, "help");
    }

    void location_data()
    {
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        QTest::newRow("XDG_DATA_HOME set") << "/data/me"
                                           << "/home/me"
                                           << "/data/me/quorvel";
        QTest::newRow("unset") << ""
                               << "/home/me"
                               << "/home/me/.local/share/quorvel";
        QTest::newRow("relative: ignored") << "data"
                                           << "/home/me"
                                           << "/home/me/.local/share/quorvel";
        QTest::newRow("trailing slash") << "/data/me/"
                                        << ""
                                        << "/data/me/quorvel";
    }

    void location()
    {
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, home);
        QFETCH(QString, expected);
        QCOMPARE(UserFolder::location(xdgDataHome, home), expected);
    }

    void locationWithoutAnyHomeIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(CatalogueError, UserFolder::location(QString(), QString()));
        QVERIFY_THROWS_EXCEPTION(CatalogueError, UserFolder::location(QString(), "home"));
    }

    void firstStartMakesAPrivateFolderWithItsOwnKey()
    {
        QTemporaryDir home;
        const QString folder = userFolder(home);
        QCOMPARE(UserFolder::prepare(folder, m_files), UserFolder::Catalogue::Made);

        QCOMPARE(QFileInfo(folder).permissions(), ownerOnly(true));
        QCOMPARE(QFileInfo(settingsFile(folder)).permissions(), ownerOnly(false));
        QCOMPARE(QFileInfo(dataFile(folder)).permissions(), ownerOnly(false));
        QCOMPARE(entriesIn(folder), QStringList({"vestri.dat", "vestri.ini", "vestridic.chm"}));
        QCOMPARE(QFileInfo(QDir(folder).filePath("vestridic.chm")).symLinkTarget(),
                 m_files.helpFile);
        verifyOwnCatalogue(folder);
    }

    void templateKeyNeverEntersTheFolder()
    {
        QTemporaryDir home;
        const QString folder = userFolder(home);
        UserFolder::prepare(folder, m_files);
        for (const QString &name : entriesIn(folder)) {
            const QString path = QDir(folder).filePath(name);
            if (!QFileInfo(path).isSymLink())
                QVERIFY2(!readAll(path).contains(m_templateKey.toLatin1()), qPrintable(name));
        }
        QVERIFY(readAll(dataFile(folder)) != readAll(m_files.catalogueTemplate));
    }

    void eachUserGetsADifferentKey()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        UserFolder::prepare(userFolder(first), m_files);
        UserFolder::prepare(userFolder(second), m_files);
        verifyOwnCatalogue(userFolder(first));
        verifyOwnCatalogue(userFolder(second));
        QVERIFY(TestCatalogue::readPassword(userFolder(first)) !=
                TestCatalogue::readPassword(userFolder(second)));
    }

    void laterStartsKeepTheCatalogue()
    {
        QTemporaryDir home;
        const QString folder = userFolder(home);
        UserFolder::prepare(folder, m_files);
        const QByteArray catalogue = readAll(dataFile(folder));
        const QByteArray settings = readAll(settingsFile(folder));
        const QDateTime modified = QFileInfo(dataFile(folder)).lastModified();

        QCOMPARE(UserFolder::prepare(folder, m_files), UserFolder::Catalogue::Kept);
        QCOMPARE(readAll(dataFile(folder)), catalogue);
        QCOMPARE(readAll(settingsFile(folder)), settings);
        QCOMPARE(QFileInfo(dataFile(folder)).lastModified(), modified);
    }

    // A catalogue made some other way (the builder, another tool) is the user's: never replaced,
    // whatever it holds.
    void existingCatalogueIsNeverTouched()
    {
        QTemporaryDir folder;
        writeFile(dataFile(folder.path()), "not even a database");
        writeFile(settingsFile(folder.path()), "[SYSTEM]\r\nHistory=一心\r\n");
        QCOMPARE(UserFolder::prepare(folder.path(), m_files), UserFolder::Catalogue::Kept);
        QCOMPARE(readAll(dataFile(folder.path())), QByteArray("not even a database"));
        QCOMPARE(readAll(settingsFile(folder.path())), QByteArray("[SYSTEM]\r\nHistory=一心\r\n"));
    }

    // The folder holds a key in the clear: one that was there before the first start, made by
    // hand or by an earlier version, is made private too, with or without a catalogue.
    void existingFolderIsMadePrivate_data()
    {
        QTest::addColumn<bool>("withCatalogue");
        QTest::newRow("empty folder") << false;
        QTest::newRow("folder with a catalogue") << true;
    }

    void existingFolderIsMadePrivate()
    {
        QFETCH(bool, withCatalogue);
        QTemporaryDir home;
        const QString folder = userFolder(home);
        QVERIFY(QDir().mkpath(folder));
        if (withCatalogue)
            QCOMPARE(UserFolder::prepare(folder, m_files), UserFolder::Catalogue::Made);
        QVERIFY(QFile::setPermissions(folder, ownerOnly(true) | QFileDevice::ReadGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
        UserFolder::prepare(folder, m_files);
        QCOMPARE(QFileInfo(folder).permissions(), ownerOnly(true));
        verifyOwnCatalogue(folder);
    }

    // A user whose settings file names a catalogue on a server needs no file, and the password
    // in it is the server's: the first start leaves both alone.
    void serverUsersFolderKeepsItsPassword()
    {
        QTemporaryDir home;
        const QString folder = userFolder(home);
        QVERIFY(QDir().mkpath(folder));
        const QByteArray settings = "[SYSTEM]\r\nDatabaseServer=host=/tmp dbname=idioms "
                                    "user=anna\r\nDatabasePassword=anna's server password\r\n";
        writeFile(settingsFile(folder), settings);
        QCOMPARE(UserFolder::prepare(folder, m_files), UserFolder::Catalogue::Kept);
        QCOMPARE(readAll(settingsFile(folder)), settings);
        QVERIFY(!QFileInfo::exists(dataFile(folder)));
    }

    // Killed after the settings file got its key but before the catalogue was renamed into
    // place: no vestri.dat, a temporary copy and its log left behind.
    void interruptedSetUpIsDoneAgain()
    {
        QTemporaryDir home;
        const QString folder = userFolder(home);
        QVERIFY(QDir().mkpath(folder));
        writeFile(QDir(folder).filePath(".vestri-setup-a1B2c3"), "half a copy");
        writeFile(QDir(folder).filePath(".vestri-setup-a1B2c3-wal"), "its log");
        writeFile(settingsFile(folder),
                  "[SYSTEM]\r\nHistory=一心;yi xin\r\nDatabasePassword=OldKeyOfACopy\r\n");
        QFile::setPermissions(settingsFile(folder), QFileDevice::ReadOwner |
                                                        QFileDevice::WriteOwner |
                                                        QFileDevice::ReadOther);

        QCOMPARE(UserFolder::prepare(folder, m_files), UserFolder::Catalogue::Made);
        QCOMPARE(entriesIn(folder), QStringList({"vestri.dat", "vestri.ini", "vestridic.chm"}));
        verifyOwnCatalogue(folder);
        QVERIFY(TestCatalogue::readPassword(folder) != QStringLiteral("OldKeyOfACopy"));
        QVERIFY(readAll(settingsFile(folder)).contains("History=一心;yi xin\r\n"));
        QCOMPARE(QFileInfo(settingsFile(folder)).permissions(), ownerOnly(false));
    }

    // A set-up that fails leaves nothing a later start could take for a catalogue.
    void failedSetUpLeavesNoCatalogue_data()
    {
        QTest::addColumn<QString>("broken");
        QTest::newRow("template missing") << "template missing";
        QTest::newRow("template not a catalogue") << "template not a catalogue";
        QTest::newRow("template key missing") << "template key missing";
        QTest::newRow("template key wrong") << "template key wrong";
    }

    void failedSetUpLeavesNoCatalogue()
    {
        QFETCH(QString, broken);
        QTemporaryDir installed;
        InstalledFiles files = m_files;
        files.catalogueTemplate = installed.filePath("catalogue-template.dat");
        files.templateSettings = installed.filePath("catalogue-template.ini");
        QVERIFY(QFile::copy(m_files.catalogueTemplate, files.catalogueTemplate));
        QVERIFY(QFile::copy(m_files.templateSettings, files.templateSettings));
        if (broken == "template missing")
            QVERIFY(QFile::remove(files.catalogueTemplate));
        else if (broken == "template not a catalogue")
            writeFile(files.catalogueTemplate, QByteArray(4096, 'x'));
        else if (broken == "template key missing")
            QVERIFY(QFile::remove(files.templateSettings));
        else
            writeFile(files.templateSettings, "[SYSTEM]\r\nDatabasePassword=NotTheKey\r\n");

        QTemporaryDir home;
        const QString folder = userFolder(home);
        QVERIFY_THROWS_EXCEPTION(CatalogueError, UserFolder::prepare(folder, files));
        QVERIFY(!QFileInfo::exists(dataFile(folder)));
        for (const QString &name : entriesIn(folder))
            QVERIFY2(!name.startsWith(".vestri-setup-"), qPrintable(name));

        // Mended, the next start makes the catalogue.
        QCOMPARE(UserFolder::prepare(folder, m_files), UserFolder::Catalogue::Made);
        verifyOwnCatalogue(folder);
    }

    void folderInTheWayIsAnError()
    {
        QTemporaryDir home;
        const QString folder = home.filePath("quorvel");
        writeFile(folder, "a file, not a folder");
        QVERIFY_THROWS_EXCEPTION(CatalogueError, UserFolder::prepare(folder, m_files));
        QCOMPARE(readAll(folder), QByteArray("a file, not a folder"));
    }

    // The help follows the installed file; a help file of the user's own stays.
    void helpLink_data()
    {
        QTest::addColumn<QString>("present");
        QTest::addColumn<bool>("linked");
        QTest::newRow("none") << "" << true;
        QTest::newRow("link to an old place") << "link" << true;
        QTest::newRow("user's own file") << "file" << false;
    }

    void helpLink()
    {
        QFETCH(QString, present);
        QFETCH(bool, linked);
        QTemporaryDir folder;
        const QString help = folder.filePath("vestridic.chm");
        if (present == "link")
            QVERIFY(QFile::link("/nonexistent/vestridic.chm", help));
        else if (present == "file")
            writeFile(help, "own help");
        UserFolder::prepare(folder.path(), m_files);
        QCOMPARE(QFileInfo(help).isSymLink(), linked);
        if (linked)
            QCOMPARE(QFileInfo(help).symLinkTarget(), m_files.helpFile);
        else
            QCOMPARE(readAll(help), QByteArray("own help"));
    }
};

QTEST_GUILESS_MAIN(tst_UserFolder)
#include "tst_UserFolder.moc"
