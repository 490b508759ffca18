/*
 * Tests exporting and importing the user's own idioms with OwnIdiomsExchange. Each test builds a
 * fresh ServiceCatalogue from TSV text and keeps it in m_catalogue. It then calls the static
 * exportTo or importFrom and checks the resulting tables through value(). exportFromBasic exports
 * from the basic.tsv fixture and then drops that catalogue, so an importing test opens Target as a
 * second, independent catalogue. Import must skip names already present, find categories by their
 * name path, draw new ItemIDs from NextID, and roll everything back when it throws CatalogueError.
 */
#include "tests/data/ServiceCatalogue.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/sources/TsvCatalogueReader.h"
#include "tools/exchange/OwnIdiomsExchange.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using qcat::OwnIdiomsExchange;

namespace {

// Reads a fixture from the folder named by QUORVEL_FIXTURES. An unset variable or an unreadable
// file gives an empty array rather than failing here, so the trouble shows up later in the
// caller's build or counts.
QByteArray fixtureText(const QString &name)
{
    QFile file(qEnvironmentVariable("QUORVEL_FIXTURES") + QLatin1Char('/') + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The catalogue the idioms are restored into: 一言为定 is a built-in idiom here, and the path
// 数目 > 一 exists under other IDs than in basic.tsv.
const QByteArray Target = "type\t3\t0\t数目\t1\t数目类\n"
                          "type\t7\t3\t一\t1\t数目类 - 一\n"
                          "item\t1\t7\t一言为定\tyi yan wei ding\t0\t说定了\t\\N\n"
                          "nextid\t40\n";

} // namespace

// The user's own idioms exported from one catalogue and imported into another, on the file and,
// in the _server run, on a server.
class tst_OwnIdiomsExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportedFileReadsBackAsTheBuilderReadsIt();
    void importSkipsNamesPresentAndFilesByPath();
    void anImportThatFailsHalfWayLeavesNothing();
    void importTakesIdiomsAsTheDictionaryStoresThem_data();
    void importTakesIdiomsAsTheDictionaryStoresThem();

private:
    // Runs a single-value query on the current catalogue; open() must have succeeded first, since
    // m_catalogue is dereferenced unchecked.
    QString value(const QString &sql) const { return m_catalogue->value(sql); }
    // Replaces any earlier catalogue with a new one built from tsv; the result is nodiscard
    // because every caller must QVERIFY that the build worked.
    [[nodiscard]] bool open(const QByteArray &tsv)
    {
        m_catalogue = std::make_unique<ServiceCatalogue>();
        return m_catalogue->buildFromTsv(tsv);
    }
    QString exportFromBasic(const QTemporaryDir &dir)
    {
        // The appended reading record gives the item with ID 15 a tone-marked reading, which the
        // export must carry into the file.
        if (!open(fixtureText(QStringLiteral("basic.tsv")) + "reading\t15\twǒ de chéng yǔ\n"))
            return {};
        const QString path = dir.filePath(QStringLiteral("own.tsv"));
        const OwnIdiomsExchange::Exported exported = OwnIdiomsExchange::exportTo(path);
        // The source catalogue is released before returning, so the caller's next open() works
        // against the exported file alone.
        m_catalogue.reset();
        // The path is returned only when the counts match the fixture: 2 user idioms and the 4
        // categories on their paths. Otherwise the result is an empty string, which every caller
        // checks with QVERIFY.
        return exported.idioms == 2 && exported.categories == 4 ? path : QString();
    }

    std::unique_ptr<ServiceCatalogue> m_catalogue;
};

void tst_OwnIdiomsExchange::exportedFileReadsBackAsTheBuilderReadsIt()
{
    QTemporaryDir dir;
    const QString path = exportFromBasic(dir);
    QVERIFY(!path.isEmpty());
    const qcat::Catalogue read = qcat::TsvCatalogueReader::readFile(path);
    QStringList idioms;
    for (const qcat::CatalogueIdiom &idiom : read.idioms)
        idioms << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(idiom.itemName, idiom.itemPY)
                      .arg(idiom.userDefine)
                      .arg(idiom.description.value_or(QStringLiteral("NULL")),
                           idiom.reading.value_or(QStringLiteral("-")));
    // Each string is name, pinyin, userDefine, the description or NULL, and the reading or "-".
    // The first idiom has an empty description, hence the two spaces, and the second has no
    // reading, hence the "-".
    QCOMPARE(idioms, QStringList({"我的成语 wo de cheng yu 1  wǒ de chéng yǔ",
                                  "一言为定 yi yan wei ding 1 用户自己的解释 user entry -"}));
    QCOMPARE(read.categories.size(), 4);
}

void tst_OwnIdiomsExchange::importSkipsNamesPresentAndFilesByPath()
{
    QTemporaryDir dir;
    const QString path = exportFromBasic(dir);
    QVERIFY(!path.isEmpty());
    QVERIFY(open(Target));

    const OwnIdiomsExchange::Imported imported = OwnIdiomsExchange::importFrom(path);
    QCOMPARE(imported.added, QStringList({"我的成语"}));
    QCOMPARE(imported.skipped, QStringList({"一言为定"}));
    QCOMPARE(imported.categoriesMade, 2); // 人物 and 情感 below it; 数目 > 一 was there

    QCOMPARE(value(QStringLiteral("select count(*) from Item where ItemName = '一言为定'")),
             QStringLiteral("1"));
    // Target's nextid is 40, so the first idiom added takes ItemID 40 and the counter moves to 41.
    QCOMPARE(value(QStringLiteral("select ItemID from Item where ItemName = '我的成语'")),
             QStringLiteral("40"));
    QCOMPARE(value(QStringLiteral("select count(*) from Item where ItemName = '我的成语' and "
                                  "UserDefine = True")),
             QStringLiteral("1"));
    QCOMPARE(value(QStringLiteral("select ID from NextID")), QStringLiteral("41"));
    // This subquery is reused to walk from the idiom's category up to its parent, so the whole
    // made path 人物 > 情感 is checked by name.
    const QString typeOfIdiom =
        QStringLiteral("(select TypeID from Item where ItemName = '我的成语')");
    QCOMPARE(value(QStringLiteral("select TypeName from ItemType where TypeID = ") + typeOfIdiom),
             QStringLiteral("情感"));
    QCOMPARE(value(QStringLiteral("select TypeName from ItemType where TypeID = (select SuperID "
                                  "from ItemType where TypeID = %1)")
                       .arg(typeOfIdiom)),
             QStringLiteral("人物"));
    QCOMPARE(value(QStringLiteral("select Reading from ItemReading where ItemID = 40")),
             QStringLiteral("wǒ de chéng yǔ"));

    // Again: everything is there already, and nothing changes.
    const OwnIdiomsExchange::Imported again = OwnIdiomsExchange::importFrom(path);
    // On the second import both names already exist, so both are skipped. ItemType stays at 4
    // (Target's 2 plus the 2 made) and NextID stays at 41.
    QVERIFY(again.added.isEmpty());
    QCOMPARE(again.skipped.size(), 2);
    QCOMPARE(value(QStringLiteral("select count(*) from ItemType")), QStringLiteral("4"));
    QCOMPARE(value(QStringLiteral("select ID from NextID")), QStringLiteral("41"));
}

// The catalogue refuses the second idiom of three: no idiom, no category and no drawn ID stays.
void tst_OwnIdiomsExchange::anImportThatFailsHalfWayLeavesNothing()
{
    // The refusal below is SQLite trigger syntax, so on a server run the test is skipped.
    if (ServiceCatalogue::onServer())
        QSKIP("the refusal is a trigger of the file's engine");
    QVERIFY(open(Target));
    // The trigger aborts only the insert of 坏了, the second of the three items, so 好一 and its ID
    // have already gone in when the failure comes.
    QVERIFY(m_catalogue->exec(QStringLiteral(
                "CREATE TRIGGER refuse BEFORE INSERT ON Item WHEN NEW.ItemName = '坏了' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END")) >= 0);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("three.tsv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // One new top-level category and three idioms in it, with the refused one in the middle.
    file.write("type\t1\t0\t新类\t1\t新类\n"
               "item\t1\t1\t好一\thao yi\t1\t\\N\t\\N\n"
               "item\t2\t1\t坏了\thuai le\t1\t\\N\t\\N\n"
               "item\t3\t1\t好二\thao er\t1\t\\N\t\\N\n");
    file.close();

    try {
        (void)OwnIdiomsExchange::importFrom(path);
        QFAIL("the import did not fail");
    } catch (const qcat::CatalogueError &error) {
        QVERIFY2(error.message().startsWith(path + QStringLiteral(": nothing imported")),
                 qPrintable(error.message()));
    }
    // Only Target's one item, its two categories and nextid 40 remain, so the new category, 好一 and
    // the ID it drew were all rolled back.
    QCOMPARE(value(QStringLiteral("select count(*) from Item")), QStringLiteral("1"));
    QCOMPARE(value(QStringLiteral("select count(*) from ItemType")), QStringLiteral("2"));
    QCOMPARE(value(QStringLiteral("select ID from NextID")), QStringLiteral("40"));
}

void tst_OwnIdiomsExchange::importTakesIdiomsAsTheDictionaryStoresThem_data()
{
    QTest::addColumn<QByteArray>("tsv");
    QTest::addColumn<QString>("refusal"); // after "own.tsv:"; empty when the file is taken
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reading");

    const QByteArray type = "type\t1\t0\t新类\t1\t新类\n";
    const auto idiom = [&](const char *name, const char *pinyin) -> QByteArray {
        return type + "item\t1\t1\t" + name + "\t" + pinyin + "\t1\t\\N\t\\N\n";
    };
    QTest::newRow("no name") << idiom("", "kong ming") << "2: the idiom has no name" << QString()
                             << QString();
    QTest::newRow("no pinyin") << idiom("空键成语", "") << "2: 空键成语 has no pinyin" << QString()
                               << QString();
    QTest::newRow("no pinyin at all")
        << idiom("乱码成语", "qqq xyz") << "2: the pinyin of 乱码成语, \"qqq xyz\", is not a run"
        << QString() << QString();
    QTest::newRow("categories in a loop")
        << QByteArray("type\t1\t2\tA\t1\tA\ntype\t2\t1\tB\t1\tB\n"
                      "item\t1\t1\t循环成语\txun huan\t1\t\\N\t\\N\n")
        << "2: categories under each other in a loop" << QString() << QString();
    // The tone marks are stripped for the ItemPY key, and the marked form is stored as the
    // reading.
    QTest::newRow("tone marks") << idiom("声调成语", "shēng diào chéng yǔ") << QString()
                                << "sheng diao cheng yu"
                                << "shēng diào chéng yǔ";
    // Capitalised pinyin written together is split into lower-case syllables for the key, and the
    // expected reading is empty.
    QTest::newRow("run together") << idiom("连写成语", "LianXieChengYu") << QString()
                                  << "lian xie cheng yu" << QString();
    // A reading record for item 1 overrides the numbered pinyin shu4zi4. The key comes out as the
    // toneless lower-case "shu zi", and the reading is kept as written, "Shù zì".
    QTest::newRow("a reading record wins") << idiom("数字成语", "shu4zi4") + "reading\t1\tShù zì\n"
                                           << QString() << "shu zi"
                                           << "Shù zì";
}

// What the user dictionary would refuse refuses the file, naming the line, and nothing is
// added; what it would store another way is stored that way, so that the pinyin search finds it.
void tst_OwnIdiomsExchange::importTakesIdiomsAsTheDictionaryStoresThem()
{
    QFETCH(QByteArray, tsv);
    QFETCH(QString, refusal);
    QFETCH(QString, key);
    QFETCH(QString, reading);
    QVERIFY(open(Target));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("own.tsv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(tsv);
    file.close();

    // On a refused row the message must start with the path, a colon and the expected text, and
    // the Item table keeps only Target's one idiom.
    if (!refusal.isEmpty()) {
        try {
            (void)OwnIdiomsExchange::importFrom(path);
            QFAIL("the file was taken");
        } catch (const qcat::CatalogueError &error) {
            QVERIFY2(error.message().startsWith(path + QLatin1Char(':') + refusal),
                     qPrintable(error.message()));
        }
        QCOMPARE(value(QStringLiteral("select count(*) from Item")), QStringLiteral("1"));
        return;
    }
    // On an accepted row the one added idiom takes ItemID 40 from Target's nextid, so its key and
    // reading are looked up under that ID.
    QCOMPARE(OwnIdiomsExchange::importFrom(path).added.size(), 1);
    QCOMPARE(value(QStringLiteral("select ItemPY from Item where ItemID = 40")), key);
    QCOMPARE(value(QStringLiteral("select Reading from ItemReading where ItemID = 40")), reading);
}

QTEST_GUILESS_MAIN(tst_OwnIdiomsExchange)
#include "tst_OwnIdiomsExchange.moc"
