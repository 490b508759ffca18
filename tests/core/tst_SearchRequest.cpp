/*
 * Qt tests for the checks on a search request arriving from outside the window. Raw text bytes go
 * through SearchRequest::CheckText, and framed messages go through Encode, MessageSize and Decode.
 * Option lists go through SearchArguments::Parse. The header helper builds frames by hand, so each
 * malformed row can break a single field. Each *_data slot feeds its rows to the slot of the same
 * name.
 */
#include "core/SearchArguments.h"
#include "platform/base/SearchRequest.h"

#include <QTest>

// Registers the enum with Qt's metatype system so it can serve as a QTest column and be fetched
// and compared.
Q_DECLARE_METATYPE(SearchArguments::Source)

// The checks on a search that comes from outside the window: the command line and the message
// one copy of the program sends another.
class TestSearchRequest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void checkText_data();
    void checkText();
    void messagesRoundTrip_data();
    void messagesRoundTrip();
    void malformedMessagesAreRefused_data();
    void malformedMessagesAreRefused();
    void messageSizeIsKnownFromTheHeader();
    void programArguments_data();
    void programArguments();
};

namespace {

// Placed in the taken column for rows whose text must be refused. No accepted row in the table
// uses this word.
const QString refused = QStringLiteral("refused");

// Writes the fixed tag, one kind byte, and the length as lower-case hex left-padded with zeros to
// eight digits; a length of 6 gives 00000006.
QByteArray header(char kind, qsizetype length)
{
    return "QVSEARCH" + QByteArray(1, kind) + QByteArray::number(length, 16).rightJustified(8, '0');
}

} // namespace

void TestSearchRequest::checkText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("taken"); // `refused` when the text is refused

    // Exactly MaxTextLength characters marks the upper bound, and the next row goes one character
    // past it.
    const QString longest(SearchRequest::MaxTextLength, u'一');
    QTest::newRow("chinese") << QByteArray("一心") << u"一心"_qs;
    QTest::newRow("pinyin with marks") << QByteArray("yī xīn") << u"yī xīn"_qs;
    QTest::newRow("quote and wildcards stay") << QByteArray("a'%_") << u"a'%_"_qs;
    QTest::newRow("as long as the input box takes") << longest.toUtf8() << longest;
    QTest::newRow("one character more") << (longest + u'一').toUtf8() << refused;
    // Empty input, a Latin-1 byte, a character cut short, an overlong form and a lone surrogate
    // half are each refused.
    QTest::newRow("empty") << QByteArray() << refused;
    QTest::newRow("latin-1 byte") << QByteArray("caf\xe9") << refused;
    QTest::newRow("cut in a character") << QByteArray("一心").chopped(1) << refused;
    QTest::newRow("overlong encoding") << QByteArray("\xc0\xaf") << refused;
    QTest::newRow("surrogate half") << QByteArray("\xed\xa0\x80") << refused;
}

void TestSearchRequest::checkText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, taken);
    // The text starts with a known value, so a refused row can show that CheckText left it
    // unchanged.
    QString text = QStringLiteral("before");
    const QString reason = SearchRequest::CheckText(bytes, text);
    // A refusal must come with a non-empty reason, and an accepted text with an empty one.
    if (taken == refused) {
        QVERIFY(!reason.isEmpty());
        QCOMPARE(text, QStringLiteral("before"));
    } else {
        QCOMPARE(reason, QString());
        QCOMPARE(text, taken);
    }
}

void TestSearchRequest::messagesRoundTrip_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("idiom") << int(SearchRequest::ByName) << u"一心"_qs;
    QTest::newRow("pinyin") << int(SearchRequest::ByPinyin) << u"yi xin"_qs;
    QTest::newRow("meaning, two words") << int(SearchRequest::ByMeaning) << u"形容 人"_qs;
    QTest::newRow("longest") << int(SearchRequest::ByName)
                             << QString(SearchRequest::MaxTextLength, QChar(0x4E00));
}

void TestSearchRequest::messagesRoundTrip()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    const SearchRequest request{kind, text};
    const QByteArray message = request.Encode();
    // Even the longest text must encode within MaxMessageSize. The header alone must announce the
    // full message size.
    QVERIFY(message.size() <= SearchRequest::MaxMessageSize);
    QCOMPARE(SearchRequest::MessageSize(message), message.size());
    // Decoding must give back an equal request, both kind and text.
    QCOMPARE(SearchRequest::Decode(message), std::optional<SearchRequest>(request));
}

