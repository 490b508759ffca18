/*
 * Checks the settings object against real files in a fresh temporary directory. FileName joins a
 * directory with the settings file name. SaveToFile writes the history as one GBK-encoded,
 * ";"-joined value under the SYSTEM section, and LoadFromFile reads the password and history back.
 * Round trips are pinned to the exact bytes on disk, so each data row shows both what is written
 * and what splitting on load makes of it. Other tests cover case-insensitive lookup, a missing
 * file, keeping unrelated lines on save, the cut of an over-long value, and the error raised when
 * the file cannot be written.
 */
#include "core/CmnAppConfig.h"
#include "core/IniFileError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    // The file name goes into the failure message, so a failed open shows which path was refused.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(fileName));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

} // namespace

class TestAppConfig : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void fileName_data();
    void fileName();
    void historyRoundTrip_data();
    void historyRoundTrip();
    void loadReadsBothKeys();
    void loadWithoutFileGivesEmptySettings();
    void saveKeepsPasswordAndOtherSections();
    void longHistoryComesBackCut();
    void saveFailureNamesFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString iniPath() const { return m_dir->path() + u"/vestri.ini"; }
};

void TestAppConfig::init()
{
    // init runs before every test function, so each one gets its own empty directory; replacing
    // the pointer removes the previous directory.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestAppConfig::fileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("directory") << u"/home/user/dict"_qs << u"/home/user/dict/vestri.ini"_qs;
    // The directory is used exactly as given and a "/" is always appended, so a trailing slash
    // yields a doubled one.
    QTest::newRow("root keeps both separators") << u"/"_qs << u"//vestri.ini"_qs;
    QTest::newRow("nothing normalised") << u"/a/./b/"_qs << u"/a/./b//vestri.ini"_qs;
}

void TestAppConfig::fileName()
{
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    QCOMPARE(TAppConfig::FileName(path), fileName);
}

void TestAppConfig::historyRoundTrip_data()
{
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("loaded");

    QTest::newRow("three entries") << QStringList{u"a"_qs, u"b"_qs, u"c"_qs} << QByteArray("a;b;c")
                                   << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
    QTest::newRow("duplicates and order kept")
        << QStringList{u"b"_qs, u"a"_qs, u"b"_qs} << QByteArray("b;a;b")
        << QStringList{u"b"_qs, u"a"_qs, u"b"_qs};
    // Loading an empty value gives an empty list, which replaces the stale entry set before
    // loading.
    QTest::newRow("empty history writes an empty value")
        << QStringList() << QByteArray() << QStringList();
    // Entries are joined without escaping, so a ";" inside an entry splits it in two on load.
    QTest::newRow("entry holding the separator comes back as two")
        << QStringList{u"a;b"_qs, u"c"_qs} << QByteArray("a;b;c")
        << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
    QTest::newRow("empty first entry leaves no trace")
        << QStringList{QString(), u"a"_qs} << QByteArray("a") << QStringList{u"a"_qs};
    // Empty pieces between separators come back, but the empty text after the final ";" adds no
    // entry, so four entries load as three.
    QTest::newRow("empty later entries leave separators")
        << QStringList{u"a"_qs, QString(), u"b"_qs, QString()} << QByteArray("a;;b;")
        << QStringList{u"a"_qs, QString(), u"b"_qs};
    // The first entry keeps its leading blanks; every later entry loses them, and the last
    // entry its trailing ones too.
    QTest::newRow("blanks kept only before the first entry")
        << QStringList{u"  a "_qs, u" b "_qs, u" c "_qs} << QByteArray("\"  a ; b ; c \"")
        << QStringList{u"  a "_qs, u"b "_qs, u"c"_qs};
    // With no blank at either end of the whole value, no quotes are written; on load " b" still
    // loses its leading blank.
    QTest::newRow("no blank around, no quotes")
        << QStringList{u"a "_qs, u" b"_qs} << QByteArray("a ; b") << QStringList{u"a "_qs, u"b"_qs};
    QTest::newRow("chinese entries in gbk")
        << QStringList{u"一心一意"_qs, u"画蛇添足"_qs}
        << QByteArray("\xD2\xBB\xD0\xC4\xD2\xBB\xD2\xE2;\xBB\xAD\xC9\xDF\xCC\xED\xD7\xE3")
        << QStringList{u"一心一意"_qs, u"画蛇添足"_qs};
}

