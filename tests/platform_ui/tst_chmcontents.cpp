/*
 * Tests the parser that turns the raw bytes of a CHM contents sitemap into a tree of topics. Each
 * data row builds its sitemap from HTML fragments made by entry(). parse() runs ChmContents::parse
 * on the row and flattens the resulting tree with outline() into one string, so a wrong nesting,
 * order or value shows up as a single string mismatch. A separate test encodes a whole sitemap in
 * GB2312 and expects the names to come out decoded.
 */
#include "platform/ui/ChmContents.h"

#include <QStringEncoder>
#include <QtTest>

using qui::ChmContents;
using qui::ChmTopic;

namespace {

// "name|local" per entry, children in brackets, siblings separated by commas.
QString outline(const QList<ChmTopic> &topics)
{
    // Recurses once per nesting level: a topic's children are flattened by the same function and
    // wrapped in brackets right after the topic.
    QStringList parts;
    for (const ChmTopic &topic : topics) {
        // A topic with no page still prints its separator, so the heading row expects
        // "章|[节|s.html]" with nothing between the bar and the bracket.
        QString part = topic.name + QLatin1Char('|') + topic.local;
        // Leaves get no empty "[]", which keeps a flat list such as "甲|a.html,乙|b.html" free of
        // brackets.
        if (!topic.children.isEmpty())
            part += QLatin1Char('[') + outline(topic.children) + QLatin1Char(']');
        parts.append(part);
    }
    return parts.join(QLatin1Char(','));
}

// Builds one list item in the usual sitemap form, with double-quoted attributes. The name and page
// are pasted in as they are, so rows that need entities pass them already escaped.
QByteArray entry(const QByteArray &name, const QByteArray &local)
{
    return "<LI> <OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"" + name +
           "\"><param name=\"Local\" value=\"" + local + "\"></OBJECT>\n";
}

} // namespace

class TestChmContents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void sitemapInItsOwnCharset();
};

void TestChmContents::parse_data()
{
    QTest::addColumn<QByteArray>("sitemap");
    QTest::addColumn<QString>("expected");

    // These two entries are reused across rows; their names and pages appear in the expected
    // outlines below.
    const QByteArray a = entry("甲", "a.html");
    const QByteArray b = entry("乙", "b.html");
    // Empty input gives an empty topic list, which outline() turns into an empty string.
    QTest::newRow("nothing") << QByteArray() << QString();
    QTest::newRow("flat list") << QByteArray("<UL>" + a + b + "</UL>")
                               << QStringLiteral("甲|a.html,乙|b.html");
    QTest::newRow("nested lists")
        << QByteArray("<UL>" + a + "<UL>" + entry("甲一", "sub/a1.html") + "<UL>" +
                      entry("甲一一", "sub/a11.html") + "</UL></UL>" + b + "</UL>")
        << QStringLiteral("甲|a.html[甲一|sub/a1.html[甲一一|sub/a11.html]],乙|b.html");
    // An OBJECT of type "text/site properties" carries a Name param too, but it must not become a
    // topic; only the list entry after it is kept.
    QTest::newRow("site properties are not an entry")
        << QByteArray("<OBJECT type=\"text/site properties\"><param name=\"Name\" value=\"x\">"
                      "<param name=\"Window Styles\" value=\"0x800025\"></OBJECT><UL>" +
                      a + "</UL>")
        << QStringLiteral("甲|a.html");
    // An entry with a Name and no Local is kept with an empty page so that the nested list below
    // it has a parent.
    QTest::newRow("heading without a page")
        << QByteArray("<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"章\">"
                      "</OBJECT><UL>" +
                      entry("节", "s.html") + "</UL></UL>")
        << QStringLiteral("章|[节|s.html]");
    // A nameless entry is dropped, while its sibling after it is still read.
    QTest::newRow("entry without a name is left out")
        << QByteArray("<UL>" + entry("", "x.html") + b + "</UL>") << QStringLiteral("乙|b.html");
    // When an entry has two Local params, the first one is kept and the second is ignored.
    QTest::newRow("first page of an entry wins")
        << QByteArray("<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"甲\">"
                      "<param name=\"Local\" value=\"a.html\"><param name=\"Local\" "
                      "value=\"b.html\"></OBJECT></UL>")
        << QStringLiteral("甲|a.html");
    // Named, decimal (&#20013;) and hexadecimal (&#x6587;) entities are decoded in the name, and
    // &amp; is decoded in the page as well.
    QTest::newRow("entities") << QByteArray("<UL>" +
                                            entry("A &amp; B &#20013;&#x6587; &lt;x&gt;",
                                                  "a.html?x=1&amp;y=2") +
                                            "</UL>")
                              << QStringLiteral("A & B 中文 <x>|a.html?x=1&y=2");
    QTest::newRow("tags and attributes in any case, any quoting")
        << QByteArray("<ul><li><object TYPE='text/sitemap'><PARAM NAME=Name VALUE='甲 乙'>"
                      "<param name=local value=a.html></object></ul>")
        << QStringLiteral("甲 乙|a.html");
    // Lists still open at the end of input are closed implicitly, and the entries read so far are
    // kept with their nesting.
    QTest::newRow("unclosed list") << QByteArray("<UL>" + a + "<UL>" + entry("甲一", "a1.html"))
                                   << QStringLiteral("甲|a.html[甲一|a1.html]");
    // Closing tags with no open list are skipped, and the entry after them still lands at the top
    // level.
    QTest::newRow("stray list end") << QByteArray("</UL></UL>" + a) << QStringLiteral("甲|a.html");
    // Entries that appear before any <UL> are taken as top-level topics.
    QTest::newRow("entries outside any list")
        << QByteArray(a + b) << QStringLiteral("甲|a.html,乙|b.html");
}

void TestChmContents::parse()
{
    QFETCH(QByteArray, sitemap);
    QFETCH(QString, expected);
    // Compares the flattened tree, not the topic objects, so one string holds every name, page and
    // nesting level.
    QCOMPARE(outline(ChmContents::parse(sitemap)), expected);
}

void TestChmContents::sitemapInItsOwnCharset()
{
    // The meta tag names gb2312 as the charset, so the parser has to find it in the bytes to
    // decode the names.
    const QString text = QStringLiteral(
        "<HTML><HEAD><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
        "</HEAD><BODY><UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" "
        "value=\"汉字编码\"><param name=\"Local\" value=\"a.html\"></OBJECT></UL></BODY></HTML>");
    // Not every Qt build carries GB2312 in QStringEncoder, so the test is skipped rather than
    // failed when the encoder is invalid.
    QStringEncoder encoder("GB2312");
    if (!encoder.isValid())
        QSKIP("this Qt has no GB2312 codec");
    const QByteArray gb2312 = encoder(text);
    QCOMPARE(outline(ChmContents::parse(gb2312)), QStringLiteral("汉字编码|a.html"));
}

// The parser needs no widgets or event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestChmContents)
#include "tst_chmcontents.moc"
