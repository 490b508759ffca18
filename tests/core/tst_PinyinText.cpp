#include "core/PinyinText.h"

#include <QTest>

class tst_PinyinText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toSearchKey_data()
    {
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<QString>("key");
        QTest::newRow("numbered") << "yi1 xin1 yi1 yi4"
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
        QTest::newRow("already a key") << "yi xin"
                                       << "yi xin";
        QTest::newRow("tone marks") << "yī xīn yī yì"
                                    << "yi xin yi yi";
        QTest::newRow("marked ü") << "lǜ shuǐ qīng shān"
                                  << "lv shui qing shan";
        QTest::newRow("marks with a comma") << "yī bù zuò, èr bù xiū"
                                            << "yi bu zuo er bu xiu";
        QTest::newRow("marked ü after l and n") << "lǚ jiàn nǜ"
                                                << "lv jian nv";
        QTest::newRow("apostrophe breaks syllables") << "xi'an"
                                                     << "xi an";
        QTest::newRow("decomposed marks")
            << QString::fromUtf8("yi\xcc\x84 xi\xcc\x84n") << "yi xin";
        QTest::newRow("capital marked vowel") << "Ōu yáng"
                                              << "ou yang";
        QTest::newRow("v typed for ü") << "lv4 jian4"
                                       << "lv jian";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("punctuation only") << ", ·"
                                          << "";
    }

    void toSearchKey()
    {
        QFETCH(QString, pinyin);
        QFETCH(QString, key);
        QCOMPARE(PinyinText::toSearchKey(pinyin), key);
    }

    void toReading_data()
    {
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<QString>("reading");
        QTest::newRow("mark on i") << "yi1 xin1 yi1 yi4"
                                   << "yī xīn yī yì";
        QTest::newRow("a and e first") << "hao3 mei3 gua4 lve4"
                                       << "hǎo měi guà lüè";
        QTest::newRow("v typed for ü") << "lv4 jian4"
                                       << "lǜ jiàn";
        QTest::newRow("o of ou") << "shou3 zhu1 dai4 tu4"
                                 << "shǒu zhū dài tù";
        QTest::newRow("last vowel: iu and ui") << "liu2 shui3"
                                               << "liú shuǐ";
        QTest::newRow("u: and capital") << "Lu:3 nu:3 lu:e4"
                                        << "Lǚ nǚ lüè";
        QTest::newRow("neutral tone") << "ma5 r5"
                                      << "ma r";
        QTest::newRow("comma joins the syllable before") << "yi1 bu4 zuo4 , er4 bu4 xiu1"
                                                         << "yī bù zuò, èr bù xiū";
        QTest::newRow("capital initial vowel") << "Ou1 yang2 E2 mei2"
                                               << "Ōu yáng É méi";
        QTest::newRow("already marked") << "yī xīn"
                                        << "yī xīn";
        QTest::newRow("no vowel: kept unmarked") << "hm5 ng2"
                                                 << "hm ng";
        QTest::newRow("empty") << ""
                               << "";
    }

    void toReading()
    {
        QFETCH(QString, numbered);
        QFETCH(QString, reading);
        QCOMPARE(PinyinText::toReading(numbered), reading);
    }

    void hasTones_data()
    {
        QTest::addColumn<QString>("pinyin");
        QTest::addColumn<bool>("tones");
        QTest::newRow("toneless") << "yi yan wei ding" << false;
        QTest::newRow("ü alone is no tone") << "lü se" << false;
        QTest::newRow("v alone") << "lv se" << false;
        QTest::newRow("marks") << "yī yán wéi dìng" << true;
        QTest::newRow("numbers") << "yi1 yan2" << true;
        QTest::newRow("number after u:") << "lu:4" << true;
        QTest::newRow("tone 5 only") << "ma5" << false;
        QTest::newRow("a lone digit") << "3 ge" << false;
    }

    void hasTones()
    {
        QFETCH(QString, pinyin);
        QFETCH(bool, tones);
        QCOMPARE(PinyinText::hasTones(pinyin), tones);
    }

    void withCitationTones_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("citation");
        QTest::newRow("yi before fourth and first tone") << "一心一意"
                                                         << "yì xīn yí yì"
                                                         << "yī xīn yī yì";
        QTest::newRow("bu before fourth tone") << "不速之客"
                                               << "bú sù zhī kè"
                                               << "bù sù zhī kè";
        QTest::newRow("other characters keep their tones") << "义不容辞"
                                                           << "yì bù róng cí"
                                                           << "yì bù róng cí";
        QTest::newRow("syllable count differs: unchanged") << "一心"
                                                           << "yì xīn yí"
                                                           << "yì xīn yí";
        QTest::newRow("character outside the BMP counts once")
            << QString::fromUcs4(U"𠀀一") << "kāo yì"
            << "kāo yī";
    }

    void withCitationTones()
    {
        QFETCH(QString, word);
        QFETCH(QString, reading);
        QFETCH(QString, citation);
        QCOMPARE(PinyinText::withCitationTones(word, reading), citation);
    }
};

QTEST_GUILESS_MAIN(tst_PinyinText)
#include "tst_PinyinText.moc"
