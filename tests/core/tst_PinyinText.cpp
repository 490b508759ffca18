/*
 * Table-driven Qt tests for PinyinText's conversions between numbered pinyin, tone-marked pinyin,
 * loosely typed pinyin and the lower-case search key. Each *_data slot fills named rows of inputs
 * and expected outputs. QTest then runs the slot of the same name once per row, fetching the
 * columns and comparing the call's result. Two checks tie functions together: readTyped requires
 * toSearchKey to turn a reading it returns back into its own key, and shownReading requires
 * readsKey to agree with shownReading, so each pair must change together. The rows share no state.
 */
#include "core/PinyinText.h"

#include <QTest>

class tst_PinyinText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows fix how a key is formed. Tone numbers and marks are removed, ü and u: both become
    // v, and letters are lowered. Blank runs collapse to single spaces. Any token that is not a
    // syllable, such as a comma, a middle dot or a bare digit, disappears along with its spaces.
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
        // Tone 5 is stripped like the other numbers, and the lone r of erhua stays a syllable of
        // its own.
        QTest::newRow("neutral tone 5 and erhua") << "ba1 zi4 yi1 pie3 r5"
                                                  << "ba zi yi pie r";
        // A syllable with no tone number is kept and only lowered.
        QTest::newRow("toneless syllable kept") << "A ka1"
                                                << "a ka";
        QTest::newRow("comma dropped") << "yi1 bu4 zuo4 , er4 bu4 xiu1"
                                       << "yi bu zuo er bu xiu";
        QTest::newRow("middle dot dropped") << "Ka3 er3 · Ma3 ke4 si1"
                                            << "ka er ma ke si";
        // Both the dash and the bare 3 vanish, so a digit counts only as a tone number when it is
        // attached to letters.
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
        // The apostrophe works as a syllable break and becomes a space, so xi'an gives two
        // syllables, not one.
        QTest::newRow("apostrophe breaks syllables") << "xi'an"
                                                     << "xi an";
        // Built from raw bytes so the mark stays a separate code point after its vowel; the
        // expected key is the same as for the precomposed marks row above.
        QTest::newRow("decomposed marks")
            << QString::fromUtf8("yi\xcc\x84 xi\xcc\x84n") << "yi xin";
        QTest::newRow("capital marked vowel") << "Ōu yáng"
                                              << "ou yang";
        // A v typed in the input is left as v.
        QTest::newRow("v typed for ü") << "lv4 jian4"
                                       << "lv jian";
        // Empty input and input of punctuation alone both give an empty key, with no stray space
        // left behind.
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

    // The rows fix where the mark goes. It sits on a or e when either is present, and on the o of
    // ou. Otherwise it sits on the last vowel, as in liu2 becoming liú and shui3 becoming shuǐ.
    // Both v and u: turn into ü, and tone 5 leaves the syllable bare.
    void toReading_data()
    {
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<QString>("reading");
        QTest::newRow("mark on i") << "yi1 xin1 yi1 yi4"
                                   << "yī xīn yī yì";
        // lve4 shows two rules at once: v becomes ü and the mark still lands on the e, giving lüè.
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
        // A spaced comma token is attached to the syllable before it, so " , " in the input
        // becomes ", " in the reading.
        QTest::newRow("comma joins the syllable before") << "yi1 bu4 zuo4 , er4 bu4 xiu1"
                                                         << "yī bù zuò, èr bù xiū";
        // A capital vowel takes the marked capital form and keeps its case, as Ou1 becomes Ōu.
        QTest::newRow("capital initial vowel") << "Ou1 yang2 E2 mei2"
                                               << "Ōu yáng É méi";
        QTest::newRow("already marked") << "yī xīn"
                                        << "yī xīn";
        // Syllables with no vowel to carry a mark keep their letters and lose only the number.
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

    // Typed as a user types it for an idiom of their own: the key the search finds and the
    // reading the entry shows; nothing for what is not pinyin.
    void readTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("reading");
        // Each row is named by its typed text and expects a value. The reading column is empty for
        // rows typed without tones.
        const auto row = [](const char *typed, const char *key, const char *reading) {
            QTest::newRow(typed) << QString::fromUtf8(typed) << true << QString::fromUtf8(key)
                                 << QString::fromUtf8(reading);
        };
        // Syllables typed as one run are split, so a typed idiom needs no spaces.
        row("yan2chu1bi4xing2", "yan chu bi xing", "yán chū bì xíng");
        row("yi1yan2 wei2 ding4", "yi yan wei ding", "yī yán wéi dìng");
        // The apostrophe stays between the two marked syllables in the reading, but it becomes a
        // space in the key.
        row("xi1'an1", "xi an", "xī'ān");
        row("yi1 xin1 yi1 yi4", "yi xin yi yi", "yī xīn yī yì");
        row("yī xīn yī yì", "yi xin yi yi", "yī xīn yī yì");
        row("yīxīnyīyì", "yi xin yi yi", "yī xīn yī yì");
        row("lv4shui3qing1shan1", "lv shui qing shan", "lǜ shuǐ qīng shān");
        row("lu:4 nu:3", "lv nv", "lǜ nǚ");
        row("lue4", "lve", "lüè");
        // Full-width letters and digits are read like their ASCII forms.
        row("ｙｉ１ｘｉｎ１", "yi xin", "yī xīn");
        // A curly quote is taken as the apostrophe and shown as the straight one.
        row("xi1‘an1", "xi an", "xī'ān");
        row("yi1 bu4 zuo4, er4 bu4 xiu1", "yi bu zuo er bu xiu", "yī bù zuò, èr bù xiū");
        // A neutral tone typed as 5 leaves its syllable unmarked in the reading.
        row("ma1ma5", "ma ma", "mā ma");
        // Without tones: the key only; the letters split as pinyin spells them.
        row("Yi Xin Yi Yi", "yi xin yi yi", "");
        row("yanchubixing", "yan chu bi xing", "");
        row("xian", "xian", "");
        // Where letters could split more than one way, the expected key fixes the choice: fangan
        // is read as fan gan and ganran as gan ran, never as fang an or gan ran with a vowel-led
        // syllable.
        row("fangan", "fan gan", "");
        row("ganran", "gan ran", "");
        // Erhua, also typed after the tone number.
        row("yi1dian3r", "yi dianr", "yī diǎnr");
        row("huar1", "huar", "huār");
        // Refused rows expect no value at all; their key and reading columns stay empty and are
        // never compared.
        const auto refused = [](const char *typed) {
            QTest::newRow(typed) << QString::fromUtf8(typed) << false << QString() << QString();
        };
        refused("");
        refused(" ' ");
        // Consonants alone, a tone number above 5, Chinese characters and a stray symbol each
        // refuse the whole input.
        refused("yxyy");
        // The rows require dongan to be refused, even though dong followed by an would spell it,
        // so a vowel-led syllable is not split off inside a run of letters.
        refused("dongan");
        refused("yi7");
        refused("一心");
        refused("yi%");
        // Two ways to split each "ning" ("ning", "ni ng"), none of them reaching the end.
        const QByteArray manyWays = QByteArray("ning").repeated(400) + "x";
        QTest::newRow("many ways, none to the end")
            << QString::fromLatin1(manyWays) << false << QString() << QString();
    }

    void readTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, readable);
        QFETCH(QString, key);
        QFETCH(QString, reading);
        const std::optional<PinyinText::Typed> read = PinyinText::readTyped(typed);
        QCOMPARE(read.has_value(), readable);
        // A refused input has nothing further to compare.
        if (!read)
            return;
        QCOMPARE(read->key, key);
        QCOMPARE(read->reading, reading);
        // The reading shown is accepted as the reading of that key.
        if (!reading.isEmpty())
            QCOMPARE(PinyinText::toSearchKey(reading), key);
    }

    // A tone counts only as a mark or as a digit joined to a syllable. The rows show that ü or v
    // alone, tone 5, and a digit standing as its own token do not count.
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

    // The entry shows the tone-marked reading only while it still reads the search key.
    void shownReading_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("reads the key") << "zhāo lìng mù gǎi"
                                       << "zhao ling mu gai"
                                       << "zhāo lìng mù gǎi";
        QTest::newRow("case and commas aside") << "Yī bù zuò, èr bù xiū"
                                               << "yi bu zuo er bu xiu"
                                               << "Yī bù zuò, èr bù xiū";
        QTest::newRow("ü against v") << "lǜ shuǐ"
                                     << "lv shui"
                                     << "lǜ shuǐ";
        // The reading spells chao while the key says zhao, so the key is shown instead of the
        // out-of-date reading.
        QTest::newRow("stale: the key was changed") << "cháo lìng mù gǎi"
                                                    << "zhao ling mu gai"
                                                    << "zhao ling mu gai";
        // With no reading at all, the key is shown.
        QTest::newRow("no reading") << ""
                                    << "yi xin yi yi"
                                    << "yi xin yi yi";
    }

    void shownReading()
    {
        QFETCH(QString, reading);
        QFETCH(QString, key);
        QFETCH(QString, shown);
        QCOMPARE(PinyinText::shownReading(reading, key), shown);
        // readsKey must be true exactly when shownReading chose the reading, and never for an
        // empty reading.
        QCOMPARE(PinyinText::readsKey(reading, key), shown == reading && !reading.isEmpty());
    }

    // The rows expect a syllable that lines up with 一 or 不 in the word to get back its dictionary
    // tone, yī or bù. Syllables for other characters keep whatever tone they had.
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
        // When the count of characters differs from the count of syllables, the reading is
        // returned untouched.
        QTest::newRow("syllable count differs: unchanged") << "一心"
                                                           << "yì xīn yí"
                                                           << "yì xīn yí";
        // The first character takes two UTF-16 units but counts as one character, so 一 still lines
        // up with the second syllable.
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

// Creates a QCoreApplication to run the tests, so no windowing system is needed.
QTEST_GUILESS_MAIN(tst_PinyinText)
#include "tst_PinyinText.moc"
