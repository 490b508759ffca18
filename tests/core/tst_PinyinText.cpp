#include "tools/NumberedPinyin.h"

#include <QTest>

class tst_NumberedPinyin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toToneless_data()
    {
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<QString>("toneless");
        QTest::newRow("plain") << "yi1 xin1 yi1 yi4"
                               << "yi xin yi yi";
        QTest::newRow("u: as v") << "lu:4 se4"
                                 << "lv se";
        QTest::newRow("upper-case u: and proper name") << "Lu:3 Xun4"
                                                       << "lv xun";
        QTest::newRow("ü as v") << "nü3 ren2"
                                << "nv ren";
        QTest::newRow("neutral tone 5 and erhua") << "ba1 zi4 yi1 pie3 r5"
                                                  << "ba zi yi pie r";
        QTest::newRow("toneless syllable kept") << "A ka1"
                                                << "a ka";
        QTest::newRow("comma dropped") << "yi1 bu4 zuo4 , er4 bu4 xiu1"
                                       << "yi bu zuo er bu xiu";
        QTest::newRow("middle dot dropped") << "Ka3 er3 · Ma3 ke4 si1"
                                            << "ka er ma ke si";
        QTest::newRow("other punctuation and digits dropped") << "san1 - 3 ge4 ! hao3"
                                                              << "san ge hao";
        QTest::newRow("extra blanks") << "  ni3\t\thao3  "
                                      << "ni hao";
        QTest::newRow("already toneless") << "yi xin"
                                          << "yi xin";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("punctuation only") << ", ·"
                                          << "";
    }

    void toToneless()
    {
        QFETCH(QString, numbered);
        QFETCH(QString, toneless);
        QCOMPARE(qcat::NumberedPinyin::toToneless(numbered), toneless);
    }
};

QTEST_GUILESS_MAIN(tst_NumberedPinyin)
#include "tst_NumberedPinyin.moc"
