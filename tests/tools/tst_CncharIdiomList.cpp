/*
 * Tests for CncharIdiomList::parse, which takes a script's name and text and returns the idioms of
 * the "a" array in the JSON of its first JSON.parse literal. Each data row pairs a script with the
 * list expected from it.
 */
#include "tools/catalogue/sources/CncharIdiomList.h"

#include <QTest>

using qcat::CncharIdiomList;

// The idiom list read out of the script's string literal: the escapes a minifier writes, taken
// as JavaScript reads them, then the JSON inside. Broken scripts are covered by the import test,
// which also checks the file they name.
class tst_CncharIdiomList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("idioms");
        // The simplest case: no escapes, and the idioms come back in array order.
        QTest::newRow("plain text") << "n.exports=JSON.parse('{\"a\":[\"一心一意\",\"高山流水\"]}')"
                                    << QStringList{"一心一意", "高山流水"};
        QTest::newRow("JavaScript \\u escapes, either case")
            << "JSON.parse('{\"a\":[\"\\u4e00\\u5FC3一意\"]}')" << QStringList{"一心一意"};
        QTest::newRow("JSON \\u escape behind an escaped backslash")
            << "JSON.parse('{\"a\":[\"\\\\u4e00心一意\"]}')" << QStringList{"一心一意"};
        QTest::newRow("character outside the BMP as a surrogate pair")
            << "JSON.parse('{\"a\":[\"\\ud840\\udc00一\"]}')"
            << QStringList{QString::fromUcs4(U"𠀀一")};
        QTest::newRow("\\x escape")
            << "JSON.parse('{\"a\":[\"\\x41\\x42\"]}')" << QStringList{"AB"};
        // \' inside the single-quoted literal is a quote character and does not close the string.
        QTest::newRow("escaped quote does not end the literal")
            << "JSON.parse('{\"a\":[\"\\'一\\'字长蛇阵\"]}')" << QStringList{"'一'字长蛇阵"};
        // JavaScript reads \\\" as \", which JSON then reads as a quote inside the idiom.
        QTest::newRow("escaped JSON quote")
            << "JSON.parse('{\"a\":[\"说\\\\\"好\\\\\"\"]}')" << QStringList{"说\"好\""};
        // A backslash followed by a newline is removed, joining the two halves of the idiom.
        QTest::newRow("line continuation")
            << "JSON.parse('{\"a\":[\"一心\\\n一意\"]}')" << QStringList{"一心一意"};
        // Only the first JSON.parse is read; the second literal is ignored.
        QTest::newRow("the first JSON.parse is the list")
            << "a=JSON.parse('{\"a\":[\"一心一意\"]}'),b=JSON.parse('{\"a\":[\"ā:0\"]}')"
            << QStringList{"一心一意"};
        // Blanks around an idiom are trimmed.
        QTest::newRow("blanks around an idiom")
            << "JSON.parse('{\"a\":[\" 一心一意 \"]}')" << QStringList{"一心一意"};
        QTest::newRow("other keys beside the list")
            << "JSON.parse('{\"v\":1,\"a\":[\"一心一意\"]}')" << QStringList{"一心一意"};
        // An empty array gives an empty list, not an error.
        QTest::newRow("empty list") << "JSON.parse('{\"a\":[]}')" << QStringList{};
    }

    void parse()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, idioms);
        QCOMPARE(CncharIdiomList::parse(QStringLiteral("s.js"), script), idioms);
    }
};

QTEST_GUILESS_MAIN(tst_CncharIdiomList)
#include "tst_CncharIdiomList.moc"
