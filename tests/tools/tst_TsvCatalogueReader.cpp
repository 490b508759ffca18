#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/sources/TsvCatalogueReader.h"

#include <QTemporaryDir>
#include <QTest>

using qcat::Catalogue;
using qcat::CatalogueError;
using qcat::TsvCatalogueReader;

class tst_TsvCatalogueReader : public QObject
{
    Q_OBJECT

private:
    static QByteArray category(int typeId)
    {
        return "type\t" + QByteArray::number(typeId) + "\t0\tT\t1\t\\N\n";
    }

private Q_SLOTS:
    void readsEveryFieldWithEscapesAndNulls()
    {
        const QByteArray tsv = "\xEF\xBB\xBF# comment\r\n"
                               "\r\n"
                               "  \t \n"
                               "item\t7\t2\t'一'字\tyi zi\t1\ta\\tb\\nc\\r\\\\d\t\\N\r\n"
                               "type\t2\t1\t子\t-3\t\\N\n"
                               "type\t1\t0\t人物\t2\t人物类\n"
                               "item\t3\t1\t一心一意\tyi xin yi yi\t0\t\t例\\\\N\n"
                               "nextid\t12";
        const Catalogue catalogue = TsvCatalogueReader::readText(tsv, QStringLiteral("t.tsv"));

        QCOMPARE(catalogue.categories.size(), 2);
        QCOMPARE(catalogue.categories[0].typeId, 2);
        QCOMPARE(catalogue.categories[0].superId, 1);
        QCOMPARE(catalogue.categories[0].typeName, QStringLiteral("子"));
        QCOMPARE(catalogue.categories[0].orderId, -3);
        QVERIFY(!catalogue.categories[0].fullName);
        QCOMPARE(catalogue.categories[1].fullName, std::optional(QStringLiteral("人物类")));

        QCOMPARE(catalogue.idioms.size(), 2);
        const qcat::CatalogueIdiom &first = catalogue.idioms[0];
        QCOMPARE(first.itemId, 7);
        QCOMPARE(first.typeId, 2);
        QCOMPARE(first.itemName, QStringLiteral("'一'字"));
        QCOMPARE(first.itemPY, QStringLiteral("yi zi"));
        QVERIFY(first.userDefine);
        QCOMPARE(first.description, std::optional(QStringLiteral("a\tb\nc\r\\d")));
        QVERIFY(!first.example);
        const qcat::CatalogueIdiom &second = catalogue.idioms[1];
        QVERIFY(!second.userDefine);
        QCOMPARE(second.description, std::optional(QString()));
        QCOMPARE(second.example, std::optional(QStringLiteral("例\\N")));
        QCOMPARE(catalogue.nextId, 12);
    }

    void nextIdDefaultsToOneAboveTheLargestItemId()
    {
        QCOMPARE(TsvCatalogueReader::readText(category(1) + "item\t41\t1\tA\ta\t0\t\\N\t\\N\n"
                                                            "item\t5\t1\tB\tb\t0\t\\N\t\\N\n",
                                              "t")
                     .nextId,
                 42);
        QCOMPARE(TsvCatalogueReader::readText("# nothing\n", "t").nextId, 1);
    }

