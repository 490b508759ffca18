/*
 * Tests for IniFile, which reads one value from an INI file and writes one back, storing text as
 * GBK bytes. Each test works in its own fresh temporary directory, writes raw bytes with
 * writeBytes, and then checks either the string that readString returns or the exact bytes that
 * writeString leaves on disk. The rows pin down several rules: section and key names match in any
 * case, only the first matching section and key count, and surrounding quotes and blanks are
 * handled in a set way. They also check that a read never touches the file, that an unchanged line
 * keeps its bytes, and that a failed write raises IniFileError naming the file.
 */
#include "core/GbkCodec.h"
#include "core/IniFile.h"
#include "core/IniFileError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Names shared by most rows; Default is a value no row stores, so getting it back shows that
// readString fell back instead of finding the key.
const QString System = u"SYSTEM"_qs;
const QString History = u"History"_qs;
const QString Default = u"<default>"_qs;

// A failed check here returns from this helper only; the calling test runs on, but it is already
// marked failed.
void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(fileName));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened yields "<missing>" rather than empty bytes, so it cannot pass for
// an expected empty or unchanged file.
QByteArray readBytes(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// "一心一意;一心一意;..." : nine GBK bytes per entry with its separator.
QString chineseHistory(int entries)
{
    QStringList list;
    for (int i = 0; i < entries; ++i)
        list << u"一心一意"_qs;
    return list.join(u';');
}

} // namespace

// Each slot with a _data twin runs once per row added there. QTest calls init before every run, so
// no row sees another row's file.
class TestIniFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();

    void readString_data();
    void readString();
    void readCutsLongValueInGbkBytes_data();
    void readCutsLongValueInGbkBytes();
    void readNeverCreatesOrChangesFile();

    void writeString_data();
    void writeString();
    void writeThenReadRoundTrips_data();
    void writeThenReadRoundTrips();
    void writeFailureNamesFile_data();
    void writeFailureNamesFile();
    void writeKeepsPermissionsOfPasswordFile();

