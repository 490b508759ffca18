/*
 * Tests the word-list export. WordListExport::Text turns a list of WordListEntry into bytes,
 * either as Anki text (header lines, tab-separated fields, LF line ends) or as CSV (UTF-8
 * byte-order mark, comma-separated, CRLF line ends). WriteFile puts such bytes on disk and returns
 * an empty string on success or a reason otherwise. The text tests feed one entry from entry() and
 * check the header and the row. The file tests work in a temporary folder; for refusals, AppPath
 * is pointed at that folder between MakeAppContext and ReleaseAppContext so the open catalogue's
 * files lie there.
 */
#include "core/CmnAppContext.h"
#include "data/WordListExport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// Fixes the id, pinyin, reading and category, so rows differ only in name, description and
// example. The expected rows run name, reading, description, category, example; itemPY does not
// appear in them.
WordListEntry entry(const QString &name, const QString &description, const QString &example = {})
{
    WordListEntry made;
    made.itemId = 1;
    made.itemName = name;
    made.itemPY = QStringLiteral("yi xin yi yi");
    made.reading = QStringLiteral("yī xīn yī yì");
    made.description = description;
    made.category = QStringLiteral("数目类 - 一");
    made.example = example;
    return made;
}

// Gives a marker rather than empty bytes when the file cannot be opened, so a failed open can
// never match an expected empty content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

