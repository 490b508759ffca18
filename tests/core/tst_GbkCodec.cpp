/*
 * Checks the GBK conversion used for the settings file. encode maps text to code page 936 bytes,
 * decode maps the bytes back, and truncated cuts bytes to a limit without splitting a two-byte
 * character. Rows cover characters the code page lacks, bytes that are not valid GBK, and cuts
 * that fall inside a character.
 */
#include "core/GbkCodec.h"

#include <QTest>

class TestGbkCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void truncated_data();
    void truncated();
};

void TestGbkCodec::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ascii") << u"History=a;b"_qs << QByteArray("History=a;b");
    QTest::newRow("idiom") << u"一心一意"_qs << QByteArray("\xD2\xBB\xD0\xC4\xD2\xBB\xD2\xE2");
    QTest::newRow("full-width punctuation") << u"；，"_qs << QByteArray("\xA3\xBB\xA3\xAC");
    // Characters outside code page 936 become one "?" each, surrogate pairs included.
    QTest::newRow("emoji") << u"a\U0001F600b"_qs << QByteArray("a?b");
    QTest::newRow("hangul") << u"一한二"_qs << QByteArray("\xD2\xBB?\xB6\xFE");
    QTest::newRow("lone surrogate") << u"x"_qs + QChar(0xD800) + u"y"_qs << QByteArray("x?y");
}

void TestGbkCodec::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(GbkCodec::encode(text), bytes);
}

void TestGbkCodec::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("idiom") << QByteArray("\xBB\xAD\xC9\xDF\xCC\xED\xD7\xE3") << u"画蛇添足"_qs;
    // Checks that a trail byte is taken together with its lead byte, so the pair never reads as a
    // bracket.
    QTest::newRow("trail byte that looks like a bracket")
        << QByteArray("\x81\x5D\x81\x5B") << u"乚乕"_qs; // 0x5D is "]", 0x5B is "["
    // Bytes that are not GBK are read as U+FFFD each and the rest survives.
    QTest::newRow("stray byte") << QByteArray("a\xFF"
                                              "b")
                                << u"a\uFFFDb"_qs;
    // A lead byte followed by a byte that cannot trail it becomes U+FFFD on its own, and the
    // following blank is still read.
    QTest::newRow("lead byte before a blank") << QByteArray("\xD2 x") << u"\uFFFD x"_qs;
    QTest::newRow("lead byte at the end") << QByteArray("\xD2\xBB\xD2") << u"一\uFFFD"_qs;
}

void TestGbkCodec::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(GbkCodec::decode(bytes), text);
}

void TestGbkCodec::truncated_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QByteArray>("prefix");

    const QByteArray yiXin("\xD2\xBB\xD0\xC4"); // 一心
    QTest::newRow("short enough") << yiXin << 4 << yiXin;
    QTest::newRow("on a boundary") << yiXin << 2 << QByteArray("\xD2\xBB");
    QTest::newRow("inside a character") << yiXin << 3 << QByteArray("\xD2\xBB");
    // A cut at 2 would split the pair after "a", so only "a" is kept.
    QTest::newRow("after ascii") << QByteArray("a\xD2\xBB") << 2 << QByteArray("a");
    // "\xD2 " is not a pair, so each of its bytes stands alone; a cut at 3 would split the real
    // pair in bytes 2 and 3, so 2 bytes remain.
    QTest::newRow("invalid pair counts as single bytes")
        << QByteArray("\xD2 \xD2\xBB") << 3 << QByteArray("\xD2 ");
}

void TestGbkCodec::truncated()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxBytes);
    QFETCH(QByteArray, prefix);
    QCOMPARE(GbkCodec::truncated(bytes, maxBytes), prefix);
}

QTEST_APPLESS_MAIN(TestGbkCodec)
#include "tst_GbkCodec.moc"
