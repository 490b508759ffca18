// Robustness of the settings file reader and of Split on random input: nothing may crash, and
// the results keep the properties that hold for every input.
#include "core/GbkCodec.h"
#include "core/IniFile.h"
#include "core/StringUtil.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A fixed seed makes every run draw the same inputs, so a failure can be reproduced.
constexpr quint32 Seed = 20240607;

// Pieces that make random files look like settings files often enough to reach every branch.
const QList<QByteArray> IniTokens = {
    "[SYSTEM]", "[system]", "[",    "]",    "History", "HISTORY",  "DatabasePassword",
    "=",        "\r\n",     "\n",   "\r",   " ",       "\t",       "\"",
    "'",        ";",        "\x1A", "\x81", "\x5D",    "\xD2\xBB", "\xFF",
    "\x00",     "a"};

QByteArray randomIniBytes(QRandomGenerator &random)
{
    QByteArray bytes;
    // Up to 39 pieces per file; about one in four is a random byte rather than a token.
    const int tokens = random.bounded(40);
    for (int i = 0; i < tokens; ++i) {
        if (random.bounded(4) == 0)
            bytes += char(random.bounded(256));
        else
            bytes += IniTokens[random.bounded(IniTokens.size())];
    }
    return bytes;
}

QString randomSplitText(QRandomGenerator &random)
{
    // Mixes separators and the ASCII blanks and controls that get trimmed with characters that
    // only resemble them, a full-width semicolon and an ideographic space, whose encoded bytes all
    // lie above 32 and so are never trimmed.
    static const QString alphabet = u"; \t\r\n\x01\x1F!a一；\u3000"_qs;
    QString text;
    const int length = random.bounded(24);
    for (int i = 0; i < length; ++i)
        text += alphabet[random.bounded(alphabet.size())];
    return text;
}

bool isTrimmedByte(char c)
{
    // Every byte up to 32, which covers the space and the control characters, counts as a blank to
    // trim.
    return static_cast<unsigned char>(c) <= 32;
}

// Split done literally on the GBK bytes, as the settings file's text is cut.
QStringList splitGbkBytes(QByteArray text, char separator)
{
    QStringList list;
    if (text.isEmpty())
        return list;
    // The first piece keeps its blanks; after each separator the rest is trimmed at both ends
    // before the next search, so "  a ; b ; c " gives "  a ", "b " and "c".
    qsizetype found = text.indexOf(separator);
    while (found >= 0) {
        list << GbkCodec::decode(text.left(found));
        text.remove(0, found + 1);
        while (!text.isEmpty() && isTrimmedByte(text.front()))
            text.remove(0, 1);
        while (!text.isEmpty() && isTrimmedByte(text.back()))
            text.chop(1);
        found = text.indexOf(separator);
    }
    // Text left after the last separator adds an entry only when it is not empty, so "a;" gives
    // just "a"; an empty input gives an empty list.
    if (!text.isEmpty())
        list << GbkCodec::decode(text);
    return list;
}

void writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestCoreFuzz : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitMatchesByteAlgorithm();
    void codecSurvivesRandomInput();
    void iniReaderSurvivesRandomFiles();
    void iniWriteIsReadBack();
};

void TestCoreFuzz::splitMatchesByteAlgorithm()
{
    QRandomGenerator random(Seed);
    for (int round = 0; round < 5000; ++round) {
        const QString text = randomSplitText(random);
        for (const char separator : {';', ' '}) {
            // Preset so the comparison also proves that Split clears the list before filling it.
            QStringList list{u"left over"_qs};
            TStringUtil::Split(text, QLatin1Char(separator), list);
            // Encoding first gives the model the same bytes the settings file would hold, for both
            // a ";" and a " " separator.
            QCOMPARE(list, splitGbkBytes(GbkCodec::encode(text), separator));
        }
    }
}

void TestCoreFuzz::codecSurvivesRandomInput()
{
    QRandomGenerator random(Seed);
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes(random.bounded(64), Qt::Uninitialized);
        for (char &byte : bytes)
            byte = char(random.bounded(256));
        const QString text = GbkCodec::decode(bytes);
        // Each decoded character takes at least one byte, so the text never has more characters
        // than the input has bytes.
        QVERIFY(text.size() <= bytes.size());

        const QByteArray cut = GbkCodec::truncated(bytes, random.bounded(64));
        // The cut is always a prefix of the input, whatever the limit and however the bytes pair
        // up.
        QVERIFY(bytes.startsWith(cut));

        QString utf16(random.bounded(32), Qt::Uninitialized);
        for (QChar &c : utf16)
            c = QChar(char16_t(random.bounded(0x10000)));
        const QByteArray encoded = GbkCodec::encode(utf16);
        // Each UTF-16 unit, lone surrogates included, encodes to at most two bytes.
        QVERIFY(encoded.size() <= 2 * utf16.size());
    }
}

void TestCoreFuzz::iniReaderSurvivesRandomFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(u"vestri.ini"_qs);
    QRandomGenerator random(Seed);
    for (int round = 0; round < 2000; ++round) {
        const QByteArray bytes = randomIniBytes(random);
        writeBytes(fileName, bytes);
        const IniFile file(fileName);
        // "]" probes a key that looks like the end of a section header.
        for (const QString &key : {u"History"_qs, u"DatabasePassword"_qs, u"]"_qs}) {
            const QString value = file.readString(u"SYSTEM"_qs, key, u"<none>"_qs);
            // A value that was found must fit within the reader's byte limit once re-encoded; the
            // default marks a key that is absent.
            QVERIFY(GbkCodec::encode(value).size() <= IniFile::MaxValueBytes || value == u"<none>");
        }
    }
}

void TestCoreFuzz::iniWriteIsReadBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(u"vestri.ini"_qs);
    QRandomGenerator random(Seed);
    for (int round = 0; round < 300; ++round) {
        const QByteArray bytes = randomIniBytes(random);
        writeBytes(fileName, bytes);
        IniFile file(fileName);
        const QString password = file.readString(u"SYSTEM"_qs, u"DatabasePassword"_qs, {});
        // Read before writing, so the checks afterwards show that only History in SYSTEM changed.
        const QString other = file.readString(u"Other"_qs, u"History"_qs, {});

        // Each value contains a ";" and differs per round through the number, so a stale value
        // from an earlier round cannot pass.
        const QString value = u"一心;b"_qs + QString::number(round);
        file.writeString(u"SYSTEM"_qs, u"History"_qs, value);
        // Read back with lowercase names, since lookup ignores case.
        QCOMPARE(file.readString(u"system"_qs, u"history"_qs, {}), value);
        QCOMPARE(file.readString(u"SYSTEM"_qs, u"DatabasePassword"_qs, {}), password);
        QCOMPARE(file.readString(u"Other"_qs, u"History"_qs, {}), other);
    }
}

QTEST_GUILESS_MAIN(TestCoreFuzz)
#include "tst_CoreFuzz.moc"