class tst_WordListExport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no entries, the Anki text is only its three header lines: separator, html flag and
    // column names.
    void ankiHeadersComeFirst()
    {
        const QByteArray text = WordListExport::Text({}, WordListExport::Format::Anki);
        QCOMPARE(text, QByteArray(
                           "#separator:tab\n#html:false\n#columns:成语\t拼音\t解释\t分类\t例句\n"));
    }

    // A field is written as it is unless it holds what would end it early; then it is quoted,
    // its quotes doubled, and a line break of any kind becomes LF inside the quotes.
    void fields_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QByteArray>("anki");
        QTest::addColumn<QByteArray>("csv");
        QTest::newRow("plain") << QStringLiteral("专心") << QByteArray("专心")
                               << QByteArray("专心");
        QTest::newRow("English line kept")
            << QStringLiteral("专心\r\nwholeheartedly; heart and soul")
            << QByteArray("\"专心\nwholeheartedly; heart and soul\"")
            << QByteArray("\"专心\nwholeheartedly; heart and soul\"");
        // A lone CR becomes LF inside the quotes, just as CRLF does.
        QTest::newRow("a CR alone")
            << QStringLiteral("a\rb") << QByteArray("\"a\nb\"") << QByteArray("\"a\nb\"");
        // The full-width quotes “” are left as they are; only the ASCII double quotes force
        // quoting and are doubled.
        QTest::newRow("quotes") << QStringLiteral("同“X”, \"Y\"")
                                << QByteArray("\"同“X”, \"\"Y\"\"\"")
                                << QByteArray("\"同“X”, \"\"Y\"\"\"");
        // A tab ends a field only in Anki, so only Anki quotes it.
        QTest::newRow("a tab") << QStringLiteral("a\tb") << QByteArray("\"a\tb\"")
                               << QByteArray("a\tb");
        // A comma ends a field only in CSV, so only CSV quotes it.
        QTest::newRow("a comma") << QStringLiteral("a, b") << QByteArray("a, b")
                                 << QByteArray("\"a, b\"");
    }
    void fields()
    {
        QFETCH(QString, description);
        QFETCH(QByteArray, anki);
        QFETCH(QByteArray, csv);
        const QList<WordListEntry> entries = {
            entry(QStringLiteral("一心一意"), description, QStringLiteral("他一心一意地工作。"))};
        const QByteArray ankiText = WordListExport::Text(entries, WordListExport::Format::Anki);
        const QByteArray expected =
            QByteArray("一心一意\tyī xīn yī yì\t") + anki + "\t数目类 - 一\t他一心一意地工作。\n";
        // The Anki text starts with header lines, so only its end is compared; the whole text is
        // printed on failure.
        QVERIFY2(ankiText.endsWith(expected), ankiText.constData());
        const QByteArray csvText = WordListExport::Text(entries, WordListExport::Format::Csv);
        // The CSV output is compared whole: the BOM bytes EF BB BF, the header row, then the one
        // data row, each row ending in CRLF.
        QCOMPARE(csvText,
                 QByteArray("\xEF\xBB\xBF成语,拼音,解释,分类,例句\r\n一心一意,yī xīn yī yì,") +
                     csv + ",数目类 - 一,他一心一意地工作。\r\n");
    }

    // A cell that a spreadsheet would run as a formula gets a leading apostrophe in CSV; in
    // Anki's text, a line that would begin with # (a comment there) begins with a quote.
    void cellsOtherProgramsWouldMisread_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("anki");
        QTest::addColumn<QByteArray>("csv");
        // A leading =, +, - or @ earns the apostrophe in CSV only; Anki leaves these cells as they
        // are.
        QTest::newRow("=") << QStringLiteral("=1+1") << QByteArray("=1+1") << QByteArray("'=1+1");
        QTest::newRow("+") << QStringLiteral("+86") << QByteArray("+86") << QByteArray("'+86");
        QTest::newRow("-") << QStringLiteral("-2+3") << QByteArray("-2+3") << QByteArray("'-2+3");
        QTest::newRow("@") << QStringLiteral("@SUM(A1)") << QByteArray("@SUM(A1)")
                           << QByteArray("'@SUM(A1)");
        // In CSV the apostrophe goes in first and the quoting wraps it, so it lands just inside
        // the opening quote.
        QTest::newRow("formula with quotes")
            << QStringLiteral("=HYPERLINK(\"x\")") << QByteArray("\"=HYPERLINK(\"\"x\"\")\"")
            << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
        // In CSV a tab needs no quotes, yet as a first character it still earns the apostrophe;
        // Anki quotes the cell for the tab.
        QTest::newRow("tab first")
            << QStringLiteral("\t=1") << QByteArray("\"\t=1\"") << QByteArray("'\t=1");
        // The CR becomes LF, which forces quotes in both formats; CSV also puts the apostrophe
        // inside them.
        QTest::newRow("CR first") << QStringLiteral("\r=1") << QByteArray("\"\n=1\"")
                                  << QByteArray("\"'\n=1\"");
        // A leading # is quoted in Anki only; CSV takes it as it is.
        QTest::newRow("#") << QStringLiteral("#标签") << QByteArray("\"#标签\"")
                           << QByteArray("#标签");
        // Only the first character counts: the same characters further in change nothing.
        QTest::newRow("inside") << QStringLiteral("a=b#-") << QByteArray("a=b#-")
                                << QByteArray("a=b#-");
    }
    void cellsOtherProgramsWouldMisread()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, anki);
        QFETCH(QByteArray, csv);
        const QList<WordListEntry> entries = {entry(name, QStringLiteral("专心"))};
        const QByteArray ankiText = WordListExport::Text(entries, WordListExport::Format::Anki);
        // Anchoring on the end of the header, "例句\n", makes the match start at the first character
        // of the data row.
        QVERIFY2(
            ankiText.contains(QByteArray(QByteArray("例句\n") + anki + "\tyī xīn yī yì\t专心")),
            ankiText.constData());
        const QByteArray csvText = WordListExport::Text(entries, WordListExport::Format::Csv);
        QVERIFY2(csvText.contains(QByteArray(QByteArray("例句\r\n") + csv + ",yī xīn yī yì,专心")),
                 csvText.constData());
    }

    void anIdiomKeptByNameHasItsNameAlone()
    {
        // Only the name is set, so the other four fields are empty, giving four tabs and no
        // quotes.
        WordListEntry gone;
        gone.itemName = QStringLiteral("不复存在");
        QVERIFY(WordListExport::Text({gone}, WordListExport::Format::Anki)
                    .endsWith("\n不复存在\t\t\t\t\n"));
    }

    void writeReplacesAWholeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("words.txt"));
        // The second write must replace the file whole; none of the longer old content may remain.
        QCOMPARE(WordListExport::WriteFile(path, "old"), QString());
        QCOMPARE(WordListExport::WriteFile(path, "new text"), QString());
        QCOMPARE(readAll(path), QByteArray("new text"));
    }

    // The files of the open catalogue are refused by what they are, whatever name leads to
    // them; nothing is written, and a journal that is not there is not made.
    void theOpenCataloguesFilesAreRefused_data()
    {
        QTest::addColumn<QString>("target"); // in the catalogue's folder, or "other/" beside it
        QTest::addColumn<QString>("linkTo"); // made a symbolic (~) or hard (=) link to this file
        QTest::newRow("the catalogue") << "vestri.dat" << QString();
        QTest::newRow("the settings") << "vestri.ini" << QString();
        QTest::newRow("its log") << "vestri.dat-wal" << QString();
        QTest::newRow("its index") << "vestri.dat-shm" << QString();
        QTest::newRow("a journal not there") << "vestri.dat-journal" << QString();
        // Through "other/..", this name resolves to the catalogue file itself.
        QTest::newRow("by a roundabout path") << "other/../vestri.dat" << QString();
        QTest::newRow("symbolic link") << "other/words.csv"
                                       << "~vestri.dat";
        QTest::newRow("symbolic link to a journal not there") << "other/words.csv"
                                                              << "~vestri.dat-journal";
        QTest::newRow("hard link") << "other/backup.tsv"
                                   << "=vestri.ini";
    }
    void theOpenCataloguesFilesAreRefused()
    {
        QFETCH(QString, target);
        QFETCH(QString, linkTo);
        QTemporaryDir dir;
        const QDir folder(dir.path());
        QVERIFY(folder.mkdir(QStringLiteral("other")));
        const QStringList present = {"vestri.dat", "vestri.ini", "vestri.dat-wal",
                                     "vestri.dat-shm"};
        // These files are made before any application context exists, so no refusal applies to
        // them.
        for (const QString &name : present)
            QCOMPARE(WordListExport::WriteFile(folder.filePath(name), name.toUtf8()), QString());
        // '~' makes the target a symbolic link to the named file. '=' uses POSIX link(), giving
        // the same file a second name.
        if (linkTo.startsWith(QLatin1Char('~')))
            QVERIFY(QFile::link(folder.filePath(linkTo.mid(1)), folder.filePath(target)));
        if (linkTo.startsWith(QLatin1Char('=')))
            QVERIFY(::link(QFile::encodeName(folder.filePath(linkTo.mid(1))).constData(),
                           QFile::encodeName(folder.filePath(target)).constData()) == 0);

        // The context is owned by a local QObject, and AppPath marks the temporary folder as the
        // one holding the catalogue.
        QObject owner;
        MakeAppContext(&owner).AppPath = folder.path();
        const QString refusal = WordListExport::WriteFile(folder.filePath(target), "export");
        // Released before the checks, because a failing QVERIFY returns at once and would
        // otherwise leave the context in place.
        ReleaseAppContext();
        QVERIFY2(refusal.contains(QStringLiteral("of the open catalogue")), qPrintable(refusal));
        for (const QString &name : present)
            QCOMPARE(readAll(folder.filePath(name)), name.toUtf8());
        QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("vestri.dat-journal"))));
        // Only files are counted, not the "other" folder. Exactly four means no journal and no
        // leftover temporary file were made.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), present.size());

        // Another file of the folder is written as ever.
        MakeAppContext(&owner).AppPath = folder.path();
        const QString other = folder.filePath(QStringLiteral("words.csv"));
        QCOMPARE(WordListExport::WriteFile(other, "export"), QString());
        ReleaseAppContext();
        QCOMPARE(readAll(other), QByteArray("export"));
    }

    // A folder that cannot take the temporary file: the reason comes back and the old file stays.
    void aFailedWriteLeavesTheOldFile()
    {
        QTemporaryDir dir;
        // A missing parent folder gives a non-empty reason.
        QVERIFY(!WordListExport::WriteFile(dir.filePath(QStringLiteral("no/such/folder.txt")), "x")
                     .isEmpty());
        const QString path = dir.filePath(QStringLiteral("words.txt"));
        QCOMPARE(WordListExport::WriteFile(path, "old"), QString());
        // The folder loses its write permission while the old file itself keeps its own.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const QString failure = WordListExport::WriteFile(path, "new text");
        // Write permission comes back before any check, so QTemporaryDir can still remove the
        // folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Root ignores the folder's permissions, so the write can succeed and there is nothing to
        // check.
        if (failure.isEmpty())
            QSKIP("the folder stays writable (running as root)");
        QCOMPARE(readAll(path), QByteArray("old"));
    }
};

QTEST_GUILESS_MAIN(tst_WordListExport)
#include "tst_WordListExport.moc"