void TestSearchRequest::malformedMessagesAreRefused_data()
{
    QTest::addColumn<QByteArray>("message");
    const QByteArray text("一心");
    QTest::newRow("empty") << QByteArray();
    // Each row breaks one thing the decoder must check: the tag, the presence of text, the kind
    // byte, the announced length against the real one, the hex digits, the UTF-8 text, and the
    // upper size bound.
    QTest::newRow("other tag") << QByteArray("XXSEARCH0") + text;
    QTest::newRow("header only, no text") << header('0', 0);
    QTest::newRow("unknown kind") << header('3', text.size()) + text;
    QTest::newRow("kind not a digit") << header('x', text.size()) + text;
    QTest::newRow("text shorter than announced") << header('0', text.size() + 1) + text;
    QTest::newRow("text longer than announced") << header('0', text.size() - 1) + text;
    QTest::newRow("length not hex") << QByteArray("QVSEARCH0zzzzzzzz") + text;
    QTest::newRow("text not UTF-8") << header('1', 4) + QByteArray("caf\xe9");
    QTest::newRow("announces more than any request")
        << header('0', SearchRequest::MaxMessageSize) + text;
}

void TestSearchRequest::malformedMessagesAreRefused()
{
    QFETCH(QByteArray, message);
    QCOMPARE(SearchRequest::Decode(message), std::nullopt);
}

// The server reads until it knows how long the message is, and cuts off a peer at once when its
// first bytes cannot begin one.
void TestSearchRequest::messageSizeIsKnownFromTheHeader()
{
    const QByteArray message = SearchRequest{SearchRequest::ByName, u"一心"_qs}.Encode();
    // Any proper prefix of a valid message's header gives 0, meaning more bytes are needed. Once
    // the whole header has arrived, the full size is known.
    for (qsizetype i = 0; i < SearchRequest::HeaderSize; ++i)
        QCOMPARE(SearchRequest::MessageSize(message.first(i)), 0);
    QCOMPARE(SearchRequest::MessageSize(message.first(SearchRequest::HeaderSize)), message.size());
    // Bytes that cannot begin the tag give -1, and so does a header announcing MaxMessageSize, so
    // the server can drop the peer without reading on.
    QCOMPARE(SearchRequest::MessageSize("GET / HTTP/1.1\r\n"), -1);
    QCOMPARE(SearchRequest::MessageSize("QVX"), -1);
    QCOMPARE(SearchRequest::MessageSize(header('0', SearchRequest::MaxMessageSize)), -1);
}

void TestSearchRequest::programArguments_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<SearchArguments::Source>("source");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("refusedWithReason");

    using S = SearchArguments::Source;
    // Each row gives raw argument bytes and the expected source, kind and text. Kind and text are
    // compared only when a search source was found.
    const auto row = [](const char *name, QList<QByteArray> arguments, S source, int kind,
                        const QString &text, bool refused) {
        QTest::newRow(name) << arguments << source << kind << text << refused;
    };
    row("none", {}, S::None, 0, {}, false);
    row("other arguments are left alone", {"--foo", "bar"}, S::None, 0, {}, false);
    // The kind is 0 with no kind option, 1 with --pinyin and 2 with --meaning, whether the option
    // comes before or after --search.
    row("search by idiom", {"--search", "一心"}, S::Text, 0, u"一心"_qs, false);
    row("kind before", {"--pinyin", "--search", "yi xin"}, S::Text, 1, u"yi xin"_qs, false);
    row("kind after", {"--search", "形容", "--meaning"}, S::Text, 2, u"形容"_qs, false);
    // The value after --search is taken as text even when it looks like an option.
    row("the text may look like an option", {"--search", "--pinyin"}, S::Text, 0, u"--pinyin"_qs,
        false);
    // --search-clipboard takes no text of its own, so the request text must stay empty.
    row("clipboard", {"--search-clipboard", "--pinyin"}, S::Clipboard, 1, {}, false);
    // A missing, empty, non-UTF-8 or overlong text leaves the source at None and sets an error.
    row("no text", {"--search"}, S::None, 0, {}, true);
    row("empty text", {"--search", ""}, S::None, 0, {}, true);
    row("text not UTF-8", {"--search", "caf\xe9"}, S::None, 0, {}, true);
    row("text too long", {"--search", QByteArray(SearchRequest::MaxTextLength + 1, 'a')}, S::None,
        0, {}, true);
    // Conflicting choices refuse the whole list, and so does a kind with no search. Unknown
    // options, as in the second row, are simply ignored.
    row("two kinds", {"--pinyin", "--meaning", "--search", "a"}, S::None, 0, {}, true);
    row("two searches", {"--search", "a", "--search-clipboard"}, S::None, 0, {}, true);
    row("kind without a search", {"--pinyin"}, S::None, 0, {}, true);
}

void TestSearchRequest::programArguments()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(SearchArguments::Source, source);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, refusedWithReason);
    const SearchArguments parsed = SearchArguments::Parse(arguments);
    // An error is expected exactly when the row is marked as refused.
    QCOMPARE(!parsed.error.isEmpty(), refusedWithReason);
    QCOMPARE(parsed.source, source);
    if (source != SearchArguments::Source::None) {
        QCOMPARE(parsed.request.kind, kind);
        QCOMPARE(parsed.request.text, text);
    }
}

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestSearchRequest)
#include "tst_SearchRequest.moc"