private:
    // Held by pointer so init can replace it; dropping the old directory removes it and every file
    // the previous run left.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Every test uses this one path, so the tests that call writeString are the only way the file
    // can come to exist.
    QString iniPath() const { return m_dir->filePath(u"vestri.ini"_qs); }
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestIniFile::readString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("crlf") << QByteArray("[SYSTEM]\r\nHistory=a;b\r\n") << System << History
                          << u"a;b"_qs;
    QTest::newRow("lf, no final line end")
        << QByteArray("[SYSTEM]\nHistory=a;b") << System << History << u"a;b"_qs;
    QTest::newRow("names in other case")
        << QByteArray("[system]\r\nhISTORY=x\r\n") << System << History << u"x"_qs;
    QTest::newRow("asked for in other case")
        << QByteArray("[SYSTEM]\r\nHistory=x\r\n") << u"System"_qs << u"HISTORY"_qs << u"x"_qs;
    QTest::newRow("blanks and tabs around name and value")
        << QByteArray("  [SYSTEM]  \r\n \t History \t=  \t a ; b \t \r\n") << System << History
        << u"a ; b"_qs;
    // A key that is present with nothing after '=' yields an empty string, not the default.
    QTest::newRow("empty value is not the default")
        << QByteArray("[SYSTEM]\r\nHistory=\r\n") << System << History << QString();
    QTest::newRow("double quotes dropped")
        << QByteArray("[SYSTEM]\r\nHistory=\" a;b \"\r\n") << System << History << u" a;b "_qs;
    QTest::newRow("single quotes dropped")
        << QByteArray("[SYSTEM]\r\nHistory='x'\r\n") << System << History << u"x"_qs;
    QTest::newRow("unpaired quotes kept")
        << QByteArray("[SYSTEM]\r\nHistory=\"x'\r\n") << System << History << u"\"x'"_qs;
    QTest::newRow("lone quote kept")
        << QByteArray("[SYSTEM]\r\nHistory=\"\r\n") << System << History << u"\""_qs;
    QTest::newRow("Ctrl-Z at the end of the file")
        << QByteArray("[SYSTEM]\r\nHistory=x\r\n\x1A") << System << History << u"x"_qs;
    QTest::newRow("gbk value") << QByteArray("[SYSTEM]\r\nHistory=\xD2\xBB\xD0\xC4;\xBB\xAD\r\n")
                               << System << History << u"一心;画"_qs;
    // The first occurrence of the key wins, so "second" is never read.
    QTest::newRow("first of two keys")
        << QByteArray("[SYSTEM]\r\nHistory=first\r\nHistory=second\r\n") << System << History
        << u"first"_qs;
    // Only the first [SYSTEM] section is searched: it has no History, and the later repeat of the
    // section is ignored, giving the default.
    QTest::newRow("first of two sections")
        << QByteArray("[SYSTEM]\r\nOther=1\r\n[OTHER]\r\n[SYSTEM]\r\nHistory=second\r\n") << System
        << History << Default;
    QTest::newRow("key in another section")
        << QByteArray("[OTHER]\r\nHistory=x\r\n[SYSTEM]\r\nPassword=y\r\n") << System << History
        << Default;
    QTest::newRow("key before any section")
        << QByteArray("History=x\r\n[SYSTEM]\r\n") << System << History << Default;
    // The bare "History" line counts as the first occurrence of the key. Having no '=', it yields
    // the default, and the later "History=x" is never reached.
    QTest::newRow("key without equals sign")
        << QByteArray("[SYSTEM]\r\nHistory\r\nHistory=x\r\n") << System << History << Default;
    QTest::newRow("key name is the whole name")
        << QByteArray("[SYSTEM]\r\nHistoryList=x\r\nHist=y\r\n") << System << History << Default;
    QTest::newRow("section name is the whole name")
        << QByteArray("[SYSTEM2]\r\nHistory=x\r\n[SYS]\r\nHistory=y\r\n") << System << History
        << Default;
    QTest::newRow("text after the closing bracket")
        << QByteArray("[SYSTEM] ; settings\r\nHistory=x\r\n") << System << History << u"x"_qs;
    // "[OTHER" has no closing bracket, so it does not start a section, and History=x still belongs
    // to SYSTEM.
    QTest::newRow("header without closing bracket is no header")
        << QByteArray("[SYSTEM]\r\n[OTHER\r\nHistory=x\r\n") << System << History << u"x"_qs;
    // 0x5D ("]") as the second byte of 乚 must not be taken for the closing bracket.
    QTest::newRow("bracket byte inside a double-byte character")
        << QByteArray("[SYSTEM]\x81\x5D\r\nHistory=x\r\n") << System << History << u"x"_qs;
    QTest::newRow("chinese section and key")
        << QByteArray("[\xCF\xB5\xCD\xB3]\r\n\xC0\xFA\xCA\xB7=\xD2\xBB\r\n") << u"系统"_qs
        << u"历史"_qs << u"一"_qs;
    // An empty file holds no section, so the default comes back.
    QTest::newRow("empty file") << QByteArray() << System << History << Default;
}

// The row's bytes replace the whole file before a fresh IniFile reads it.
void TestIniFile::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    writeBytes(iniPath(), content);
    QCOMPARE(IniFile(iniPath()).readString(section, key, Default), value);
}

// Worked sizes for the 2,047-byte read limit: 1,023 GBK characters take 2,046 bytes, and "ab"
// makes 2,048, so the cut keeps the characters plus "a". In the second row, 1 + 2,043 = 2,044
// bytes come before the 228th entry; its first character ends at byte 2,046, and the next would
// end at 2,048.
void TestIniFile::readCutsLongValueInGbkBytes_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expectedBytes");

    // 227 entries with their separators take 2,043 bytes; 一心 of the 228th fills the rest.
    QTest::newRow("cut after a whole character") << chineseHistory(228) << 2047;
    // A leading "a" shifts every character by one byte: byte 2047 is the first half of 一.
    QTest::newRow("cut inside a character") << u"a"_qs + chineseHistory(228) << 2046;
    QTest::newRow("exactly the limit") << QString(2047, u'x') << 2047;
    QTest::newRow("one byte over") << QString(2048, u'x') << 2047;
    QTest::newRow("just under in characters") << QString(1023, u'画') + u"ab"_qs << 2047;
}

