#include "data/WordListExport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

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
        QTest::newRow("a CR alone")
            << QStringLiteral("a\rb") << QByteArray("\"a\nb\"") << QByteArray("\"a\nb\"");
        QTest::newRow("quotes") << QStringLiteral("同“X”, \"Y\"")
                                << QByteArray("\"同“X”, \"\"Y\"\"\"")
                                << QByteArray("\"同“X”, \"\"Y\"\"\"");
        QTest::newRow("a tab") << QStringLiteral("a\tb") << QByteArray("\"a\tb\"")
                               << QByteArray("a\tb");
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
        QVERIFY2(ankiText.endsWith(expected), ankiText.constData());
        const QByteArray csvText = WordListExport::Text(entries, WordListExport::Format::Csv);
        QCOMPARE(csvText,
                 QByteArray("\xEF\xBB\xBF成语,拼音,解释,分类,例句\r\n一心一意,yī xīn yī yì,") +
                     csv + ",数目类 - 一,他一心一意地工作。\r\n");
    }

    void anIdiomKeptByNameHasItsNameAlone()
    {
        WordListEntry gone;
        gone.itemName = QStringLiteral("不复存在");
        QVERIFY(WordListExport::Text({gone}, WordListExport::Format::Anki)
                    .endsWith("\n不复存在\t\t\t\t\n"));
    }

    void writeReplacesAWholeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("words.txt"));
        QCOMPARE(WordListExport::WriteFile(path, "old"), QString());
        QCOMPARE(WordListExport::WriteFile(path, "new text"), QString());
        QCOMPARE(readAll(path), QByteArray("new text"));
    }

    // A folder that cannot take the temporary file: the reason comes back and the old file stays.
    void aFailedWriteLeavesTheOldFile()
    {
        QTemporaryDir dir;
        QVERIFY(!WordListExport::WriteFile(dir.filePath(QStringLiteral("no/such/folder.txt")), "x")
                     .isEmpty());
        const QString path = dir.filePath(QStringLiteral("words.txt"));
        QCOMPARE(WordListExport::WriteFile(path, "old"), QString());
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const QString failure = WordListExport::WriteFile(path, "new text");
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (failure.isEmpty())
            QSKIP("the folder stays writable (running as root)");
        QCOMPARE(readAll(path), QByteArray("old"));
    }
};

QTEST_GUILESS_MAIN(tst_WordListExport)
#include "tst_WordListExport.moc"
