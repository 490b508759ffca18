/*
 * Checks the lookup tool's command-line parser and its choice of catalogue folder. parse_data
 * lists argument vectors with the expected kind, text and switches, or a refusal. parse compares
 * these field by field with what LookupOptions::Parse returns. catalogueFolder builds temporary
 * folders to test which candidate folder CatalogueFolder prefers.
 */
#include "tools/lookup/CatalogueLookup.h"
#include "tools/lookup/LookupOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qlookup;

// The command line of quorvel-lookup, and where it looks for the catalogue.
class TestLookupOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void catalogueFolder();
};

void TestLookupOptions::parse_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments");
    // kind is 0 for an idiom, 1 for --pinyin and 2 for --meaning.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("flags"); // j json, a all, h help, and the --out folder after '@'
    QTest::addColumn<bool>("refused");

    const auto row = [](const char *name, const QList<QByteArray> &arguments, int kind,
                        const QString &text, const QString &flags, bool refused) {
        QTest::newRow(name) << arguments << kind << text << flags << refused;
    };
    row("idiom", {"一心"}, 0, u"一心"_qs, {}, false);
    row("pinyin", {"--pinyin", "yi xin"}, 1, u"yi xin"_qs, {}, false);
    row("meaning, options after the text", {"形容 人", "--meaning", "--json"}, 2, u"形容 人"_qs,
        u"j"_qs, false);
    // Options may come in any order, before or after the text, and the folder after --out is its
    // next argument.
    row("every option", {"--all", "--json", "--out", "/some/dir", "--pinyin", "yx"}, 1, u"yx"_qs,
        u"ja@/some/dir"_qs, false);
    // After -- every argument is text even when it starts with a hyphen, while a bare - is text on
    // its own.
    row("text with a hyphen after --", {"--", "-x"}, 0, u"-x"_qs, {}, false);
    row("a lone hyphen is text", {"-"}, 0, u"-"_qs, {}, false);
    row("help needs no text", {"--help"}, 0, {}, u"h"_qs, false);
    // c marks --chain, which is refused together with a kind option or without idiom text.
    row("chain", {"--chain", "--json", "一心一意"}, 0, u"一心一意"_qs, u"cj"_qs, false);
    row("chain of a kind", {"--chain", "--pinyin", "yi"}, 0, {}, {}, true);
    row("chain without an idiom", {"--chain"}, 0, {}, {}, true);
    row("no text", {"--json"}, 0, {}, {}, true);
    row("empty text", {""}, 0, {}, {}, true);
    row("two texts", {"形容", "人"}, 0, {}, {}, true);
    row("unknown option", {"--colour", "一心"}, 0, {}, {}, true);
    // Short options are refused, so only the long forms are accepted.
    row("unknown short option", {"-j", "一心"}, 0, {}, {}, true);
    row("two kinds", {"--pinyin", "--meaning", "yi"}, 0, {}, {}, true);
    row("--out without a folder", {"一心", "--out"}, 0, {}, {}, true);
    row("--out with an empty folder", {"--out", "", "一心"}, 0, {}, {}, true);
    // Arguments arrive as raw bytes, and Parse refuses any that are not valid UTF-8.
    row("not UTF-8", {"\xd2\xbb\xd0\xc4"}, 0, {}, {}, true); // 一心 in GBK
    // One byte over SearchRequest::MaxTextLength is refused, and the ASCII y keeps the byte and
    // character counts equal.
    row("longer than the input box takes", {QByteArray(SearchRequest::MaxTextLength + 1, 'y')}, 0,
        {}, {}, true);
}

void TestLookupOptions::parse()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QString, flags);
    QFETCH(bool, refused);
    const LookupOptions options = LookupOptions::Parse(arguments);
    // A row is refused exactly when error is non-empty, and no other field of a refused row is
    // checked.
    QCOMPARE(!options.error.isEmpty(), refused);
    if (refused)
        return;
    QCOMPARE(options.request.kind, kind);
    QCOMPARE(options.request.text, text);
    // The switch letters come before @ and the expected --out folder after it, empty when there is
    // no @.
    const QString switches = flags.section(u'@', 0, 0);
    QCOMPARE(options.json, switches.contains(u'j'));
    QCOMPARE(options.all, switches.contains(u'a'));
    QCOMPARE(options.help, switches.contains(u'h'));
    QCOMPARE(options.chain, switches.contains(u'c'));
    QCOMPARE(options.folder, flags.section(u'@', 1));
}

// The folder given wins; else the working folder when it holds a catalogue or its settings,
// else the installed program's folder.
void TestLookupOptions::catalogueFolder()
{
    // working is a fresh empty folder, so it holds neither file and is chosen only when the user
    // folder is empty.
    QTemporaryDir working;
    const QString user = QStringLiteral("/home/someone/.local/share/quorvel");
    QCOMPARE(CatalogueFolder(u"/given"_qs, working.path(), user), u"/given"_qs);
    QCOMPARE(CatalogueFolder({}, working.path(), user), user);
    QCOMPARE(CatalogueFolder({}, working.path(), {}), working.path());
    // Either file alone is enough for the working folder to win over the user folder.
    for (const char *name : {"vestri.ini", "vestri.dat"}) {
        QTemporaryDir withFile;
        QFile file(QDir(withFile.path()).filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(CatalogueFolder({}, withFile.path(), user), withFile.path());
    }
}

// QTEST_APPLESS_MAIN creates no application object, unlike the GUI-less main of the other files.
QTEST_APPLESS_MAIN(TestLookupOptions)
#include "tst_LookupOptions.moc"