// The stored line is checked whole first, so the limit applies only to reading. The read value,
// encoded again, must equal the stored bytes cut at expectedBytes, and it must be a prefix of the
// value, so a character is never split into a wrong one.
void TestIniFile::readCutsLongValueInGbkBytes()
{
    QFETCH(QString, value);
    QFETCH(int, expectedBytes);

    IniFile file(iniPath());
    file.writeString(System, History, value);
    const QByteArray stored = GbkCodec::encode(value);
    const QByteArray line = "History=" + stored + "\r\n";
    QVERIFY(readBytes(iniPath()).contains(line));

    const QString read = file.readString(System, History, Default);
    QCOMPARE(GbkCodec::encode(read), stored.left(expectedBytes));
    QVERIFY(value.startsWith(read));
}

// Covers a missing file, a file whose directory is missing, and an existing file. In the first
// two, neither the file nor any directory may appear.
void TestIniFile::readNeverCreatesOrChangesFile()
{
    const IniFile missing(iniPath());
    QCOMPARE(missing.readString(System, History, Default), Default);
    QVERIFY(!QFileInfo::exists(iniPath()));

    const IniFile inMissingDirectory(m_dir->filePath(u"no/such/dir/vestri.ini"_qs));
    QCOMPARE(inMissingDirectory.readString(System, History, Default), Default);
    QVERIFY(!QFileInfo::exists(m_dir->filePath(u"no"_qs)));

    // LF line ends, lower-case names, blanks around '=', a quoted value, a blank line and a
    // comment; after two reads, the bytes and the modification time must both be unchanged.
    const QByteArray content("[system]\nhistory = \"a\" \n\n; comment\r\n");
    writeBytes(iniPath(), content);
    const QDateTime modified = QFileInfo(iniPath()).lastModified();
    QCOMPARE(IniFile(iniPath()).readString(System, History, Default), u"a"_qs);
    QCOMPARE(IniFile(iniPath()).readString(u"Other"_qs, History, Default), Default);
    QCOMPARE(readBytes(iniPath()), content);
    QCOMPARE(QFileInfo(iniPath()).lastModified(), modified);
}

