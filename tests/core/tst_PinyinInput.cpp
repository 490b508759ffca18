// The rules by which typed pinyin is read: normalising, the prefixes where the readings lie,
// and matching stored pinyin syllable by syllable.
#include "core/PinyinInput.h"

#include <QTest>

using PinyinInput::ReadingPrefix;

Q_DECLARE_METATYPE(std::vector<ReadingPrefix>)

class tst_PinyinInput : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalise_data();
    void normalise();
    void syllableTable_data();
    void syllableTable();
    void matches_data();
    void matches();
    void readingPrefixes_data();
    void readingPrefixes();
    void everyMatchLiesInAPrefix();
    void leadingInitialSpreadOverItsSyllables();
};

void tst_PinyinInput::normalise_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("normalised");

    QTest::newRow("plain") << "yi xin"
                           << "yi xin";
    QTest::newRow("no blanks") << "yixin"
                               << "yixin";
    QTest::newRow("case") << "YiXin"
                          << "yixin";
    QTest::newRow("tone marks") << "yī xīn"
                                << "yi xin";
    QTest::newRow("tone numbers break syllables") << "yi1xin1"
                                                  << "yi xin ";
    QTest::newRow("tone number then blank") << "yi1 xin1"
                                            << "yi xin ";
    QTest::newRow("neutral tone 5 and 0") << "ma5ma0"
                                          << "ma ma ";
    QTest::newRow("u umlaut") << "lü jian"
                              << "lv jian";
    QTest::newRow("capital U umlaut with tone") << "LǙ"
                                                << "lv";
    QTest::newRow("u colon") << "lu:jian"
                             << "lvjian";
    QTest::newRow("v") << "lvjbx"
                       << "lvjbx";
    QTest::newRow("apostrophe") << "xi'an"
                                << "xi an";
    QTest::newRow("typographic apostrophe") << u"xi\u2019an"_qs << "xi an";
    QTest::newRow("blanks collapse, leading go") << "  yi   xin"
                                                 << "yi xin";
    QTest::newRow("trailing blank kept") << "yi "
                                         << "yi ";
    QTest::newRow("e circumflex") << "ê"
                                  << "e";
    QTest::newRow("wildcard percent") << "yi%"
                                      << "";
    QTest::newRow("wildcard underscore") << "y_"
                                         << "";
    QTest::newRow("Chinese characters") << "一心"
                                        << "";
    QTest::newRow("digit that is no tone") << "yi7"
                                           << "";
    QTest::newRow("quote") << "yi'"
                           << "yi ";
    QTest::newRow("only breaks") << " ' "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("too long") << QString(PinyinInput::MaxLetters + 1, u'a') << "";
    QTest::newRow("longest") << QString(PinyinInput::MaxLetters, u'a')
                             << QString(PinyinInput::MaxLetters, u'a');
}

void tst_PinyinInput::normalise()
{
    QFETCH(QString, typed);
    QFETCH(QString, normalised);
    QCOMPARE(PinyinInput::normalise(typed), normalised);
}

void tst_PinyinInput::syllableTable_data()
{
    QTest::addColumn<QString>("letters");
    QTest::addColumn<bool>("syllable");
    QTest::addColumn<bool>("begins");
    QTest::addColumn<bool>("initial");

    QTest::newRow("whole syllable") << "xin" << true << true << false;
    QTest::newRow("syllable and initial") << "a" << true << true << true;
    QTest::newRow("consonant") << "x" << false << true << true;
    QTest::newRow("zh") << "zh" << false << true << true;
    QTest::newRow("ch") << "ch" << false << true << true;
    QTest::newRow("sh") << "sh" << false << true << true;
    QTest::newRow("partial") << "zhon" << false << true << false;
    QTest::newRow("u umlaut as v") << "lve" << true << true << false;
    QTest::newRow("i starts nothing") << "i" << false << false << false;
    QTest::newRow("u starts nothing") << "u" << false << false << false;
    QTest::newRow("v starts nothing") << "v" << false << false << false;
    QTest::newRow("no such syllable") << "yx" << false << false << false;
    QTest::newRow("empty") << "" << false << false << false;
}