    void faultsNameFileAndLine_data()
    {
        QTest::addColumn<QByteArray>("tsv");
        QTest::addColumn<QString>("expected");

        const QByteArray type1 = category(1);
        QTest::newRow("unknown kind")
            << QByteArray("# c\nword\t1\n") << "bad.tsv:2: unknown record kind \"word\"";
        QTest::newRow("too few fields")
            << QByteArray("type\t1\t0\tT\t1\n")
            << "bad.tsv:1: a type record has 6 tab-separated fields, found 5";
        QTest::newRow("too many fields")
            << type1 + "item\t1\t1\tA\ta\t0\t\\N\t\\N\textra\n"
            << "bad.tsv:2: a item record has 8 tab-separated fields, found 9";
        QTest::newRow("nextid without value")
            << QByteArray("nextid\n") << "bad.tsv:1: a nextid record has 2";
        QTest::newRow("space-separated line")
            << QByteArray("type 1 0 T 1 X\n") << "bad.tsv:1: unknown record kind";
        QTest::newRow("non-integer ID") << QByteArray("type\tx1\t0\tT\t1\t\\N\n")
                                        << "bad.tsv:1: TypeID is not a 32-bit integer: \"x1\"";
        QTest::newRow("integer with blanks") << QByteArray("type\t 1\t0\tT\t1\t\\N\n")
                                             << "bad.tsv:1: TypeID is not a 32-bit integer";
        QTest::newRow("integer too large") << QByteArray("type\t1\t0\tT\t2147483648\t\\N\n")
                                           << "bad.tsv:1: OrderID is not a 32-bit integer";
        QTest::newRow("empty integer")
            << QByteArray("nextid\t\n") << "bad.tsv:1: ID is not a 32-bit integer";
        QTest::newRow("UserDefine not 0 or 1") << type1 + "item\t1\t1\tA\ta\ttrue\t\\N\t\\N\n"
                                               << "bad.tsv:2: UserDefine must be 0 or 1";
        QTest::newRow("null name") << type1 + "item\t1\t1\t\\N\ta\t0\t\\N\t\\N\n"
                                   << "bad.tsv:2: ItemName may not be null";
        QTest::newRow("null TypeName")
            << QByteArray("type\t1\t0\t\\N\t1\t\\N\n") << "bad.tsv:1: TypeName may not be null";
        QTest::newRow("unknown escape") << type1 + "\nitem\t1\t1\tA\ta\t0\tx\\q\t\\N\n"
                                        << "bad.tsv:3: Description: unknown escape \\q";
        QTest::newRow("lone backslash") << type1 + "item\t1\t1\tA\ta\t0\t\\N\tend\\\n"
                                        << "bad.tsv:2: Example: lone backslash";
        QTest::newRow("duplicate TypeID")
            << type1 + "# c\n" + type1 << "bad.tsv:3: duplicate TypeID 1 (first at line 1)";
        QTest::newRow("duplicate ItemID")
            << type1 + "item\t4\t1\tA\ta\t0\t\\N\t\\N\nitem\t4\t1\tB\tb\t0\t\\N\t\\N\n"
            << "bad.tsv:3: duplicate ItemID 4 (first at line 2)";
        QTest::newRow("idiom of an unknown category")
            << type1 + "item\t1\t1\tA\ta\t0\t\\N\t\\N\nitem\t2\t9\tB\tb\t0\t\\N\t\\N\n"
            << "bad.tsv:3: TypeID 9 names no category";
        QTest::newRow("parent unknown") << type1 + "type\t2\t5\tT\t1\t\\N\n"
                                        << "bad.tsv:2: SuperID 5 names no category";
        QTest::newRow("own parent")
            << QByteArray("type\t3\t3\tT\t1\t\\N\n") << "bad.tsv:1: category 3 is its own parent";
        // A loop is named at the line that closes it, whichever way round the file lists it.
        QTest::newRow("two under each other")
            << QByteArray("type\t1\t2\tA\t1\t\\N\ntype\t2\t1\tB\t1\t\\N\n")
            << "bad.tsv:2: categories under each other in a loop (2 under 1 under 2)";
        QTest::newRow("three in a loop below a tree")
            << type1 + "type\t5\t1\tT\t1\t\\N\ntype\t2\t4\tB\t1\t\\N\n"
                       "type\t3\t2\tC\t1\t\\N\n# c\ntype\t4\t3\tD\t1\t\\N\n"
                       "type\t6\t5\tE\t1\t\\N\n"
            << "bad.tsv:6: categories under each other in a loop (4 under 3 under 2 under 4)";
        QTest::newRow("the loop closed first of two")
            << QByteArray("type\t7\t8\tA\t1\t\\N\ntype\t1\t2\tB\t1\t\\N\n"
                          "type\t2\t1\tC\t1\t\\N\ntype\t8\t7\tD\t1\t\\N\n")
            << "bad.tsv:3: categories under each other in a loop";
        QTest::newRow("second nextid") << QByteArray("nextid\t5\nnextid\t6\n")
                                       << "bad.tsv:2: a second nextid record (first at line 1)";
        QTest::newRow("nextid not above the IDs")
            << type1 + "nextid\t3\nitem\t3\t1\tA\ta\t0\t\\N\t\\N\n"
            << "bad.tsv:2: nextid 3 is not above the largest ItemID 3";
        QTest::newRow("not UTF-8") << type1 + "item\t1\t1\t\xB0\xA1\ta\t0\t\\N\t\\N\n"
                                   << "bad.tsv:2: not UTF-8";
    }

    void faultsNameFileAndLine()
    {
        QFETCH(QByteArray, tsv);
        QFETCH(QString, expected);
        try {
            (void)TsvCatalogueReader::readText(tsv, QStringLiteral("bad.tsv"));
            QFAIL("no error");
        } catch (const CatalogueError &error) {
            QVERIFY2(error.message().startsWith(expected), qPrintable(error.message()));
        }
    }

    void missingFileIsNamed()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("absent.tsv"));
        try {
            (void)TsvCatalogueReader::readFile(path);
            QFAIL("no error");
        } catch (const CatalogueError &error) {
            QVERIFY2(error.message().startsWith(path + QStringLiteral(": cannot read")),
                     qPrintable(error.message()));
        }
    }
};

QTEST_GUILESS_MAIN(tst_TsvCatalogueReader)
#include "tst_TsvCatalogueReader.moc"