// Each row gives the file's bytes before writing "History" in SYSTEM (or no file at all) and the
// exact bytes expected after.
void TestIniFile::writeString_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("missing file is created")
        << false << QByteArray() << u"a;b"_qs << QByteArray("[SYSTEM]\r\nHistory=a;b\r\n");
    QTest::newRow("empty file") << true << QByteArray() << u"a"_qs
                                << QByteArray("[SYSTEM]\r\nHistory=a\r\n");
    QTest::newRow("empty value keeps the key")
        << false << QByteArray() << QString() << QByteArray("[SYSTEM]\r\nHistory=\r\n");
    // The edited line keeps its leading blanks, the case of its key, the blanks around '=' and its
    // trailing blanks; only the value between them changes, and every other line stays byte for
    // byte.
    QTest::newRow("only the value changes, crlf file")
        << true
        << QByteArray("; settings\r\n[Other]\r\nHistory=keep\r\n\r\n[system]\r\n"
                      "DatabasePassword=secret\r\n  HISTORY = old;value  \r\nx=1\r\n")
        << u"new"_qs
        << QByteArray("; settings\r\n[Other]\r\nHistory=keep\r\n\r\n[system]\r\n"
                      "DatabasePassword=secret\r\n  HISTORY = new  \r\nx=1\r\n");
    QTest::newRow("only the value changes, lf file")
        << true << QByteArray("[SYSTEM]\nHistory=old\n[B]\nk=v\n") << u"new"_qs
        << QByteArray("[SYSTEM]\nHistory=new\n[B]\nk=v\n");
    QTest::newRow("mixed line ends and unknown lines kept")
        << true << QByteArray("junk \xFF\x80 line\n[SYSTEM]\r\nHistory=old\nweird line\r\n\x1A")
        << u"new"_qs
        << QByteArray("junk \xFF\x80 line\n[SYSTEM]\r\nHistory=new\nweird line\r\n\x1A");
    QTest::newRow("last line without line end")
        << true << QByteArray("[SYSTEM]\r\nHistory=old") << u"new"_qs
        << QByteArray("[SYSTEM]\r\nHistory=new");
    QTest::newRow("quoted value replaced whole")
        << true << QByteArray("[SYSTEM]\r\nHistory=\"old\"\r\n") << u"new"_qs
        << QByteArray("[SYSTEM]\r\nHistory=new\r\n");
    QTest::newRow("only the first of two keys")
        << true << QByteArray("[SYSTEM]\r\nHistory=1\r\nHistory=2\r\n") << u"new"_qs
        << QByteArray("[SYSTEM]\r\nHistory=new\r\nHistory=2\r\n");
    // The bare key line gets "=new" inserted before its trailing blank.
    QTest::newRow("key without equals sign gets one")
        << true << QByteArray("[SYSTEM]\r\nHistory \r\n") << u"new"_qs
        << QByteArray("[SYSTEM]\r\nHistory=new \r\n");
    // The new line always ends in CRLF, even in an LF file. It goes after the section's last
    // non-blank line, so the blank line before [B] stays where it was.
    QTest::newRow("missing key added after the section's last line")
        << true << QByteArray("[SYSTEM]\nDatabasePassword=pw\n\n[B]\nHistory=b\n") << u"new"_qs
        << QByteArray("[SYSTEM]\nDatabasePassword=pw\nHistory=new\r\n\n[B]\nHistory=b\n");
    // A final line with no line end gets CRLF first, so the added key starts on a line of its own.
    QTest::newRow("missing key in a section at the end without line end")
        << true << QByteArray("[SYSTEM]") << u"new"_qs << QByteArray("[SYSTEM]\r\nHistory=new\r\n");
    QTest::newRow("missing section appended")
        << true << QByteArray("[Other]\nHistory=x") << u"new"_qs
        << QByteArray("[Other]\nHistory=x\r\n[SYSTEM]\r\nHistory=new\r\n");
    QTest::newRow("value stored in gbk")
        << false << QByteArray() << u"一心一意;画蛇添足"_qs
        << QByteArray("[SYSTEM]\r\nHistory=\xD2\xBB\xD0\xC4\xD2\xBB\xD2\xE2;"
                      "\xBB\xAD\xC9\xDF\xCC\xED\xD7\xE3\r\n");
    // Blanks at either end make the writer add double quotes, so that a read, which drops one pair
    // of quotes, gives the blanks back.
    QTest::newRow("blanks around, in quotes") << false << QByteArray() << u" a; b "_qs
                                              << QByteArray("[SYSTEM]\r\nHistory=\" a; b \"\r\n");
    QTest::newRow("in quotes already, quoted again")
        << false << QByteArray() << u"'a'"_qs << QByteArray("[SYSTEM]\r\nHistory=\"'a'\"\r\n");
    // A character GBK cannot hold is written as '?'.
    QTest::newRow("character outside gbk")
        << false << QByteArray() << u"a\U0001F600"_qs << QByteArray("[SYSTEM]\r\nHistory=a?\r\n");
    // A value cannot add a line: otherwise a history entry could plant a password.
    QTest::newRow("line breaks stored as blanks")
        << true << QByteArray("[SYSTEM]\r\nHistory=old\r\nDatabasePassword=pw\r\n")
        << u"a\r\nDatabasePassword=x\n\0"_qs
        << QByteArray("[SYSTEM]\r\nHistory=\"a  DatabasePassword=x  \"\r\nDatabasePassword=pw\r\n");
}

// When fileExists is false, no file is written, so writeString must create it.
void TestIniFile::writeString()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, before);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    if (fileExists)
        writeBytes(iniPath(), before);
    IniFile(iniPath()).writeString(System, History, value);
    QCOMPARE(readBytes(iniPath()), after);
}

