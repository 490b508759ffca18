/*
 * Checks the punctuation repairs applied to explanation text. Half-width marks next to Chinese
 * characters become full-width, blanks before closing marks are removed, and a closing quote
 * without its opening quote gets one back when the text before it can be shown to be its span.
 * Each data function feeds rows of input and expected output to its slot. Each slot then runs the
 * matching detector on the result, so each repair and its detector must agree.
 */
#include "tools/catalogue/explanations/ExplanationMarks.h"

#include <QSet>
#include <QTest>

namespace ExplanationMarks = qcat::ExplanationMarks;

class TestExplanationMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A mark is widened when it touches a Chinese character, and one beside Latin letters or
    // digits is left as it is. A closing bracket also follows the width of its opening partner, so
    // （idiom) becomes （idiom） although nothing Chinese touches the half-width one. The last row
    // shows the letter ㄧ that parts examples turning into the full-width bar ｜.
    void halfWidthMarksTouchingChineseBecomeFullWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("repaired");
        QTest::newRow("between characters") << "丝;竹?乐(器)声,音"
                                            << "丝；竹？乐（器）声，音";
        QTest::newRow("before a closing quote") << "何乃故也?’"
                                                << "何乃故也？’";
        QTest::newRow("at the end of a line") << "观止矣!\n另有炮制?"
                                              << "观止矣！\n另有炮制？";
        QTest::newRow("two marks in a row") << "相煎何急?!｜同室"
                                            << "相煎何急？！｜同室";
        QTest::newRow("a pair holding Latin") << "1.(横今读héng)谓滥收捐税"
                                              << "1.（横今读héng）谓滥收捐税";
        QTest::newRow("a pair of mixed widths") << "洒脱（多指青年男子)。"
                                                << "洒脱（多指青年男子）。";
        QTest::newRow("a pair of mixed widths in Latin") << "（idiom)"
                                                         << "（idiom）";
        QTest::newRow("a lone bracket") << "语出)《论语》"
                                        << "语出）《论语》";
        QTest::newRow("beside Latin or digits stay") << "见A;B，1943-1944年,x (idiom)"
                                                     << "见A;B，1943-1944年,x (idiom)";
        QTest::newRow("examples parted by ㄧ") << "贴着～的年画 ㄧ姑娘们"
                                               << "贴着～的年画 ｜姑娘们";
    }

    // The two checks after QCOMPARE fail if withFullWidthMarks leaves anything that
    // halfWidthMarksIn or hasMixedBrackets would still flag.
    void halfWidthMarksTouchingChineseBecomeFullWidth()
    {
        QFETCH(QString, text);
        QFETCH(QString, repaired);
        QCOMPARE(ExplanationMarks::withFullWidthMarks(text), repaired);
        QVERIFY(ExplanationMarks::halfWidthMarksIn(repaired).isEmpty());
        QVERIFY(!ExplanationMarks::hasMixedBrackets(repaired));
    }

    void theMarksFoundAreThoseTouchingChinese()
    {
        // halfWidthMarksIn returns the flagged marks concatenated in text order. Here ?, !, ( and
        // ) touch Chinese, but the ; in x;y and the , in 1,2 do not, which gives "?!()".
        QCOMPARE(ExplanationMarks::halfWidthMarksIn(QStringLiteral("何也?’矣!(甲) x;y 1,2")),
                 QStringLiteral("?!()"));
        // A full-width opening bracket closed by a half-width one counts as mixed; a full-width
        // pair next to a separate half-width pair around Latin does not.
        QVERIFY(ExplanationMarks::hasMixedBrackets(QStringLiteral("洒脱（多指)")));
        QVERIFY(!ExplanationMarks::hasMixedBrackets(QStringLiteral("洒脱（多指）(x)")));
    }

    // Plain spaces, runs of them and the ideographic space U+3000 before a closing mark such as 。,
    // ” or ， are all removed, while a blank between two characters is kept.
    void blanksBeforeClosingMarksGo_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("repaired");
        QTest::newRow("before 。") << "心甘情愿 。"
                                   << "心甘情愿。";
        QTest::newRow("several before ”") << "称道  ”"
                                          << "称道”";
        QTest::newRow("an ideographic blank") << QString::fromUtf16(u"愿\u3000，") << "愿，";
        QTest::newRow("a blank between words stays") << "贴着 年画。"
                                                     << "贴着 年画。";
    }

    void blanksBeforeClosingMarksGo()
    {
        QFETCH(QString, text);
        QFETCH(QString, repaired);
        QCOMPARE(ExplanationMarks::withoutBlankBeforeClosingMark(text), repaired);
        // hasBlankBeforeClosingMark must be true exactly when withoutBlankBeforeClosingMark
        // changes the text.
        QCOMPARE(ExplanationMarks::hasBlankBeforeClosingMark(text), text != repaired);
    }

    void openingQuotesOfIdiomsComeBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("repaired");
        // strayLeft is how many closing quotes stay unpaired after the repair. It is counted on
        // the repaired result, so a row where nothing could be proven keeps its stray quote.
        QTest::addColumn<int>("strayLeft");
        QTest::newRow("an idiom with a comma") << "民间因有八仙过海，各显神通”的谚语"
                                               << "民间因有“八仙过海，各显神通”的谚语" << 0;
        // Both 破镜重圆 and its tail 镜重圆 are idioms, and the longer span is the one quoted.
        QTest::newRow("the longest idiom") << "因以破镜重圆”比喻"
                                           << "因以“破镜重圆”比喻" << 0;
        // 破镜重圆 is an idiom, but it starts right after a comma, so it may be only the end of a
        // longer quote and no opening quote is added.
        QTest::newRow("an idiom after a comma may not be the whole quote")
            << "九合诸侯，破镜重圆”的省略"
            << "九合诸侯，破镜重圆”的省略" << 1;
        QTest::newRow("no idiom before it") << "连说期期”。"
                                            << "连说期期”。" << 1;
        QTest::newRow("a quote that is open") << "以“破镜重圆”比喻"
                                              << "以“破镜重圆”比喻" << 0;
        // When a stray ” is followed by a link such as 与, 、 or 即 and then a quoted word, the span
        // is taken to have as many characters as that word. So 暢叫 is quoted because 唱叫 has two
        // characters.
        QTest::newRow("paired with a quoted word: as many characters as it has")
            << "因登”与“灯”同；桃”、“逃”同；暢叫”即“唱叫”"
            << "因“登”与“灯”同；“桃”、“逃”同；“暢叫”即“唱叫”" << 0;
        // 乙丙 has two characters but only 甲 stands before the stray quote after 。, so the span
        // cannot be matched and the quote stays stray.
        QTest::newRow("paired, but fewer characters before it than the word has")
            << "。甲”即“乙丙”"
            << "。甲”即“乙丙”" << 1;
        QTest::newRow("paired by another word: no proof of the span") << "粗俗”的事物，“雅”"
                                                                      << "粗俗”的事物，“雅”" << 1;
        // The opening quote on the line before does not pair with the ” on the next line, so the
        // idiom there is still quoted.
        QTest::newRow("one line at a time") << "有“甲\n破镜重圆”比喻"
                                            << "有“甲\n“破镜重圆”比喻" << 0;
    }

    void openingQuotesOfIdiomsComeBack()
    {
        QFETCH(QString, text);
        QFETCH(QString, repaired);
        QFETCH(int, strayLeft);
        // Idioms is static so the lambda can read it without a capture. It holds the comma idiom
        // together with its tail 各显神通, and 破镜重圆 together with 镜重圆, so the rows show which of
        // several matching spans is chosen.
        static const QSet<QString> Idioms{"八仙过海，各显神通", "各显神通", "破镜重圆", "镜重圆"};
        const auto isIdiom = [](const QString &word) { return Idioms.contains(word); };
        const QString result = ExplanationMarks::withOpeningQuotesOfIdioms(text, isIdiom);
        QCOMPARE(result, repaired);
        QCOMPARE(ExplanationMarks::strayClosingQuotes(result), strayLeft);
    }
};

QTEST_GUILESS_MAIN(TestExplanationMarks)
#include "tst_ExplanationMarks.moc"
