/*
 * Tests for ExplanationGarble, which finds garbled pieces in explanation text and classifies their
 * kinds, and for GarbleMending, which uses an ExplanationCorpus to replace each piece or mark it
 * with □. The first data set lists the kinds found in a text, the second the row-Ba character
 * given for a symbol, and the third the mended text together with how many pieces were marked.
 */
#include "tools/catalogue/explanations/ExplanationCorpus.h"
#include "tools/catalogue/explanations/ExplanationGarble.h"
#include "tools/catalogue/explanations/GarbleMending.h"

#include <QTest>

namespace ExplanationGarble = qcat::ExplanationGarble;
using qcat::ExplanationCorpus;
using qcat::GarbleMending;
using Kind = ExplanationGarble::Kind;

Q_DECLARE_METATYPE(QList<int>)

class TestExplanationGarble : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void garbleIsFoundAsAReaderSeesIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("kinds"); // the kinds found, in order

        // The data column stores kinds as ints, so this lambda turns a list of Kind values into a
        // QList<int>.
        const auto kinds = [](std::initializer_list<Kind> list) {
            QList<int> result;
            for (const Kind kind : list)
                result.append(int(kind));
            return result;
        };
        QTest::newRow("a symbol for 很") << "迅速≤快地" << kinds({Kind::StraySymbol});
        QTest::newRow("the male sign for 横") << "专横暴戾♂行凶暴" << kinds({Kind::StraySymbol});
        QTest::newRow("‖ after a character") << "喻平庸之辈‖轻蔑" << kinds({Kind::StraySymbol});
        QTest::newRow("a stray @") << "今陛下赐刊@字" << kinds({Kind::StraySymbol});
        QTest::newRow("a hex remnant and its mark")
            << "《晋书·周fd4e４》" << kinds({Kind::HexRemnant});
        QTest::newRow("a hex remnant before a character")
            << "吹d03e粑，" << kinds({Kind::HexRemnant});
        // Two separate runs of out-of-step text are reported as two Mojibake pieces.
        QTest::newRow("text out of step")
            << "《史┘恰ふ咆》" << kinds({Kind::Mojibake, Kind::Mojibake});
        QTest::newRow("a full-width letter") << "不可Ｒ病" << kinds({Kind::Mojibake});
        QTest::newRow("a Latin letter inside a word")
            << "则麟凤j龙先为之呈祥" << kinds({Kind::LatinLetter});
        QTest::newRow("a Latin letter before a half-width mark")
            << "不以投j;明珠" << kinds({Kind::LatinLetter});
        // Each question-mark row puts ? where prose would not ask a question: inside a quoted
        // form, at a line start, before a comma, or in a clause with no question word.
        QTest::newRow("? in a named form") << "亦作“孔席不?”。" << kinds({Kind::QuestionMark});
        QTest::newRow("? at the start of a line") << "?黾，古同杯" << kinds({Kind::QuestionMark});
        QTest::newRow("? before a comma") << "一名马?，一名屎菰" << kinds({Kind::QuestionMark});
        QTest::newRow("？ in a clause with no question word")
            << "乃悉持龙？拔" << kinds({Kind::QuestionMark});
        // What prose uses stays unseen.
        QTest::newRow("a question") << "何必改作?’曰" << kinds({});
        QTest::newRow("a question ending a clause with 不") << "可救不?对曰" << kinds({});
        QTest::newRow("a question word in an earlier clause")
            << "‘何子居之高，语言之野也?吾当" << kinds({});
        // Only the stray symbol is reported; the ? later in the text is not.
        QTest::newRow("a question word behind a stray symbol")
            << "祗名热沙∥以故?此非饭" << kinds({Kind::StraySymbol});
        QTest::newRow("a question before a doubled full stop") << "为什么要那样做？。" << kinds({});
        // ○ between Chinese numerals, units after digits, ‖ before a note, circled numbers, □,
        // pinyin, Sanskrit and a Latin word are all left unreported.
        QTest::newRow("a zero between numerals") << "卷七○二引" << kinds({});
        QTest::newRow("a unit after a digit") << "1钧＝30斤，30℃，1×2" << kinds({});
        QTest::newRow("‖ setting a note apart") << "是～。‖也说家常饭" << kinds({});
        QTest::newRow("circled numbers and □") << "①形容。②晋□□《传》" << kinds({});
        QTest::newRow("pinyin and Sanskrit") << "艴fú然；［梵amitbha］；X光" << kinds({});
        QTest::newRow("a Latin word") << "苏联1943年作 cafe！" << kinds({});
    }

    void garbleIsFoundAsAReaderSeesIt()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, kinds);
        QList<int> found;
        for (const ExplanationGarble::Piece &piece : ExplanationGarble::piecesIn(text))
            found.append(int(piece.kind));
        QCOMPARE(found, kinds);
    }

    void strayRowA1SymbolsStandForRowBa_data()
    {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("character");
        QTest::newRow("≤") << "≤"
                           << "很";
        QTest::newRow("♂") << "♂"
                           << "横";
        QTest::newRow("♀") << "♀"
                           << "衡";
        QTest::newRow("∶") << "∶"
                           << "好";
        QTest::newRow("‖") << "‖"
                           << "含";
        QTest::newRow("ˇ") << "ˇ"
                           << "害";
        QTest::newRow("◇ is not one") << "◇"
                                      << "";
        QTest::newRow("□ is not one") << "□"
                                      << "";
        QTest::newRow("。 is not one") << "。"
                                       << "";
    }

    void strayRowA1SymbolsStandForRowBa()
    {
        QFETCH(QString, symbol);
        QFETCH(QString, character);
        // rowBaCharacterOf gives a null QChar for symbols it has no character for.
        const QChar found = ExplanationGarble::rowBaCharacterOf(symbol.at(0));
        // A null result is turned into an empty string so that the three "is not one" rows can
        // compare against "".
        QCOMPARE(found.isNull() ? QString() : QString(found), character);
    }

    void garbleIsMendedOrMarked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mended");
        // marked is the number of pieces the mending could not fill and replaced with □.
        QTest::addColumn<int>("marked");

        // A stray symbol is replaced by its row-Ba character, so nothing is marked.
        QTest::newRow("a stray symbol read by its code") << "迅速≤快地来"
                                                         << "迅速很快地来" << 0;
        // Of the two out-of-step pieces, one is mended into 记·张丞相列 and the other becomes □, so one
        // piece is marked.
        QTest::newRow("text out of step read one byte on")
            << "据《史┘恰ふ咆┫嗔写》载，西汉大臣周昌口吃"
            << "据《史记·张丞相列□》载，西汉大臣周昌口吃" << 1;
        // The corpus passage with the same surrounding text supplies 龟 for the stray j.
        QTest::newRow("a Latin letter mended from another entry")
            << "将致太平，则麟凤j龙先为之呈祥。"
            << "将致太平，则麟凤龟龙先为之呈祥。" << 0;
        // A ? in a clause that holds 不 is taken as a real question and left unchanged.
        QTest::newRow("? in a clause with 不 stays") << "不可以挹?其酒浆。"
                                                     << "不可以挹?其酒浆。" << 0;
        // No passage or idiom fits, so the lost character becomes □.
        QTest::newRow("a lost character nobody has") << "亦作“孔席不?”。"
                                                     << "亦作“孔席不□”。" << 1;
        QTest::newRow("a hex remnant mended from another entry")
            << "语出《晋书·周d03e传》君少年未更事。"
            << "语出《晋书·周顗传》君少年未更事。" << 0;
        // The two passages give 暖 and 温 for the same place, so neither is chosen and a □ is left.
        QTest::newRow("two entries that disagree leave a gap")
            << "每至一处，坐席未?，又急急他往"
            << "每至一处，坐席未□，又急急他往" << 1;
        // Only 膝行蒲伏 fits the text around the ?, so 膝 fills it.
        QTest::newRow("a lost character inside an idiom") << "无以糊其口，?行蒲伏，稽首"
                                                          << "无以糊其口，膝行蒲伏，稽首" << 0;
        // Both 摇头晃脑 and 摇头摆脑 fit, so the gap is marked instead of filled.
        QTest::newRow("two idioms that fit leave a gap") << "见“摇头?脑”。"
                                                         << "见“摇头□脑”。" << 1;
        // Even though 山殽野湋 is the only idiom that fits, the row expects a mark rather than 湋.
        QTest::newRow("a rare character of one idiom alone") << "亦作“山殽野?”。"
                                                             << "亦作“山殽野□”。" << 1;
        QTest::newRow("clean text is left alone") << "不二法门。"
                                                  << "不二法门。" << 0;
    }

    void garbleIsMendedOrMarked()
    {
        QFETCH(QString, text);
        QFETCH(QString, mended);
        QFETCH(int, marked);
        // The other entries of the source, and the pairs of characters it attests.
        ExplanationCorpus corpus;
        for (const char *passage : {"《孔丛子》“天子布德，将致太平，则麟凤龟龙先为之呈祥。”",
                                    "《晋书·周顗传》君少年未更事", "每至一处，坐席未暖，又急急他往",
                                    "每至一处，坐席未温，又急急他往"})
            corpus.addPassage(QString::fromUtf8(passage));
        for (const char *idiom :
             {"膝行蒲伏", "卑躬屈膝", "促膝谈心", "摇头晃脑", "摇头摆脑", "山殽野湋"})
            corpus.addWord(QString::fromUtf8(idiom));
        // The same passage is passed to countPairs twice; the out-of-step row expects its 记·张丞相列
        // to come from these pairs.
        for (int twice = 0; twice < 2; ++twice)
            corpus.countPairs(QStringLiteral("《史记·张丞相列传》载；《史记》"));
        GarbleMending::Report report;
        // mended returns the new text and fills the report with the pieces it marked.
        QCOMPARE(GarbleMending(corpus).mended(text, report), mended);
        QCOMPARE(report.marked.size(), marked);
    }
};

QTEST_GUILESS_MAIN(TestExplanationGarble)
#include "tst_ExplanationGarble.moc"