// Each value must read back exactly as written, even when it starts or ends with quotes, blanks or
// '='.
void TestIniFile::writeThenReadRoundTrips_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("read");

    QTest::newRow("history") << u"a;b;c"_qs << u"a;b;c"_qs;
    QTest::newRow("chinese") << u"守株待兔;一心一意"_qs << u"守株待兔;一心一意"_qs;
    QTest::newRow("blanks around kept") << u"  a;b \t"_qs << u"  a;b \t"_qs;
    QTest::newRow("quotes around kept") << u"\"a;b\""_qs << u"\"a;b\""_qs;
    QTest::newRow("single quotes around kept") << u"'a'"_qs << u"'a'"_qs;
    QTest::newRow("one quote at an end kept") << u"\"a;b"_qs << u"\"a;b"_qs;
    QTest::newRow("blank after a quote kept") << u"' a;b' "_qs << u"' a;b' "_qs;
    QTest::newRow("equals signs kept") << u"a=b;=c"_qs << u"a=b;=c"_qs;
}

// The first write uses lower-case names; the second must replace that same line. Two '\n' bytes
// (the header and one key line) show that no second section or key was added.
void TestIniFile::writeThenReadRoundTrips()
{
    QFETCH(QString, value);
    QFETCH(QString, read);

    IniFile file(iniPath());
    file.writeString(u"system"_qs, u"history"_qs, u"first"_qs);
    file.writeString(System, History, value);
    QCOMPARE(file.readString(System, History, Default), read);
    QCOMPARE(readBytes(iniPath()).count('\n'), 2);
}

// Each situation makes writing impossible in a different way; the test below sets it up by name.
void TestIniFile::writeFailureNamesFile_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("parent is a file") << u"parentIsFile"_qs;
    QTest::newRow("path is a directory") << u"isDirectory"_qs;
    QTest::newRow("directory is read-only") << u"readOnlyDirectory"_qs;
    QTest::newRow("file cannot be read") << u"unreadableFile"_qs;
}

// For the two permission situations, the superuser is skipped, because its writes would succeed.
void TestIniFile::writeFailureNamesFile()
{
    QFETCH(QString, situation);
    const bool needsPermissions =
        situation == u"readOnlyDirectory" || situation == u"unreadableFile";
    if (needsPermissions && geteuid() == 0)
        QSKIP("file permissions do not bind the superuser");

    QString fileName = iniPath();
    const QByteArray content("[SYSTEM]\r\nDatabasePassword=pw\r\nHistory=old\r\n");
    if (situation == u"parentIsFile") {
        writeBytes(m_dir->filePath(u"plain"_qs), "x");
        fileName = m_dir->filePath(u"plain/vestri.ini"_qs);
    } else if (situation == u"isDirectory") {
        QVERIFY(QDir(m_dir->path()).mkdir(u"vestri.ini"_qs));
    } else if (situation == u"readOnlyDirectory") {
        writeBytes(fileName, content);
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
    } else {
        writeBytes(fileName, content);
        // The file is left writable but not readable, so a writer that must read the file first
        // has to fail.
        QVERIFY(QFile::setPermissions(fileName, QFile::WriteOwner));
    }

    IniFile file(fileName);
    bool raised = false;
    try {
        file.writeString(System, History, u"new"_qs);
    } catch (const IniFileError &error) {
        raised = true;
        QVERIFY2(error.message().contains(fileName), qPrintable(error.message()));
        QVERIFY(QString::fromUtf8(error.what()).contains(fileName));
    }
    // Permissions are restored before the QVERIFY below can return early, so the temporary
    // directory can still be removed.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(raised);
    // Where a readable file existed, a failed write must leave its bytes untouched; in these two
    // cases iniPath() is fileName.
    if (needsPermissions)
        QCOMPARE(readBytes(iniPath()), content);
}

// The file holds a password and is owner-only. The mask keeps the nine read, write and execute
// bits, and they must still be exactly owner read and write after the write.
void TestIniFile::writeKeepsPermissionsOfPasswordFile()
{
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    writeBytes(iniPath(), "[SYSTEM]\r\nDatabasePassword=pw\r\n");
    QVERIFY(QFile::setPermissions(iniPath(), ownerOnly));
    IniFile(iniPath()).writeString(System, History, u"a"_qs);
    const QFile::Permissions ownerGroupOther =
        ownerOnly | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(iniPath()) & ownerGroupOther, ownerOnly);
}

// A guiless main runs the tests under a QCoreApplication, since none of them needs widgets.
QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_IniFile.moc"
