/*
 * Checks how pinyin readings become syllable recording names (letters, then a tone digit) and how
 * tone rules change an idiom's syllables. Each data row's expected list is written as the
 * space-joined text that names() makes, so one comparison covers the whole list. tones() always
 * runs citationTones first and gives its output to spokenTones, so the spoken rules only ever
 * start from citation tones. fillTones builds a table of readings for each character of the word
 * from a small idiom catalogue, then adds tones in place to syllables that have none and reports
 * the characters it could not match.
 */
#include "core/SpokenSyllables.h"

#include <QTest>

namespace {

// Joins the recording names with single blanks, so an empty list gives an empty string, which the
// "no syllable" row expects.
QString names(const QList<SpokenSyllable> &syllables)
{
    QStringList named;
    for (const SpokenSyllable &syllable : syllables)
        named << syllable.recordingName();
    return named.join(QLatin1Char(' '));
}

} // namespace

class tst_SpokenSyllables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromReading_data()
    {
        QTest::addColumn<QString>("reading");
        // The expected result, as names() writes it.
        QTest::addColumn<QString>("syllables");
        // A tone mark becomes the tone digit: ī gives 1 and ì gives 4.
        QTest::newRow("tone marks") << "yī xīn yī yì"
                                    << "yi1 xin1 yi1 yi4";
        // ü is spelled v and keeps its mark's tone: lǜ gives lv4.
        QTest::newRow("marked ü as v") << "lǜ shuǐ qīng shān"
                                       << "lv4 shui3 qing1 shan1";
        // The mark on the e of üe still sets the tone: lüè gives lve4.
        QTest::newRow("üe as ve") << "lüè nüè"
                                  << "lve4 nve4";
        // A bare ü with no mark takes the neutral digit 5.
        QTest::newRow("ü without a mark, neutral") << "lü"
                                                   << "lv5";
        // After j, x and y the u has no dots and stays u: jué gives jue2 and yǔ gives yu3.
        QTest::newRow("u after j stays u") << "jué xué yǔ"
                                           << "jue2 xue2 yu3";
        QTest::newRow("unmarked is neutral") << "ma ba"
                                             << "ma5 ba5";
        // The final r stays in its syllable and the digit follows it: diǎnr gives dianr3, not two
        // syllables.
        QTest::newRow("erhua is one syllable") << "yī diǎnr màor"
                                               << "yi1 dianr3 maor4";
        // Capital letters are lowered: Ān gives an1.
        QTest::newRow("capitals") << "Ān Lè"
                                  << "an1 le4";
        // The ASCII comma and the middle dot yield no syllable.
        QTest::newRow("comma and middle dot") << "yī bù zuò, èr bù xiū · hǎo"
                                              << "yi1 bu4 zuo4 er4 bu4 xiu1 hao3";
        // Readings already in digits are kept, and u: is spelled v.
        QTest::newRow("tone digits") << "lu:4 xin1 ma5"
                                     << "lv4 xin1 ma5";
        // Combining marks that follow the letter read like precomposed ones: yi with a combining
        // macron gives yi1.
        QTest::newRow("decomposed marks")
            << QStringView(u"yi\u0304 lu\u0308\u0300").toString() << "yi1 lv4";
        // A full-width comma, a lone digit and a hyphen yield nothing, so the list is empty.
        QTest::newRow("no syllable") << "， 3 -"
                                     << "";
    }
    void fromReading()
    {
        QFETCH(QString, reading);
        QFETCH(QString, syllables);
        QCOMPARE(names(SpokenSyllables::fromReading(reading)), syllables);
    }

    // Each row: the idiom, its reading, the tones spoken by default and with citation tones.
    void tones_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("spoken");
        QTest::addColumn<QString>("citation");
        // In spoken tones 一 before xīn (1) becomes yi4 and before yì (4) becomes yi2. The citation
        // tones keep yi1 for every 一.
        QTest::newRow("一 before 1 and 4") << "一心一意"
                                           << "yī xīn yī yì"
                                           << "yi4 xin1 yi2 yi4"
                                           << "yi1 xin1 yi1 yi4";
        // A reading that already prints the changed tones (yì, yí) is brought back to yi1 by
        // citationTones, so both rows give the same results.
        QTest::newRow("source prints the spoken tones") << "一心一意"
                                                        << "yì xīn yí yì"
                                                        << "yi4 xin1 yi2 yi4"
                                                        << "yi1 xin1 yi1 yi4";
        QTest::newRow("一 before 2 and 3, 不 before 3") << "一丝不苟"
                                                        << "yī sī bù gǒu"
                                                        << "yi4 si1 bu4 gou3"
                                                        << "yi1 si1 bu4 gou3";
        // 不 before a fourth tone becomes bu2 each time: bù jiàn gives bu2 jian4.
        QTest::newRow("不 before 4") << "不见不散"
                                     << "bù jiàn bù sàn"
                                     << "bu2 jian4 bu2 san4"
                                     << "bu4 jian4 bu4 san4";
        QTest::newRow("不 before 1 and 2 unchanged") << "不屈不挠"
                                                     << "bù qū bù náo"
                                                     << "bu4 qu1 bu4 nao2"
                                                     << "bu4 qu1 bu4 nao2";
        QTest::newRow("一 last unchanged") << "始终如一"
                                           << "shǐ zhōng rú yī"
                                           << "shi3 zhong1 ru2 yi1"
                                           << "shi3 zhong1 ru2 yi1";
        // After 第, 一 keeps yi1 even before liú.
        QTest::newRow("ordinal 一 after 第") << "第一流"
                                             << "dì yī liú"
                                             << "di4 yi1 liu2"
                                             << "di4 yi1 liu2";
        // Each change looks at the citation tone of the next syllable. 一 before bù (4) becomes yi2
        // and 不 before zuò becomes bu2, while the second 不, before xiū (1), stays bu4.
        QTest::newRow("一 and 不 by the citation tone that follows") << "一不做，二不休"
                                                                     << "yī bù zuò, èr bù xiū"
                                                                     << "yi2 bu2 zuo4 er4 bu4 xiu1"
                                                                     << "yi1 bu4 zuo4 er4 bu4 xiu1";
        // 一 is judged by jǔ's citation tone 3, not by its spoken tone 2 before liǎng, so 一 becomes
        // yi4.
        QTest::newRow("一 before a third tone that changes") << "一举两得"
                                                             << "yī jǔ liǎng dé"
                                                             << "yi4 ju2 liang3 de2"
                                                             << "yi1 ju3 liang3 de2";
        // Four third tones change as two pairs, where the first of each pair becomes 2: qi2 you3
        // ci2 li3.
        QTest::newRow("四 third tones: two pairs") << "岂有此理"
                                                   << "qǐ yǒu cǐ lǐ"
                                                   << "qi2 you3 ci2 li3"
                                                   << "qi3 you3 ci3 li3";
        QTest::newRow("three third tones then another") << "老有所依"
                                                        << "lǎo yǒu suǒ yī"
                                                        << "lao2 you2 suo3 yi1"
                                                        << "lao3 you3 suo3 yi1";
        // In a run of three third tones the first two become 2 and only guǎn stays 3.
        QTest::newRow("run of three: only the last stays") << "展览馆"
                                                           << "zhǎn lǎn guǎn"
                                                           << "zhan2 lan2 guan3"
                                                           << "zhan3 lan3 guan3";
        QTest::newRow("third before neutral unchanged") << "好吧"
                                                        << "hǎo ba"
                                                        << "hao3 ba5"
                                                        << "hao3 ba5";
        QTest::newRow("一 before neutral unchanged") << "一个"
                                                     << "yī ge"
                                                     << "yi1 ge5"
                                                     << "yi1 ge5";
        // Three characters against two syllables: 一 keeps yi1 even though diǎnr is a third tone.
        QTest::newRow("characters and syllables do not line up") << "一点儿"
                                                                 << "yī diǎnr"
                                                                 << "yi1 dianr3"
                                                                 << "yi1 dianr3";
        // A pause (punctuation in the idiom) parts phrases: no change crosses it.
        QTest::newRow("third tone before a pause") << "星星之火，可以燎原"
                                                   << "xīng xīng zhī huǒ, kě yǐ liáo yuán"
                                                   << "xing1 xing1 zhi1 huo3 ke2 yi3 liao2 yuan2"
                                                   << "xing1 xing1 zhi1 huo3 ke3 yi3 liao2 yuan2";
        // 一 just before the comma keeps yi1, and no change crosses the pause into bù.
        QTest::newRow("一 ending a phrase") << "只知其一，不知其二"
                                            << "zhǐ zhī qí yī, bù zhī qí èr"
                                            << "zhi3 zhi1 qi2 yi1 bu4 zhi1 qi2 er4"
                                            << "zhi3 zhi1 qi2 yi1 bu4 zhi1 qi2 er4";
        // 一 at the start, before ér (2), becomes yi4. The full-width comma in the reading gives no
        // syllable.
        QTest::newRow("一 ending a phrase before a full-width comma")
            << "一而再，再而三"
            << "yī ér zài， zài ér sān"
            << "yi4 er2 zai4 zai4 er2 san1"
            << "yi1 er2 zai4 zai4 er2 san1";
        // Each phrase pairs its own third tones: yǒu kǒu and yǒu yǎn both give you2 before a 3.
        QTest::newRow("phrases of four: pairs in each") << "有口无心，有眼无珠"
                                                        << "yǒu kǒu wú xīn, yǒu yǎn wú zhū"
                                                        << "you2 kou3 wu2 xin1 you2 yan3 wu2 zhu1"
                                                        << "you3 kou3 wu2 xin1 you3 yan3 wu2 zhu1";
        // The second yī is 衣, not 一, so only the first changes, to yi4.
        QTest::newRow("一 before 1") << "一衣带水"
                                     << "yī yī dài shuǐ"
                                     << "yi4 yi1 dai4 shui3"
                                     << "yi1 yi1 dai4 shui3";
        // The first 不, before sān, stays bu4. The second, before sì, becomes bu2.
        QTest::newRow("不 before 1 and 4") << "不三不四"
                                           << "bù sān bù sì"
                                           << "bu4 san1 bu2 si4"
                                           << "bu4 san1 bu4 si4";
        QTest::newRow("third pair first") << "五体投地"
                                          << "wǔ tǐ tóu dì"
                                          << "wu2 ti3 tou2 di4"
                                          << "wu3 ti3 tou2 di4";
        QTest::newRow("third tones at the start") << "老马识途"
                                                  << "lǎo mǎ shí tú"
                                                  << "lao2 ma3 shi2 tu2"
                                                  << "lao3 ma3 shi2 tu2";
        // 衣 read yī is not 一 and keeps yi1. The final mǔ has no third tone after it and stays 3.
        QTest::newRow("yi that is not 一") << "衣食父母"
                                           << "yī shí fù mǔ"
                                           << "yi1 shi2 fu4 mu3"
                                           << "yi1 shi2 fu4 mu3";
    }
    void tones()
    {
        QFETCH(QString, word);
        QFETCH(QString, reading);
        QFETCH(QString, spoken);
        QFETCH(QString, citation);
        // The citation tones come first, so the rows whose reading prints changed tones still
        // compare against yi1 and bu4.
        const QList<SpokenSyllable> syllables =
            SpokenSyllables::citationTones(word, SpokenSyllables::fromReading(reading));
        QCOMPARE(names(syllables), citation);
        // The spoken tones are worked out from the citation list, not from the raw reading.
        QCOMPARE(names(SpokenSyllables::spokenTones(word, syllables)), spoken);
    }

    // Toneless pinyin of the user's own idiom takes its tones from other idioms' readings.
    void fillTones_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("pinyin");
        // Syllables whose tone could not be found show the digit 0.
        QTest::addColumn<QString>("filled");
        // The characters left unmatched, in word order, as one string.
        QTest::addColumn<QString>("unknown");
        // 一 gets yi1 from 一往无前, and also from 一心一意 despite its yí. 向 gets xiang4 and 善 gets shan4.
        QTest::newRow("every character known") << "一心向善"
                                               << "yi xin xiang shan"
                                               << "yi1 xin1 xiang4 shan4"
                                               << "";
        // 行 is known as xíng and as háng. The toneless hang picks the reading with the same
        // letters, giving hang2.
        QTest::newRow("the reading with the same letters") << "行善"
                                                           << "hang shan"
                                                           << "hang2 shan4"
                                                           << "";
        // 旷, 神 and 怡 appear in no catalogue idiom, so they keep tone 0 and are reported. 心 still
        // gets xin1.
        QTest::newRow("unknown character named") << "心旷神怡"
                                                 << "xin kuang shen yi"
                                                 << "xin1 kuang0 shen0 yi0"
                                                 << "旷神怡";
        // 善 is known only as shàn, so the letters shen match nothing, and 善 is reported.
        QTest::newRow("known character read otherwise") << "向善"
                                                        << "xiang shen"
                                                        << "xiang4 shen0"
                                                        << "善";
        // Three syllables for two characters: nothing is filled, and every character is reported.
        QTest::newRow("syllables do not line up") << "一心"
                                                  << "yi xin yi"
                                                  << "yi0 xin0 yi0"
                                                  << "一心";
    }
    void fillTones()
    {
        QFETCH(QString, word);
        QFETCH(QString, pinyin);
        QFETCH(QString, filled);
        QFETCH(QString, unknown);
        // What a catalogue knows: 一 printed yí in one reading still counts as yī; 行 has two
        // readings.
        const QList<std::pair<QString, QString>> idioms = {
            {QStringLiteral("一心一意"), QStringLiteral("yī xīn yí yì")},
            {QStringLiteral("心想事成"), QStringLiteral("xīn xiǎng shì chéng")},
            {QStringLiteral("一往无前"), QStringLiteral("yī wǎng wú qián")},
            {QStringLiteral("欣欣向荣"), QStringLiteral("xīn xīn xiàng róng")},
            {QStringLiteral("与人为善"), QStringLiteral("yǔ rén wéi shàn")},
            {QStringLiteral("行云流水"), QStringLiteral("xíng yún liú shuǐ")},
            {QStringLiteral("三思而行"), QStringLiteral("sān sī ér xíng")},
            {QStringLiteral("行行出状元"), QStringLiteral("háng háng chū zhuàng yuán")},
            {QStringLiteral("不一而足，"), QStringLiteral("bù yī ér")}, // does not line up
        };
        QHash<char32_t, QList<SpokenSyllable>> known;
        // Only the characters of the word are looked up, each against the whole catalogue.
        for (const char32_t c : SpokenSyllables::readCharacters(word))
            known.insert(c, SpokenSyllables::readingsOfCharacter(c, idioms));
        QList<SpokenSyllable> syllables = SpokenSyllables::fromToneless(pinyin);
        // fillTones changes the syllables in place and returns the characters it could not match.
        QCOMPARE(SpokenSyllables::fillTones(word, syllables, known), unknown);
        QCOMPARE(names(syllables), filled);
    }

    void mostCommonReadingFirst()
    {
        const QList<std::pair<QString, QString>> idioms = {
            {QStringLiteral("行行出状元"), QStringLiteral("háng háng chū zhuàng yuán")},
            {QStringLiteral("行云流水"), QStringLiteral("xíng yún liú shuǐ")},
            {QStringLiteral("三思而行"), QStringLiteral("sān sī ér xíng")},
            {QStringLiteral("独断专行"), QStringLiteral("dú duàn zhuān xíng")},
        };
        // 行 is read xíng in three idioms and háng only in 行行出状元, which is listed first. The result
        // still starts with xing2, so the order follows use, not catalogue order.
        QCOMPARE(names(SpokenSyllables::readingsOfCharacter(U'行', idioms)), "xing2 hang2");
    }
};

// No application object is created, since these tests need none.
QTEST_APPLESS_MAIN(tst_SpokenSyllables)
#include "tst_SpokenSyllables.moc"
