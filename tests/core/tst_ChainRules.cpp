/*
 * Tests the idiom-chaining rules and the game built on them. ChainRules finds an idiom's first and
 * last character and syllable and classifies how one idiom follows another; GroupCandidates orders
 * the followers by that link; ChainGame judges the user's moves and picks the program's answers;
 * ChainSettings keeps the score and the rule in the config file. All tests share a small set of
 * idioms made by idiom(), and each QFETCH slot takes its rows from the _data slot of the same
 * name.
 */
#include "core/ChainGame.h"
#include "core/ChainRules.h"
#include "core/ChainSettings.h"
#include "core/CmnAppConfig.h"
#include "core/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Registered so that the QTest columns and QFETCH can carry these types.
Q_DECLARE_METATYPE(ChainIdiom)
Q_DECLARE_METATYPE(ChainLink)

namespace {

// Fields are id, name, key (toneless syllables separated by spaces) and the toned reading; an
// empty reading is the case of an idiom that has none.
ChainIdiom idiom(int id, const QString &name, const QString &key, const QString &reading = {})
{
    return {id, name, key, reading};
}

// A small world of idioms to chain: 一心一意 ends in 意 (yì).
const ChainIdiom YiXin = idiom(1, QStringLiteral("一心一意"), QStringLiteral("yi xin yi yi"),
                               QStringLiteral("yī xīn yī yì"));
// Starts with 意 itself, so it follows 一心一意 by character.
const ChainIdiom YiQi = idiom(2, QStringLiteral("意气风发"), QStringLiteral("yi qi feng fa"),
                              QStringLiteral("yì qì fēng fā"));
// 亦 is read yì: the same syllable and tone as 意, but another character.
const ChainIdiom YiBu = idiom(3, QStringLiteral("亦步亦趋"), QStringLiteral("yi bu yi qu"),
                              QStringLiteral("yì bù yì qū"));
// 以 is read yǐ: the same syllable as 意 in another tone; five characters, so the last character is
// not always the fourth.
const ChainIdiom YiQian =
    idiom(4, QStringLiteral("以前车为鉴"), QStringLiteral("yi qian che wei jian"),
          QStringLiteral("yǐ qián chē wéi jiàn"));
// Starts with 发, the last character of 意气风发, and ends in 强, with which 强词夺理 starts.
const ChainIdiom FaFen = idiom(5, QStringLiteral("发愤图强"), QStringLiteral("fa fen tu qiang"),
                               QStringLiteral("fā fèn tú qiáng"));
// 强 is read qiǎng here but qiáng in 发愤图强, for the test that a character link holds across
// readings.
const ChainIdiom QiangCi = idiom(6, QStringLiteral("强词夺理"), QStringLiteral("qiang ci duo li"),
                                 QStringLiteral("qiǎng cí duó lǐ"));

// The followers of previous in world, in GroupCandidates' order and with their links, as the
// game's callback is given them.
QList<ChainCandidate> followersIn(const QList<ChainIdiom> &world, const ChainIdiom &previous)
{
    return GroupCandidates(previous, world);
}

} // namespace

class TestChainRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the expected first and last character and the first and last syllable as
    // SyllableText writes them; an empty column means no character.
    void ends_data()
    {
        QTest::addColumn<ChainIdiom>("idiom");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("firstSyllable");
        QTest::addColumn<QString>("lastSyllable");

        QTest::newRow("four characters") << YiXin << "一"
                                         << "意"
                                         << "yī"
                                         << "yì";
        // The reading of 一 as spoken (yí before a fourth tone) counts in its citation tone.
        QTest::newRow("spoken tone of 一")
            << idiom(7, QStringLiteral("一意孤行"), QStringLiteral("yi yi gu xing"),
                     QStringLiteral("yí yì gū xíng"))
            << "一"
            << "行"
            << "yī"
            << "xíng";
        // The full-width comma is passed over in the name and the comma in the reading, so the
        // last character is 休 and the last syllable xiū.
        QTest::newRow("punctuation passed over")
            << idiom(8, QStringLiteral("一不做，二不休"), QStringLiteral("yi bu zuo er bu xiu"),
                     QStringLiteral("yī bù zuò, èr bù xiū"))
            << "一"
            << "休"
            << "yī"
            << "xiū";
        // The key writes ü as v, while the syllable text keeps ü with its tone mark, lǜ.
        QTest::newRow("ü written v")
            << idiom(9, QStringLiteral("绿水青山"), QStringLiteral("lv shui qing shan"),
                     QStringLiteral("lǜ shuǐ qīng shān"))
            << "绿"
            << "山"
            << "lǜ"
            << "shān";
        // Without a reading the syllables come from the key alone and carry no tone.
        QTest::newRow("no reading: no tones")
            << idiom(10, QStringLiteral("一心一意"), QStringLiteral("yi xin yi yi")) << "一"
            << "意"
            << "yi"
            << "yi";
        // A reading that no longer reads the key was changed by another tool: it tells nothing.
        QTest::newRow("stale reading")
            << idiom(11, QStringLiteral("一心一意"), QStringLiteral("yi xin yi yi"),
                     QStringLiteral("yī xīn yī yàng"))
            << "一"
            << "意"
            << "yi"
            << "yi";
        // An empty name yields no characters and empty syllables rather than an error.
        QTest::newRow("empty name") << idiom(12, QString(), QString()) << ""
                                    << ""
                                    << ""
                                    << "";
    }

    void ends()
    {
        QFETCH(ChainIdiom, idiom);
        const char32_t first = ChainRules::FirstCharacter(idiom.name);
        const char32_t last = ChainRules::LastCharacter(idiom.name);
        // FirstCharacter and LastCharacter return zero when there is no character; zero becomes an
        // empty string here to match the empty columns.
        QTEST(first ? QString::fromUcs4(&first, 1) : QString(), "first");
        QTEST(last ? QString::fromUcs4(&last, 1) : QString(), "last");
        // The syllables come from the whole idiom, because the key and the reading together decide
        // them.
        QTEST(ChainRules::SyllableText(ChainRules::FirstSyllable(idiom)), "firstSyllable");
        QTEST(ChainRules::SyllableText(ChainRules::LastSyllable(idiom)), "lastSyllable");
    }

    void link_data()
    {
        QTest::addColumn<ChainIdiom>("previous");
        QTest::addColumn<ChainIdiom>("next");
        QTest::addColumn<ChainLink>("link");

        // Character when next starts with previous's last character; otherwise SameTone or
        // OtherTone by comparing next's first syllable with previous's last; ToneUnknown when a
        // reading is missing on either side; None when the syllables differ.
        QTest::newRow("same character") << YiXin << YiQi << ChainLink::Character;
        QTest::newRow("same syllable and tone") << YiXin << YiBu << ChainLink::SameTone;
        QTest::newRow("same syllable, other tone") << YiXin << YiQian << ChainLink::OtherTone;
        QTest::newRow("other syllable") << YiXin << FaFen << ChainLink::None;
        QTest::newRow("the idiom itself") << YiXin << YiXin << ChainLink::None;
        // 强 read qiáng and qiǎng: the character links whatever the reading.
        QTest::newRow("character of another reading") << FaFen << QiangCi << ChainLink::Character;
        // 亿 shares the syllable yi with 意 but has no reading, so nothing can be said about the
        // tone.
        QTest::newRow("next without reading")
            << YiXin << idiom(20, QStringLiteral("亿万斯年"), QStringLiteral("yi wan si nian"))
            << ChainLink::ToneUnknown;
        QTest::newRow("previous without reading")
            << idiom(21, QStringLiteral("一心一意"), QStringLiteral("yi xin yi yi")) << YiBu
            << ChainLink::ToneUnknown;
        // 卡拉OK ends in K and k歌之王 starts with k; ASCII letters are compared without regard to
        // case, giving a Character link.
        QTest::newRow("ASCII letters without regard to case")
            << idiom(22, QStringLiteral("卡拉OK"), QStringLiteral("ka la ou kei"))
            << idiom(23, QStringLiteral("k歌之王"), QStringLiteral("kei ge zhi wang"))
            << ChainLink::Character;
        // 音 yīn begins with the letters yi, but its syllable is yin; a prefix of a syllable does
        // not count.
        QTest::newRow("syllable must be whole")
            << YiXin
            << idiom(24, QStringLiteral("音容笑貌"), QStringLiteral("yin rong xiao mao"),
                     QStringLiteral("yīn róng xiào mào"))
            << ChainLink::None;
    }

    void link()
    {
        QFETCH(ChainIdiom, previous);
        QFETCH(ChainIdiom, next);
        QTEST(ChainRules::Link(previous, next), "link");
    }

    void accepts()
    {
        using R = ChainFollowRule;
        using L = ChainLink;
        // Under Character only a character link counts; SameSound takes the same syllable and tone
        // but neither another tone nor an unknown one; AnyTone takes any syllable match, unknown
        // tone included; a None link is refused.
        const struct
        {
            R rule;
            L link;
            bool accepted;
        } cases[] = {
            {R::Character, L::Character, true},  {R::Character, L::SameTone, false},
            {R::Character, L::OtherTone, false}, {R::SameSound, L::SameTone, true},
            {R::SameSound, L::OtherTone, false}, {R::SameSound, L::ToneUnknown, false},
            {R::AnyTone, L::OtherTone, true},    {R::AnyTone, L::ToneUnknown, true},
            {R::AnyTone, L::None, false},
        };
        for (const auto &c : cases)
            QCOMPARE(ChainRules::Accepts(c.rule, c.link), c.accepted);
    }

    // Groups in the order 接字, 同音, 近音, 同音节; each keeps the order the idioms came in; an
    // idiom comes once, the idiom itself never.
    void groups()
    {
        // Has no reading, so it lands in the ToneUnknown group, last.
        const ChainIdiom unread =
            idiom(30, QStringLiteral("亿万斯年"), QStringLiteral("yi wan si nian"));
        // Starts with 意 like 意气风发 and comes after it in found, so it is second in the character
        // group.
        const ChainIdiom yiGuo =
            idiom(31, QStringLiteral("意过其实"), QStringLiteral("yi guo qi shi"),
                  QStringLiteral("yì guò qí shí"));
        // found also holds 一心一意 itself, 意气风发 twice and 发愤图强, which does not link; all of these
        // extras are dropped, and only the first 意气风发 is kept.
        const QList<ChainIdiom> found = {unread, YiQian, YiBu, YiQi, FaFen, YiXin, yiGuo, YiQi};
        const QList<ChainCandidate> candidates = GroupCandidates(YiXin, found);
        QStringList names;
        QList<ChainLink> links;
        for (const ChainCandidate &c : candidates) {
            names << c.idiom.name;
            links << c.link;
        }
        // Character group 意气风发 and 意过其实 in input order, then 亦步亦趋 (same tone), 以前车为鉴 (other tone)
        // and 亿万斯年 (tone unknown).
        QCOMPARE(names, QStringList({QStringLiteral("意气风发"), QStringLiteral("意过其实"),
                                     QStringLiteral("亦步亦趋"), QStringLiteral("以前车为鉴"),
                                     QStringLiteral("亿万斯年")}));
        QCOMPARE(links,
                 QList<ChainLink>({ChainLink::Character, ChainLink::Character, ChainLink::SameTone,
                                   ChainLink::OtherTone, ChainLink::ToneUnknown}));
    }

    void groupDescriptions()
    {
        // The character heading quotes the last character; the same-tone heading gives the toned
        // syllable; the other-tone heading gives it toneless, with a note that the tone differs.
        QCOMPARE(ChainRules::GroupDescription(ChainLink::Character, YiXin),
                 QStringLiteral("以“意”开头"));
        QCOMPARE(ChainRules::GroupDescription(ChainLink::SameTone, YiXin),
                 QStringLiteral("首字读 yì"));
        QCOMPARE(ChainRules::GroupDescription(ChainLink::OtherTone, YiXin),
                 QStringLiteral("首字读 yi，声调不同"));
    }

    // The user's moves: each rule of the game, and the rule that failed.
    void userMoves()
    {
        // Under the Character rule: an empty lookup is not an idiom, any idiom opens the chain,
        // 亦步亦趋 does not start with 意, 一心一意 is already used, and 意气风发 follows.
        ChainGame game(ChainFollowRule::Character);
        QCOMPARE(game.PlayUser(std::nullopt), ChainGame::Verdict::NotAnIdiom);
        QCOMPARE(game.PlayUser(YiXin), ChainGame::Verdict::Accepted); // any idiom opens
        QCOMPARE(game.PlayUser(YiBu), ChainGame::Verdict::DoesNotFollow);
        QCOMPARE(game.PlayUser(YiXin), ChainGame::Verdict::AlreadyUsed);
        QCOMPARE(game.PlayUser(YiQi), ChainGame::Verdict::Accepted);
        QCOMPARE(game.Chain(), QList<ChainIdiom>({YiXin, YiQi}));

        // Start clears the chain and the used idioms and sets the new game's rule.
        game.Start(ChainFollowRule::SameSound);
        QVERIFY(game.Chain().isEmpty());
        QCOMPARE(game.PlayUser(YiXin), ChainGame::Verdict::Accepted); // used only in the last game
        // 以 yǐ against 意 yì is another tone, which SameSound refuses; 亦 yì on the next line is
        // accepted.
        QCOMPARE(game.PlayUser(YiQian), ChainGame::Verdict::DoesNotFollow); // another tone
        QCOMPARE(game.PlayUser(YiBu), ChainGame::Verdict::Accepted);

        game.Start(ChainFollowRule::AnyTone);
        QCOMPARE(game.PlayUser(YiXin), ChainGame::Verdict::Accepted);
        QCOMPARE(game.PlayUser(YiQian), ChainGame::Verdict::Accepted);
        // After End, every move is Over, whatever it would link to.
        game.End();
        QCOMPARE(game.PlayUser(FaFen), ChainGame::Verdict::Over);
    }

    // The program answers with an unused idiom that leaves the user a way on; when all it
    // has would leave the user none, it still answers; with nothing left, the user wins.
    void programAnswers()
    {
        const ChainIdiom faYang =
            idiom(40, QStringLiteral("发扬光大"), QStringLiteral("fa yang guang da"),
                  QStringLiteral("fā yáng guāng dà"));
        const ChainIdiom daQian =
            idiom(41, QStringLiteral("大千世界"), QStringLiteral("da qian shi jie"),
                  QStringLiteral("dà qiān shì jiè"));
        // After 意气风发 (ends in 发): 发愤图强 leads on to 强词夺理, 发扬光大 to 大千世界;
        // nothing follows 强词夺理 or 大千世界.
        const QList<ChainIdiom> world = {YiXin, YiQi, FaFen, QiangCi, faYang, daQian};
        const auto followersOf = [&](const ChainIdiom &i) { return followersIn(world, i); };

        // The seed varies the program's choice, but for every seed the answer is one of the two
        // followers of 发, and it is marked used.
        for (quint32 seed = 0; seed < 20; ++seed) {
            ChainGame game(ChainFollowRule::Character, seed);
            QCOMPARE(game.PlayUser(YiQi), ChainGame::Verdict::Accepted);
            const std::optional<ChainIdiom> answer =
                game.PlayProgram(followersOf(YiQi), followersOf);
            QVERIFY(answer);
            QVERIFY(*answer == FaFen || *answer == faYang);
            QVERIFY(game.IsUsed(*answer));
        }

        // 发扬光大 used: only 发愤图强 is left, and the user may answer 强词夺理.
        ChainGame game(ChainFollowRule::Character, 7);
        QCOMPARE(game.PlayUser(faYang), ChainGame::Verdict::Accepted);
        // 大千世界 is the only follower of 大, and the program plays it even though nothing follows it:
        // an answer that leaves the user stuck beats none.
        QCOMPARE(game.PlayProgram(followersOf(faYang), followersOf), std::optional(daQian));
        // Nothing follows 大千世界: the user has no way on (the window then ends the game).
        QVERIFY(game.Usable(followersOf(daQian)).isEmpty());

        ChainGame dead(ChainFollowRule::Character, 7);
        QCOMPARE(dead.PlayUser(QiangCi), ChainGame::Verdict::Accepted);
        // Nothing follows 强 in this world, so the program has no answer, returns nullopt, and the
        // game is over with the user the winner.
        QCOMPARE(dead.PlayProgram(followersOf(QiangCi), followersOf), std::nullopt);
        QVERIFY(dead.IsOver());
    }

    // The program prefers an answer after which the user has a way on, even when the first
    // it finds would leave the user stuck.
    void programPrefersAWayOn()
    {
        // No readings here: the character rule needs none.
        const ChainIdiom faYang =
            idiom(40, QStringLiteral("发扬光大"), QStringLiteral("fa yang guang da"));
        const ChainIdiom daQian =
            idiom(41, QStringLiteral("大千世界"), QStringLiteral("da qian shi jie"));
        // After 意气风发 both 发愤图强 and 发扬光大 follow, but only 发扬光大 leads on, to 大千世界, so every seed
        // must pick it.
        const QList<ChainIdiom> world = {YiQi, FaFen, faYang, daQian}; // nothing after 发愤图强
        const auto followersOf = [&](const ChainIdiom &i) { return followersIn(world, i); };
        for (quint32 seed = 0; seed < 20; ++seed) {
            ChainGame game(ChainFollowRule::Character, seed);
            QCOMPARE(game.PlayUser(YiQi), ChainGame::Verdict::Accepted);
            QCOMPARE(game.PlayProgram(followersOf(YiQi), followersOf), std::optional(faYang));
        }
    }

    // Used idioms are no hint, and the rule decides what counts.
    void usable()
    {
        ChainGame game(ChainFollowRule::SameSound);
        QCOMPARE(game.PlayUser(YiXin), ChainGame::Verdict::Accepted);
        const QList<ChainIdiom> world = {YiQi, YiBu, YiQian};
        QList<ChainIdiom> names;
        // Usable keeps the candidates that are unused and that the game's rule accepts, in their
        // order; 以前车为鉴 is OtherTone, which SameSound refuses.
        for (const ChainCandidate &c : game.Usable(GroupCandidates(YiXin, world)))
            names << c.idiom;
        QCOMPARE(names, QList<ChainIdiom>({YiQi, YiBu}));
    }

    // The score and the rule in vestri.ini, in a section of their own; other lines stay.
    void settings()
    {
        QTemporaryDir dir;
        // The file is first written by hand with CRLF lines and a SYSTEM section, to check that
        // saving the chain settings leaves those lines alone.
        const QString file = TAppConfig::FileName(dir.path());
        {
            QFile ini(file);
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write("[SYSTEM]\r\nDatabasePassword=secret\r\nHistory=a;b\r\n");
        }
        ChainSettings settings;
        // With no CHAIN section the defaults hold: a longest chain of 0 and the Character rule.
        settings.LoadFromFile(dir.path());
        QCOMPARE(settings.LongestChain, 0);
        QCOMPARE(settings.FollowBy, ChainFollowRule::Character);

        settings.LongestChain = 12;
        settings.FollowBy = ChainFollowRule::AnyTone;
        settings.SaveLongestChain(dir.path());
        settings.SaveFollowBy(dir.path());
        ChainSettings read;
        read.LoadFromFile(dir.path());
        QCOMPARE(read.LongestChain, 12);
        QCOMPARE(read.FollowBy, ChainFollowRule::AnyTone);
        // Read back through IniFile directly, to check the CHAIN section and key names and that
        // the SYSTEM lines are unchanged.
        const IniFile ini(file);
        QCOMPARE(ini.readString(QStringLiteral("CHAIN"), QStringLiteral("LongestChain"), {}),
                 QStringLiteral("12"));
        QCOMPARE(ini.readString(QStringLiteral("SYSTEM"), QStringLiteral("DatabasePassword"), {}),
                 QStringLiteral("secret"));
        QCOMPARE(ini.readString(QStringLiteral("SYSTEM"), QStringLiteral("History"), {}),
                 QStringLiteral("a;b"));

        // Values no version wrote read as nothing kept.
        IniFile(file).writeString(QStringLiteral("CHAIN"), QStringLiteral("LongestChain"),
                                  QStringLiteral("-3"));
        IniFile(file).writeString(QStringLiteral("CHAIN"), QStringLiteral("FollowBy"),
                                  QStringLiteral("7"));
        // A negative length and a rule number outside the enum are not taken; both fall back to
        // the defaults.
        read.LoadFromFile(dir.path());
        QCOMPARE(read.LongestChain, 0);
        QCOMPARE(read.FollowBy, ChainFollowRule::Character);
    }
};

// Runs without a GUI application; the moc include is needed because the Q_OBJECT class is declared
// in this .cpp.
QTEST_GUILESS_MAIN(TestChainRules)
#include "tst_ChainRules.moc"