void tst_PinyinInput::syllableTable()
{
    QFETCH(QString, letters);
    QFETCH(bool, syllable);
    QFETCH(bool, begins);
    QFETCH(bool, initial);
    QCOMPARE(PinyinInput::isSyllable(letters), syllable);
    QCOMPARE(PinyinInput::beginsSyllable(letters), begins);
    QCOMPARE(PinyinInput::isInitial(letters), initial);
}

void tst_PinyinInput::matches_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("found");

    struct Case
    {
        const char *typed;
        const char *stored;
        bool found;
    };
    const Case cases[] = {
        {"yi xin", "yi xin yi yi", true},
        {"yi xin", "yi xing", true},
        {"yixin", "yi xin yi yi", true},
        {"yixinyiyi", "yi xin yi yi", true},
        {"YiXin", "yi xin yi yi", true},
        {"yxyy", "yi xin yi yi", true},
        {"yxy", "yi xin yi yi", true},
        {"szdt", "shou zhu dai tu", true},
        {"shzhdt", "shou zhu dai tu", true},
        {"shouzdt", "shou zhu dai tu", true},
        {"yixinyy", "yi xin yi yi", true},
        {"yi xin y y", "yi xin yi yi", true},
        {"yī xīn", "yi xin yi yi", true},
        {"yi1 xin1", "yi xin yi yi", true},
        {"yi1xin1", "yi xin yi yi", true},
        {"lv jian", "lv jian bu xian", true},
        {"lü jian", "lv jian bu xian", true},
        {"lu:jian", "lv jian bu xian", true},
        {"lvjbx", "lv jian bu xian", true},
        {"xi'an", "xi an shi bian", true},
        {"xian", "xian wei zhi ming", true},
        {"xian", "xi an shi bian", true},
        {"xian", "xi ai nan fei", true},
        {"xian", "xia nan fei", true},
        {"qewx", "qian en wan xie", true},
        {"yxyy", "Yi Xin Yi Yi", true},
        // Never across a syllable.
        {"yx", "yi ba xi", false},
        {"yixin", "yi xi", false},
        {"xi'an", "xian wei zhi ming", false},
        {"xi an", "xin an", false},
        {"y", "ba yi", false},
        {"shzhdt", "shou zhu dai", false},
        // Typed with blanks: a chunk that is a syllable is that syllable.
        {"yi xin", "yi xi nan", false},
        {"xian xian", "xi an xian", false},
        // A break at the end asks for one more syllable.
        {"yi1", "yi", false},
        {"yi1", "yi xin", true},
        // Letters that begin no syllable read as nothing.
        {"yixinyi", "yi xin yi", true},
        {"yixini", "yi xin yi", false},
    };
    for (const Case &c : cases) {
        QTest::addRow("%s / %s", c.typed, c.stored)
            << QString::fromUtf8(c.typed) << QString::fromUtf8(c.stored) << c.found;
    }
}

void tst_PinyinInput::matches()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(bool, found);
    const QByteArray normalised = PinyinInput::normalise(typed).toLatin1();
    QVERIFY(!normalised.isEmpty());
    QCOMPARE(PinyinInput::matches(stored.toStdString(), normalised.toStdString()), found);
}

void tst_PinyinInput::readingPrefixes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::vector<ReadingPrefix>>("prefixes");

    QTest::newRow("one initial") << "y" << std::vector<ReadingPrefix>{{"y", false}};
    QTest::newRow("partial syllable") << "yi" << std::vector<ReadingPrefix>{{"yi", false}};
    QTest::newRow("initials") << "yxyy" << std::vector<ReadingPrefix>{{"y", false}};
    QTest::newRow("two syllables")
        << "yixin" << std::vector<ReadingPrefix>{{"yi xi ", true}, {"yi xin", true}};
    QTest::newRow("as typed with blanks")
        << "yi xin" << std::vector<ReadingPrefix>{{"yi xin", true}};
    QTest::newRow("whole syllables stop at two")
        << "yixinyiyi" << std::vector<ReadingPrefix>{{"yi xi ", true}, {"yi xin ", true}};
    QTest::newRow("syllables then initials")
        << "yixinyy" << std::vector<ReadingPrefix>{{"yi xi ", true}, {"yi xin ", true}};
    QTest::newRow("ambiguous") << "xian"
                               << std::vector<ReadingPrefix>{
                                      {"xi a", true}, {"xia n", true}, {"xian", false}};
    QTest::newRow("apostrophe") << "xi'an" << std::vector<ReadingPrefix>{{"xi an", true}};
    QTest::newRow("z for zh") << "szdt" << std::vector<ReadingPrefix>{{"s", false}};
    QTest::newRow("ü") << "lvjbx" << std::vector<ReadingPrefix>{{"lv j", true}};
    QTest::newRow("tone number") << "yi1" << std::vector<ReadingPrefix>{{"yi ", true}};
    QTest::newRow("initial then syllable") << "yxi" << std::vector<ReadingPrefix>{{"y", false}};
    QTest::newRow("unreadable") << "ivy" << std::vector<ReadingPrefix>{};
    QTest::newRow("long input stays small") << "xianxianxianxianxianxian"
                                            << std::vector<ReadingPrefix>{{"xi a", true},
                                                                          {"xia n", true},
                                                                          {"xian xi ", true},
                                                                          {"xian xia ", true},
                                                                          {"xian xian ", true}};
}

