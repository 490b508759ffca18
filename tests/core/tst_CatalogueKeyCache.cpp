#include "core/CatalogueKeyCache.h"
#include "core/CmnAppContext.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "tests/support/TestCatalogue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A store in memory that counts what the engine asks of it.
class CountingStore : public qdb::KeyStore
{
public:
    QByteArray load(const QByteArray &binding) override
    {
        ++loads;
        return binding == kept.first ? kept.second : QByteArray();
    }
    void save(const QByteArray &binding, const QByteArray &key) override
    {
        ++saves;
        kept = {binding, key};
    }
    QPair<QByteArray, QByteArray> kept;
    int loads = 0;
    int saves = 0;
};

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

unsigned modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777U : 0;
}

// Opens the catalogue of dir as the program does, with the store given; the error text when it
// does not open.
QString openWith(const QString &dir, const QString &password, std::shared_ptr<qdb::KeyStore> store)
{
    qdb::Connection connection;
    connection.setConnectionString(TAppContext::ConnectionString(dir, password));
    connection.setKeyStore(std::move(store));
    try {
        connection.open();
        return {};
    } catch (const qdb::Error &error) {
        return error.message();
    }
}

QString openKeptIn(const QString &dir, const QString &password, const QString &folder)
{
    return openWith(dir, password,
                    std::make_shared<TCatalogueKeyCache>(TestCatalogue::dataFilePath(dir), folder));
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

bool rekey(const QString &dataPath, const QString &oldPassword, const QString &newPassword)
{
    sqlite3 *db = nullptr;
    const QByteArray oldKey = oldPassword.toUtf8();
    const QByteArray newKey = newPassword.toUtf8();
    const bool done = sqlite3_open_v2(QFile::encodeName(dataPath).constData(), &db,
                                      SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                      sqlite3_key(db, oldKey.constData(), int(oldKey.size())) == SQLITE_OK &&
                      sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                                   nullptr) == SQLITE_OK &&
                      sqlite3_rekey(db, newKey.constData(), int(newKey.size())) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

} // namespace

// The catalogue's derived key kept between processes beside the password.
class TestCatalogueKeyCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first open derives the key and keeps it; the next one opens with it and keeps nothing.
    void keptKeyIsUsed()
    {
        QTemporaryDir dir;
        const QString password = TestCatalogue::build(dir.path(), u"basic.tsv"_qs);
        QVERIFY(!password.isEmpty());
        const auto store = std::make_shared<CountingStore>();
        QCOMPARE(openWith(dir.path(), password, store), QString());
        QCOMPARE(store->saves, 1);
        QCOMPARE(store->kept.second.size(), 64);
        QVERIFY(!store->kept.first.contains(password.toUtf8()));
        QCOMPARE(openWith(dir.path(), password, store), QString());
        QCOMPARE(store->saves, 1);
        QCOMPARE(store->loads, 2);
    }

    // A kept key that no longer fits is replaced: the catalogue replaced by another one (another
    // salt), a new password, or a kept key that does not open the file. A wrong password fails
    // even while a key kept for the right one would open the file.
    void staleKeyIsRefreshed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("replaced catalogue") << u"replaced"_qs;
        QTest::newRow("new password") << u"password"_qs;
        QTest::newRow("kept key does not open") << u"broken"_qs;
    }

    void staleKeyIsRefreshed()
    {
        QFETCH(QString, change);
        QTemporaryDir dir;
        QString password = TestCatalogue::build(dir.path(), u"basic.tsv"_qs);
        QVERIFY(!password.isEmpty());
        const auto store = std::make_shared<CountingStore>();
        QCOMPARE(openWith(dir.path(), password, store), QString());
        const auto before = store->kept;
        if (change == u"replaced"_qs) {
            password = TestCatalogue::build(dir.path(), u"basic.tsv"_qs);
        } else if (change == u"password"_qs) {
            QVERIFY(rekey(TestCatalogue::dataFilePath(dir.path()), password, u"N3wPassw0rdXy"_qs));
            password = u"N3wPassw0rdXy"_qs;
        } else {
            store->kept.second = QByteArray(64, 'a');
        }
        QCOMPARE(openWith(dir.path(), password, store), QString());
        QCOMPARE(store->saves, 2);
        QVERIFY(store->kept.second != QByteArray(64, 'a'));
        if (change != u"broken"_qs)
            QVERIFY(store->kept.first != before.first);
        QCOMPARE(openWith(dir.path(), password, store), QString());
        QCOMPARE(store->saves, 2);
    }

    void passwordStaysTheSourceOfTheKey()
    {
        QTemporaryDir dir;
        QTemporaryDir keys;
        const QString password = TestCatalogue::build(dir.path(), u"basic.tsv"_qs);
        QVERIFY(!password.isEmpty());
        QCOMPARE(openKeptIn(dir.path(), password, keys.path()), QString());
        const QString error = openKeptIn(dir.path(), u"NotTheKey1234"_qs, keys.path());
        QVERIFY2(error.contains(u"wrong password"_qs), qPrintable(error));
    }

    // Kept in a file of its own, 0600, in the user's private folder; nothing in the catalogue's
    // folder changes, and the next process finds the key there.
    void keptInTheUsersFolder()
    {
        QTemporaryDir dir;
        QTemporaryDir runtime;
        const QString password = TestCatalogue::build(dir.path(), u"basic.tsv"_qs);
        QVERIFY(!password.isEmpty());
        const QByteArray settings = bytesOf(TestCatalogue::settingsFilePath(dir.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const QString folder = TCatalogueKeyCache::UserFolder();
        QCOMPARE(folder, runtime.filePath(u"quorvel"_qs));
        QCOMPARE(modeOf(folder), 0700U);
        const QStringList catalogueFiles = filesIn(dir.path());

        QCOMPARE(openKeptIn(dir.path(), password, folder), QString());
        const QStringList kept = filesIn(folder);
        QCOMPARE(kept.size(), 1);
        const QString entry = QDir(folder).filePath(kept.first());
        QCOMPARE(modeOf(entry), 0600U);
        QVERIFY(!bytesOf(entry).contains(password.toUtf8()));
        QCOMPARE(bytesOf(TestCatalogue::settingsFilePath(dir.path())), settings);
        QCOMPARE(filesIn(dir.path()), catalogueFiles);

        const QByteArray first = bytesOf(entry);
        QCOMPARE(openKeptIn(dir.path(), password, folder), QString());
        QCOMPARE(bytesOf(entry), first);
        QCOMPARE(filesIn(folder), kept);
    }

    // Without a runtime folder, a folder of the user's own in the temporary folder.
    void userFolderWithoutARuntimeFolder()
    {
        QTemporaryDir temporary;
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        const QString folder = TCatalogueKeyCache::UserFolder();
        qunsetenv("TMPDIR");
        QCOMPARE(folder, temporary.filePath(u"quorvel-%1"_qs.arg(::geteuid())));
        QCOMPARE(modeOf(folder), 0700U);
    }

    // Never where anyone else could read it: a folder others may enter, a link, or a folder of
    // another user is not used, and the catalogue still opens.
    void neverKeptWhereOthersCouldRead_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("others may enter") << u"0755"_qs;
        QTest::newRow("the group may enter") << u"0750"_qs;
        QTest::newRow("a link") << u"link"_qs;
        if (::geteuid() == 0)
            QTest::newRow("another user's") << u"owner"_qs;
    }

    void neverKeptWhereOthersCouldRead()
    {
        QFETCH(QString, setup);
        QTemporaryDir dir;
        QTemporaryDir runtime;
        const QString password = TestCatalogue::build(dir.path(), u"basic.tsv"_qs);
        QVERIFY(!password.isEmpty());
        const QString folder = runtime.filePath(u"quorvel"_qs);
        if (setup == u"link"_qs) {
            const QString target = runtime.filePath(u"elsewhere"_qs);
            QVERIFY(QDir().mkdir(target));
            QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0700), 0);
            QVERIFY(QFile::link(target, folder));
        } else {
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(),
                             setup == u"owner"_qs ? 0700 : setup.toUInt(nullptr, 8)),
                     0);
            if (setup == u"owner"_qs)
                QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        QCOMPARE(TCatalogueKeyCache::UserFolder(), QString());
        QCOMPARE(openKeptIn(dir.path(), password, TCatalogueKeyCache::UserFolder()), QString());
        QCOMPARE(filesIn(folder), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCatalogueKeyCache)
#include "tst_CatalogueKeyCache.moc"