void TestAppConfig::historyRoundTrip()
{
    QFETCH(QStringList, history);
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, loaded);

    TAppConfig saved;
    saved.HistoryList = history;
    QVERIFY(saved.SaveToFile(m_dir->path()));
    QCOMPARE(readBytes(iniPath()), QByteArray("[SYSTEM]\r\nHistory=") + stored + "\r\n");

    TAppConfig config;
    // Preset so the check proves that loading replaces the list rather than appending to it.
    config.HistoryList = QStringList{u"stale"_qs};
    QVERIFY(config.LoadFromFile(m_dir->path()));
    QCOMPARE(config.HistoryList, loaded);
}

void TestAppConfig::loadReadsBothKeys()
{
    // Section and key names differ in case from what is written, the password has blanks around
    // it, and a History key in another section must be ignored; the history bytes are GBK and
    // decode back.
    writeBytes(iniPath(),
               "[Other]\r\nHistory=no\r\n[system]\r\ndatabasepassword = Ab3dE6gH9jK2m \r\n"
               "HISTORY=\xD2\xBB;b\r\n");
    TAppConfig config;
    QVERIFY(config.LoadFromFile(m_dir->path()));
    QCOMPARE(config.DatabasePassword, u"Ab3dE6gH9jK2m"_qs);
    QCOMPARE(config.HistoryList, (QStringList{u"一"_qs, u"b"_qs}));
}

void TestAppConfig::loadWithoutFileGivesEmptySettings()
{
    TAppConfig config;
    // A missing file counts as a successful load with empty settings, and loading does not create
    // the file.
    QVERIFY(config.LoadFromFile(m_dir->path()));
    QVERIFY(config.HistoryList.isEmpty());
    QVERIFY(config.DatabasePassword.isEmpty());
    QVERIFY(!QFileInfo::exists(iniPath()));

    // A SYSTEM section with neither key also gives empty values, and the file stays byte for byte
    // as it was.
    writeBytes(iniPath(), "[SYSTEM]\r\nOther=1\r\n");
    QVERIFY(config.LoadFromFile(m_dir->path()));
    QVERIFY(config.HistoryList.isEmpty());
    QVERIFY(config.DatabasePassword.isEmpty());
    QCOMPARE(readBytes(iniPath()), QByteArray("[SYSTEM]\r\nOther=1\r\n"));
}

void TestAppConfig::saveKeepsPasswordAndOtherSections()
{
    const QByteArray before("; installed with the catalogue\n[SYSTEM]\nDatabasePassword=pw\n"
                            "History=old\n\n[Window]\nLeft=10\n");
    writeBytes(iniPath(), before);
    TAppConfig config;
    QVERIFY(config.LoadFromFile(m_dir->path()));
    // Changed only in memory. The comparison below shows that save rewrites the History line alone
    // and keeps the file's password, comment, LF line breaks and other sections.
    config.DatabasePassword = u"changed in memory"_qs;
    config.HistoryList = QStringList{u"x"_qs, u"y"_qs};
    QVERIFY(config.SaveToFile(m_dir->path()));

    QByteArray after = before;
    after.replace("History=old", "History=x;y");
    QCOMPARE(readBytes(iniPath()), after);
}

void TestAppConfig::longHistoryComesBackCut()
{
    // 300 idioms take 2,699 bytes: the first 227 come back whole (2,043 bytes with their
    // separators), then the 228th cut to its first two characters.
    TAppConfig config;
    for (int i = 0; i < 300; ++i)
        config.HistoryList << u"一心一意"_qs;
    QVERIFY(config.SaveToFile(m_dir->path()));

    TAppConfig loaded;
    QVERIFY(loaded.LoadFromFile(m_dir->path()));
    // The 2,043 bytes of whole entries plus the four bytes of the two kept characters make 2,047,
    // and the cut falls between whole characters.
    QCOMPARE(loaded.HistoryList.size(), 228);
    QCOMPARE(loaded.HistoryList.first(), u"一心一意"_qs);
    QCOMPARE(loaded.HistoryList.at(226), u"一心一意"_qs);
    QCOMPARE(loaded.HistoryList.last(), u"一心"_qs);
}

void TestAppConfig::saveFailureNamesFile()
{
    writeBytes(m_dir->filePath(u"plain"_qs), "x");
    // A regular file stands where a directory is expected, so the settings file below it cannot be
    // created.
    const QString path = m_dir->filePath(u"plain"_qs);
    TAppConfig config;
    config.HistoryList = QStringList{u"a"_qs};
    try {
        config.SaveToFile(path);
        // Reached only if SaveToFile returns instead of throwing.
        QFAIL("saving into a path below a plain file succeeded");
    } catch (const IniFileError &error) {
        // The message must carry the full settings file path, built the same way as FileName
        // builds it.
        QVERIFY2(error.message().contains(path + u"/vestri.ini"), qPrintable(error.message()));
    }
}

QTEST_GUILESS_MAIN(TestAppConfig)
#include "tst_CmnAppConfig.moc"
