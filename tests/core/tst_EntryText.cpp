/*
 * Checks how an entry's fields become plain text and how a block of text is split into lines.
 * PlainText emits sections, each under a heading line, and separates them with an empty line and a
 * line holding one blank. The name section is left out when the name is empty, and the category
 * section when the category is empty; the explanation and example sections always appear. Line
 * breaks inside the explanation come out as the chosen break, matching how SplitBlock cuts lines.
 */
#include "core/EntryText.h"

#include <QTest>

// The entry's text, as the viewer copies it after 全选 and as quorvel-lookup prints it.
class TestEntryText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void plainText_data();
    void plainText();
    void splitBlock_data();
    void splitBlock();
};

void TestEntryText::plainText_data()
{
    QTest::addColumn<QStringList>("fields"); // name, pinyin, description, category, example
    QTest::addColumn<QString>("text");

    // Name and pinyin share one line, eight spaces apart, with the pinyin in brackets.
    QTest::newRow("every section")
        << QStringList{u"一心一意"_qs, u"yī xīn yī yì"_qs, u"形容做事专心。"_qs, u"数目类 - 一"_qs,
                       u"他一心一意地工作。"_qs}
        << u"词条\r\n一心一意        [yī xīn yī yì]\r\n\r\n \r\n解释\r\n形容做事专心。\r\n\r\n \r\n"
           "分类\r\n数目类 - 一\r\n\r\n \r\n例句\r\n他一心一意地工作。"_qs;
    QTest::newRow("no name: no 词条, pinyin and all")
        << QStringList{QString(), u"yi"_qs, u"解"_qs, u"类"_qs, u"例"_qs}
        << u"解释\r\n解\r\n\r\n \r\n分类\r\n类\r\n\r\n \r\n例句\r\n例"_qs;
    QTest::newRow("no category, empty explanation and example")
        << QStringList{u"喜出望外"_qs, QString(), QString(), QString(), QString()}
        << u"词条\r\n喜出望外        []\r\n\r\n \r\n解释\r\n\r\n\r\n \r\n例句\r\n"_qs;
    // "\n\r\n" counts as two breaks and gives an empty line, while the final "\n" adds nothing.
    QTest::newRow("explanation of lines, a blank one and a final break")
        << QStringList{u"成语"_qs, u"cy"_qs, u"一\n\r\n二\r三\n"_qs, QString(), u"例"_qs}
        << u"词条\r\n成语        [cy]\r\n\r\n \r\n解释\r\n一\r\n\r\n二\r\n三\r\n\r\n \r\n例句\r\n例"_qs;
}

void TestEntryText::plainText()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, text);
    const EntryText::Fields entry{fields.at(0), fields.at(1), fields.at(2), fields.at(3),
                                  fields.at(4)};
    QCOMPARE(EntryText::PlainText(entry), text);
    // With "\n" as the break, the text equals the default one with every CRLF replaced.
    QCOMPARE(EntryText::PlainText(entry, QStringLiteral("\n")),
             QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void TestEntryText::splitBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Even empty text yields one line.
    QTest::newRow("empty is one empty line") << QString() << QStringList{QString()};
    QTest::newRow("no break") << u"a"_qs << QStringList{u"a"_qs};
    QTest::newRow("every kind of break")
        << u"a\r\nb\rc\nd"_qs << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
    QTest::newRow("final break adds nothing") << u"a\r\n"_qs << QStringList{u"a"_qs};
    QTest::newRow("separator: an empty line and a blank")
        << u"\r\n "_qs << QStringList{QString(), u" "_qs};
    QTest::newRow("LF CR is two breaks")
        << u"a\n\rb"_qs << QStringList{u"a"_qs, QString(), u"b"_qs};
}

void TestEntryText::splitBlock()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(EntryText::SplitBlock(text), lines);
}

QTEST_APPLESS_MAIN(TestEntryText)
#include "tst_EntryText.moc"