void tst_PinyinInput::readingPrefixes()
{
    QFETCH(QString, typed);
    QFETCH(std::vector<ReadingPrefix>, prefixes);
    std::vector<ReadingPrefix> found = PinyinInput::readingPrefixes(PinyinInput::normalise(typed));
    std::sort(found.begin(), found.end(),
              [](const auto &a, const auto &b) { return a.prefix < b.prefix; });
    QStringList shown;
    for (const ReadingPrefix &p : found)
        shown << u"%1/%2"_qs.arg(p.prefix).arg(p.startsWithSyllable);
    QVERIFY2(found == prefixes, qPrintable(shown.join(u", ")));
}

// The search finds an idiom only inside the prefixes' ranges: whatever matches must lie there.
void tst_PinyinInput::everyMatchLiesInAPrefix()
{
    const QStringList typedTexts = {u"xian"_qs, u"yixinyy"_qs, u"szdt"_qs,     u"shouzdt"_qs,
                                    u"qewx"_qs, u"xi'an"_qs,   u"zhongxin"_qs, u"ax"_qs};
    const QStringList storedTexts = {
        u"xian wei zhi ming"_qs, u"xi an shi bian"_qs,  u"xi ai nan fei"_qs,
        u"xia nan fei"_qs,       u"yi xin yi yi"_qs,    u"yi xi nan yi yi"_qs,
        u"shou zhu dai tu"_qs,   u"qian en wan xie"_qs, u"zhong xin"_qs,
        u"zhu o nan ge xin"_qs,  u"an xin le ye"_qs,    u"ai xi"_qs};
    for (const QString &typed : typedTexts) {
        const QString normalised = PinyinInput::normalise(typed);
        for (const auto leading :
             {PinyinInput::LeadingInitial::AsTyped, PinyinInput::LeadingInitial::EachSyllable}) {
            const std::vector<ReadingPrefix> prefixes =
                PinyinInput::readingPrefixes(normalised, leading);
            for (const QString &stored : storedTexts) {
                if (!PinyinInput::matches(stored.toStdString(), normalised.toStdString()))
                    continue;
                const bool inside =
                    std::any_of(prefixes.begin(), prefixes.end(),
                                [&](const auto &p) { return stored.startsWith(p.prefix); });
                QVERIFY2(inside, qPrintable(typed + u" / "_qs + stored));
            }
        }
    }
}

void tst_PinyinInput::leadingInitialSpreadOverItsSyllables()
{
    std::vector<ReadingPrefix> found = PinyinInput::readingPrefixes(
        PinyinInput::normalise(u"yxyy"_qs), PinyinInput::LeadingInitial::EachSyllable);
    QStringList prefixes;
    for (const ReadingPrefix &p : found)
        prefixes << p.prefix;
    QCOMPARE(prefixes,
             QStringList({"ya x", "yan x", "yang x", "yao x", "ye x", "yi x", "yin x", "ying x",
                          "yo x", "yong x", "you x", "yu x", "yuan x", "yue x", "yun x"}));
    // A whole syllable first is not spread: "yixin" keeps its two prefixes.
    QCOMPARE(PinyinInput::readingPrefixes(PinyinInput::normalise(u"yixin"_qs),
                                          PinyinInput::LeadingInitial::EachSyllable)
                 .size(),
             size_t(2));
}

QTEST_APPLESS_MAIN(tst_PinyinInput)
#include "tst_PinyinInput.moc"
