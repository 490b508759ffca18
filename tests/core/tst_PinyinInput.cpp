// The rules by which typed pinyin is read: normalising, the prefixes where the readings lie,
// and matching stored pinyin syllable by syllable.
#include "core/AsciiFold.h"
#include "core/PinyinInput.h"

#include <QRegularExpression>
#include <QTest>

using PinyinInput::ReadingPrefix;

// Lets a vector of ReadingPrefix be a QTest data column.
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
    void tonesInReadings_data();
    void tonesInReadings();
    void readingPrefixes_data();
    void readingPrefixes();
    void everyMatchLiesInAPrefix();
    void leadingInitialSpreadOverItsSyllables();
    void regexFindsWhatMatches_data();
    void regexFindsWhatMatches();
    void regexShape_data();
    void regexShape();
    void regexSweep();
    void regexTooLong();
};

namespace {

// Whether the expression is written only in the syntax that PostgreSQL and PCRE read alike ("[^ ]"
// alone is the first letter of a further syllable).
bool inSharedSyntax(QStringView regex)
{
    // Longer tokens come before those they begin with ("[^ ]*" before "[^ ]", " +" and " *" before
    // " "), so find_if takes the longest token at each place.
    static const QStringView tokens[] = {u"(?![^ ])", u"(?:", u"[^ ]*", u"[^ ]", u" +",
                                         u" *",       u" ",   u")",     u"|"};
    // Every expression must be anchored at the start of the stored text.
    if (!regex.startsWith(u'^'))
        return false;
    // After the '^', lower-case letters are taken one at a time, and anything else must be one of
    // the tokens. For example, "^ *yi +xin" reads as " *", y, i, " +", x, i, n and passes, while
    // an upper-case letter or a '.' fails.
    for (qsizetype at = 1; at < regex.size();) {
        if (regex[at] >= u'a' && regex[at] <= u'z') {
            ++at;
            continue;
        }
        const auto token = std::find_if(std::begin(tokens), std::end(tokens),
                                        [&](QStringView t) { return regex.mid(at).startsWith(t); });
        if (token == std::end(tokens))
            return false;
        at += token->size();
    }
    return true;
}

} // namespace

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
    // A tone follows the letter that carries it: a mark its vowel, a number the run's last
    // letter. A tone number ends its syllable and asks for nothing more; a break typed after it
    // does.
    QTest::newRow("tone marks") << "yī xīn"
                                << "yi1 xi1n";
    QTest::newRow("tone numbers break syllables") << "yi1xin1"
                                                  << "yi1 xin1";
    QTest::newRow("tone number then blank") << "yi1 xin1"
                                            << "yi1 xin1";
    QTest::newRow("whole idiom with tone numbers") << "lv4shui3qing1shan1"
                                                   << "lv4 shui3 qing1 shan1";
    QTest::newRow("blank after the last tone number") << "yi1 "
                                                      << "yi1 ";
    QTest::newRow("apostrophe after the last tone number") << "xi1'"
                                                           << "xi1 ";
    // A neutral tone typed as 0 is stored as 5.
    QTest::newRow("neutral tone 5 and 0") << "ma5ma0"
                                          << "ma5 ma5";
    QTest::newRow("marks inside a run") << "yīxīn"
                                        << "yi1xi1n";
    QTest::newRow("erhua after its tone number") << "ba1gao1zhi1r"
                                                 << "ba1 gao1 zhi1r";
    QTest::newRow("erhua with a mark") << "bā gāo zhīr"
                                       << "ba1 ga1o zhi1r";
    QTest::newRow("erhua joined") << "bagaozhir"
                                  << "bagaozhir";
    // A blank before the r makes it a new syllable's initial, not erhua.
    QTest::newRow("r after a blank stays a syllable's beginning") << "zhi1 r"
                                                                  << "zhi1 r";
    QTest::newRow("lue for lüe") << "lue"
                                 << "lve";
    QTest::newRow("nue for nüe") << "NUE dai"
                                 << "nve dai";
    QTest::newRow("full-width letters") << u"ｙｉｘｉｎ"_qs << "yixin";
    QTest::newRow("full-width tone number") << u"ｙｉ１ｘｉｎ"_qs << "yi1 xin";
    QTest::newRow("left single quote as apostrophe") << u"xi\u2018an"_qs << "xi an";
    QTest::newRow("full-width apostrophe") << u"xi\uff07an"_qs << "xi an";
    QTest::newRow("middle dot") << u"yi\u00b7xin"_qs << "yi xin";
    QTest::newRow("ideographic blank") << u"yi\u3000xin"_qs << "yi xin";
    // Punctuation of a pasted reading is a break.
    QTest::newRow("comma") << "yi, xin"
                           << "yi xin";
    QTest::newRow("pasted reading") << "yī bù zuò, èr bù xiū"
                                    << "yi1 bu4 zuo4 e4r bu4 xiu1";
    QTest::newRow("full-width comma") << u"yi bu zuo，er bu xiu"_qs << "yi bu zuo er bu xiu";
    QTest::newRow("enumeration comma and period") << u"yi、xin。"_qs << "yi xin";
    QTest::newRow("u umlaut") << "lü jian"
                              << "lv jian";
    QTest::newRow("capital U umlaut with tone") << "LǙ"
                                                << "lv3";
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
    // Text that could be a SQL wildcard, Chinese characters, or a digit that is no tone makes the
    // whole input unreadable, giving empty text.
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
    // Input is limited to MaxLetters letters: one more gives empty text, while exactly MaxLetters
    // comes back unchanged.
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

// Each row gives three answers: whether the letters are a whole syllable, whether they begin one,
// and whether they are an initial.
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

// Each typed text is normalised before matching; the comments inside the table group the rules.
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
        // A tone number ends its syllable; a break typed at the end asks for one more.
        {"yi1", "yi", true},
        {"yi1", "yi xin", true},
        {"yi1 ", "yi", false},
        {"yi1 ", "yi xin", true},
        {"yi1xin1yi1yi4", "yi xin yi yi", true},
        {"yi1 xin1 yi1 yi4", "yi xin yi yi", true},
        {"lv4shui3qing1shan1", "lv shui qing shan", true},
        {"yi1xin1yi1yi4", "yi xin er yong", false},
        // A tone closes its syllable, a number and a mark alike.
        {"xin1", "xin xin xiang rong", true},
        {"xin1", "xing fu", false},
        {"xin1", "xi nu ai le", false},
        {"xīn", "xing fu", false},
        {"xī", "xin xin", false},
        {"shi4jian4", "shi jiang qu ru", false},
        {"shi4jian4", "shi jian", true},
        // Erhua is a syllable like any other; an initial covers it.
        {"bagaozhir", "ba gao zhir", true},
        {"ba1gao1zhi1r", "ba gao zhir", true},
        {"bā gāo zhīr", "ba gao zhir", true},
        {"ba'gao'zhir", "ba gao zhir", true},
        {"ba gao zhir", "ba gao zhir", true},
        {"bgz", "ba gao zhir", true},
        {"bagaozhi1r", "ba gao zhi", false},
        // Punctuation of a pasted reading is a break.
        {"yī bù zuò, èr bù xiū", "yi bu zuo er bu xiu", true},
        {"yi bu zuo，er bu xiu", "yi bu zuo er bu xiu", true},
        {"xing xing zhi huo, ke yi liao yuan", "xing xing zhi huo ke yi liao yuan", true},
        // Keyboard spellings and forms.
        {"lue", "lve duo", true},
        {"nue dai", "nve dai", true},
        {"ｙｉｘｉｎ", "yi xin yi yi", true},
        {"xi‘an", "xi an shi bian", true},
        // A stored syllable outside the table (erhua) matches an initial.
        {"ngn", "nar gen nar", true},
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
    // Normalised text holds only Latin-1, so toLatin1 loses nothing. The non-empty check keeps
    // every row a test of matching rather than of rejected input.
    const QByteArray normalised = PinyinInput::normalise(typed).toLatin1();
    QVERIFY(!normalised.isEmpty());
    QCOMPARE(PinyinInput::matches(stored.toStdString(), normalised.toStdString()), found);
}

// Typed tones against a tone-marked reading: a typed tone must be the reading's, a syllable
// typed without one takes any; the server's expression finds the same.
void tst_PinyinInput::tonesInReadings_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<bool>("found");

    struct Case
    {
        const char *typed;
        const char *reading;
        bool found;
    };
    const Case cases[] = {
        {"yi1xin1", "yī xīn yī yì", true},
        {"yi1xin1", "yí xìn cān bàn", false},
        {"yi1xin1", "yì xīng àng rán", false},
        {"yixin", "yí xìn cān bàn", true},
        {"yi2 xin", "yí xìn cān bàn", true},
        {"yī xīn", "yī xīn yī yì", true},
        {"yí", "yī xīn yī yì", false},
        {"yi1 ", "yī xīn yī yì", true},
        {"shi4jian4", "shì jiàn", true},
        {"shi4jian4", "shí jiàn", false},
        {"yi1xyy", "yī xīn yī yì", true},
        {"yi4xyy", "yī xīn yī yì", false},
        {"ba1gao1zhi1r", "bā gāo zhīr", true},
        {"ba1gao1zhi4r", "bā gāo zhīr", false},
        {"bā gāo zhīr", "bā gāo zhīr", true},
        {"yi bu zuo er4", "yī bù zuò, èr bù xiū", true},
        {"yi bu zuo er2", "yī bù zuò, èr bù xiū", false},
        {"yī bù zuò, èr bù xiū", "yī bù zuò, èr bù xiū", true},
        {"zhi1 zhi1 qi2 yi1", "zhī zhī qí yī， bù zhī qí èr", true},
        {"ma1ma5", "mā ma", true},
        {"ma1ma1", "mā ma", false},
        {"lv4shui3", "lǜ shuǐ qīng shān", true},
        {"lü3", "lǜ shuǐ qīng shān", false},
        {"yi1", "yi\u0304 xin", true},
        {"Yi1", "Yī Xīn", true},
    };
    for (const Case &c : cases) {
        const QString reading = QString::fromUtf8(c.reading);
        QTest::addRow("%s / %s", c.typed, c.reading)
            << QString::fromUtf8(c.typed) << reading << c.found;
    }
}

// The same pattern goes to matches, against the tone-marked reading, and to toRegex, whose
// expression must agree.
void tst_PinyinInput::tonesInReadings()
{
    QFETCH(QString, typed);
    QFETCH(QString, reading);
    QFETCH(bool, found);
    const std::string pattern =
        PinyinInput::pattern(PinyinInput::normalise(typed), {true, 0}).toStdString();
    QCOMPARE(PinyinInput::matches(reading.toStdString(), pattern), found);
    // Every row expects a match or a clear non-match, so toRegex must give a non-empty expression
    // here.
    const std::optional<QString> regex = PinyinInput::toRegex(pattern);
    QVERIFY(regex && !regex->isEmpty());
    const QRegularExpression expression(*regex);
    QVERIFY2(expression.isValid(), qPrintable(expression.errorString()));
    // The server folds ASCII letters only; a combining mark is compared as the file's engine
    // reads it only there, so the expression is asked of precomposed text.
    const QString composed = AsciiFold::lower(reading).normalized(QString::NormalizationForm_C);
    QCOMPARE(expression.match(composed).hasMatch(), found);
}

// The expected prefixes are listed sorted by prefix text, as the test sorts what it finds.
void tst_PinyinInput::readingPrefixes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::vector<ReadingPrefix>>("prefixes");

    // startsWithSyllable is true only where the prefix begins with a whole syllable; a lone
    // initial such as "y" is false.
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
    // "xian" has four readings, and the prefixes cover them: "xi a" serves both xi+a and xi+an,
    // and "xian" is also the start of longer syllables, hence false.
    QTest::newRow("ambiguous") << "xian"
                               << std::vector<ReadingPrefix>{
                                      {"xi a", true}, {"xia n", true}, {"xian", false}};
    QTest::newRow("apostrophe") << "xi'an" << std::vector<ReadingPrefix>{{"xi an", true}};
    QTest::newRow("z for zh") << "szdt" << std::vector<ReadingPrefix>{{"s", false}};
    QTest::newRow("ü") << "lvjbx" << std::vector<ReadingPrefix>{{"lv j", true}};
    QTest::newRow("tone number") << "yi1xin1" << std::vector<ReadingPrefix>{{"yi xin", true}};
    QTest::newRow("tone closes one syllable")
        << "xin1" << std::vector<ReadingPrefix>{{"xi n", true}, {"xin", true}};
    QTest::newRow("erhua, read from its leading initial")
        << "bagaozhir" << std::vector<ReadingPrefix>{{"b", false}};
    QTest::newRow("break after a tone number")
        << "yi1 " << std::vector<ReadingPrefix>{{"yi ", true}};
    QTest::newRow("initial then syllable") << "yxi" << std::vector<ReadingPrefix>{{"y", false}};
    // No syllable begins with i, so "ivy" gives no prefix, and nothing can be found.
    QTest::newRow("unreadable") << "ivy" << std::vector<ReadingPrefix>{};
    // However long the input, at most five prefixes come back, and each ends within two syllables.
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
    // The order readingPrefixes returns is not tested, only the set, so both sides are sorted.
    std::sort(found.begin(), found.end(),
              [](const auto &a, const auto &b) { return a.prefix < b.prefix; });
    QStringList shown;
    for (const ReadingPrefix &p : found)
        shown << u"%1/%2"_qs.arg(p.prefix).arg(p.startsWithSyllable);
    // On failure the message lists the prefixes found, each with its flag.
    QVERIFY2(found == prefixes, qPrintable(shown.join(u", ")));
}

// The search finds an idiom only inside the prefixes' ranges: whatever matches must lie there.
void tst_PinyinInput::everyMatchLiesInAPrefix()
{
    // Covers initials, mixed syllables and initials, apostrophes, and erhua stored outside the
    // table ("ngn", "hdd").
    const QStringList typedTexts = {u"xian"_qs, u"yixinyy"_qs, u"szdt"_qs,     u"shouzdt"_qs,
                                    u"qewx"_qs, u"xi'an"_qs,   u"zhongxin"_qs, u"ax"_qs,
                                    u"ngn"_qs,  u"hdd"_qs};
    const QStringList storedTexts = {
        u"xian wei zhi ming"_qs, u"xi an shi bian"_qs,  u"xi ai nan fei"_qs,
        u"xia nan fei"_qs,       u"yi xin yi yi"_qs,    u"yi xi nan yi yi"_qs,
        u"shou zhu dai tu"_qs,   u"qian en wan xie"_qs, u"zhong xin"_qs,
        u"zhu o nan ge xin"_qs,  u"an xin le ye"_qs,    u"ai xi"_qs,
        u"nar gen nar"_qs,       u"huar duo duo"_qs};
    for (const QString &typed : typedTexts) {
        const QString normalised = PinyinInput::normalise(typed);
        // Both leading-initial modes must keep every match within their prefixes.
        for (const auto leading :
             {PinyinInput::LeadingInitial::AsTyped, PinyinInput::LeadingInitial::EachSyllable}) {
            const std::vector<ReadingPrefix> prefixes =
                PinyinInput::readingPrefixes(normalised, leading);
            for (const QString &stored : storedTexts) {
                if (!PinyinInput::matches(stored.toStdString(), normalised.toStdString()))
                    continue;
                // A stored text that matches must start with some prefix. For example, "xian"
                // matches "xi an shi bian", which starts with "xi a".
                const bool inside =
                    std::any_of(prefixes.begin(), prefixes.end(),
                                [&](const auto &p) { return stored.startsWith(p.prefix); });
                QVERIFY2(inside, qPrintable(typed + u" / "_qs + stored));
            }
        }
    }
}

// In EachSyllable mode, a leading initial is spread into one prefix for each syllable it begins,
// each with the next initial after it.
void tst_PinyinInput::leadingInitialSpreadOverItsSyllables()
{
    std::vector<ReadingPrefix> found = PinyinInput::readingPrefixes(
        PinyinInput::normalise(u"yxyy"_qs), PinyinInput::LeadingInitial::EachSyllable);
    QStringList prefixes;
    for (const ReadingPrefix &p : found)
        prefixes << p.prefix;
    // Each syllable also with the r of erhua, which stores it outside the syllable's range.
    QStringList expected;
    // Fifteen syllables, each in plain and r form, give 30 prefixes in this exact order, since the
    // comparison does not sort.
    for (const char *syllable : {"ya", "yan", "yang", "yao", "ye", "yi", "yin", "ying", "yo",
                                 "yong", "you", "yu", "yuan", "yue", "yun"})
        expected << QString::fromLatin1(syllable) + u" x"_qs
                 << QString::fromLatin1(syllable) + u"r x"_qs;
    QCOMPARE(prefixes, expected);
    // A whole syllable first is not spread: "yixin" keeps its two prefixes.
    QCOMPARE(PinyinInput::readingPrefixes(PinyinInput::normalise(u"yixin"_qs),
                                          PinyinInput::LeadingInitial::EachSyllable)
                 .size(),
             size_t(2));
}

// The expression a server searches with in place of matches: it must find exactly what matches
// finds, whatever the stored text holds and whatever text it is given.
void tst_PinyinInput::regexFindsWhatMatches_data()
{
    // normalised is given to matches and toRegex as is, not passed through normalise, so rows can
    // hold text normalise would never give.
    QTest::addColumn<QString>("normalised");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("found");

    struct Case
    {
        const char *normalised;
        const char *stored;
        bool found;
    };
    // The comments group what each row pins down; rows where matches finds nothing must get an
    // empty expression or one that also finds nothing.
    const Case cases[] = {
        // Readings.
        {"yi xin", "yi xin yi yi", true},
        {"yi xin", "yi xing", true},
        {"yi xin", "yi xi nan", false},
        {"yixin", "yi xi nan", true},
        {"yixinyiyi", "yi xin yi yi", true},
        {"yixinyiyi", "yi xin yi", false},
        {"xian", "xian wei zhi ming", true},
        {"xian", "xi an shi bian", true},
        {"xian", "xia nan fei", true},
        {"xian", "xi ai nan fei", true},
        {"xi an", "xian wei", false},
        {"xian xian", "xi an xian", false},
        {"y", "ba yi", false},
        // A break at the end asks for a further syllable; a line break after a blank is one.
        {"yi ", "yi", false},
        {"yi ", "yi xin", true},
        {"yi ", "yi   ", false},
        {"yi ", "yi \n", true},
        {"yi ", "yi\n", false},
        {"y x ", "yi xin", false},
        {"y x ", "yi xin yi", true},
        // A final line break belongs to the last syllable.
        {"yi", "yi\n", true},
        {"yi xin", "yi xin\n", true},
        {"yi xi", "yi xin\n", true},
        // Initials, zh, ch and sh among them.
        {"szdt", "shou zhu dai tu", true},
        {"shzhdt", "shou zhu dai tu", true},
        {"zhdt", "zu dai tu", false},
        {"zdt", "zhu dai tu", true},
        {"csh", "chang shi", true},
        {"ch s", "cang shi", false},
        // ü as v.
        {"lvjbx", "lv jian bu xian", true},
        {"lvj", "lu jian", false},
        {"lv", "lve", true},
        // Upper case, blanks before and between the syllables, a tab inside one.
        {"yxyy", "Yi Xin Yi Yi", true},
        {"yi xin", "YI XIN", true},
        {"yi xin", "YI XIANG", false},
        {"yixin", "  yi   xin", true},
        {"yi xin", "yi\txin", false},
        {"yixin", "yi\txin", false},
        // Letters outside ASCII are never the letters typed.
        {"l j", "lü jian", true},
        {"lv j", "lü jian", false},
        {"yi", "yī xīn", false},
        {"y x", "yī xīn", true},
        {"yi", "一 yi", false},
        {"e", "é", false},
        // Nothing stored.
        {"yi", "", false},
        {"yi", "   ", false},
        // Texts that read as nothing, and arguments that are no normalised text.
        {"ivy", "i vy", false},
        {"", "yi", false},
        {" ", "yi", false},
        {"YI", "yi", false},
        {" yi", "yi", false},
        {"yi  xin", "yi xin", false},
        {"a  ", "an xin", true},
        {"yi\txin", "yi xin", false},
    };
    for (const Case &c : cases) {
        const QString normalised = QString::fromUtf8(c.normalised);
        const QString stored = QString::fromUtf8(c.stored);
        QString name = normalised + u" / "_qs + stored;
        // Row names show tabs and line breaks as escapes, so a failure message stays on one line.
        name.replace(u'\n', u"\\n"_qs).replace(u'\t', u"\\t"_qs);
        QTest::newRow(name.toUtf8().constData()) << normalised << stored << c.found;
    }
    // The longest text that matches reads, and one letter more.
    const auto letters = [](int count) { return QStringList(count, u"a"_qs); };
    // 2 * MaxLetters single-letter syllables are the longest text that still matches; one more
    // finds nothing.
    QTest::newRow("longest") << letters(2 * PinyinInput::MaxLetters).join(QString())
                             << letters(2 * PinyinInput::MaxLetters).join(u' ') << true;
    QTest::newRow("too long") << letters(2 * PinyinInput::MaxLetters + 1).join(QString())
                              << letters(2 * PinyinInput::MaxLetters + 1).join(u' ') << false;
}

// Both matches and the expression are held to found, so they must also agree with each other.
void tst_PinyinInput::regexFindsWhatMatches()
{
    QFETCH(QString, normalised);
    QFETCH(QString, stored);
    QFETCH(bool, found);
    QCOMPARE(PinyinInput::matches(stored.toStdString(), normalised.toStdString()), found);
    const std::optional<QString> regex = PinyinInput::toRegex(normalised.toStdString());
    QVERIFY(regex);
    // An empty expression stands for "nothing can match", which is allowed only where found is
    // false.
    if (regex->isEmpty()) {
        QVERIFY(!found);
        return;
    }
    // The expression must keep to the syntax that both servers read alike before its result is
    // trusted.
    QVERIFY2(inSharedSyntax(*regex), qPrintable(*regex));
    const QRegularExpression expression(*regex);
    QVERIFY2(expression.isValid(), qPrintable(expression.errorString()));
    // The stored text is lowered with AsciiFold, as the server does, before the expression sees
    // it.
    QCOMPARE(expression.match(AsciiFold::lower(stored)).hasMatch(), found);
}

// What the server is given: the readings factored where all of them meet.
void tst_PinyinInput::regexShape_data()
{
    // Readings with a common part are merged: "yixinyiyi" shares "yi" at both ends, so only the
    // middle is an alternation.
    QTest::addColumn<QString>("normalised");
    QTest::addColumn<QString>("regex");

    QTest::newRow("as typed") << "yi xin"
                              << "^ *yi +xin";
    QTest::newRow("further syllable") << "yi "
                                      << "^ *yi +[^ ]";
    QTest::newRow("initials") << "yxyy"
                              << "^ *y[^ ]* +x[^ ]* +y[^ ]* +y";
    // The four readings of "xian" are xi+a…+n, xi+an, xia+n and xian; the first two share "xi +".
    QTest::newRow("four readings") << "xian"
                                   << "^ *(?:xi +(?:a[^ ]* +n|an)|xia +n|xian)";
    QTest::newRow("readings meet") << "yixinyiyi"
                                   << "^ *yi +(?:xi +n[^ ]*|xin) +yi +yi";
    // Input with no reading gives an empty string, not no value.
    QTest::newRow("no reading") << "ivy" << QString();
}

// std::nullopt would fail here, since every row expects a value, even if only an empty one.
void tst_PinyinInput::regexShape()
{
    QFETCH(QString, normalised);
    QFETCH(QString, regex);
    QCOMPARE(PinyinInput::toRegex(normalised.toStdString()), std::optional<QString>(regex));
}

// Every pair of some syllables, typed with and without blanks, as initials, with a break at the
// end and cut short, against every pair stored (and every pair with a syllable after it).
void tst_PinyinInput::regexSweep()
{
    const QStringList syllables = {u"a"_qs,   u"an"_qs,  u"e"_qs,     u"er"_qs,   u"n"_qs,
                                   u"ng"_qs,  u"ou"_qs,  u"xi"_qs,    u"xian"_qs, u"zhong"_qs,
                                   u"guo"_qs, u"shi"_qs, u"chang"_qs, u"lv"_qs,   u"yi"_qs};
    // A syllable's initial is its first two letters when the second is 'h' (zh, ch, sh), and its
    // first letter otherwise: "zhong" gives "zh", "an" gives "a".
    const auto initial = [](const QString &syllable) {
        return syllable.size() > 1 && syllable.at(1) == u'h' ? syllable.left(2) : syllable.left(1);
    };
    struct Typed
    {
        QString text;
        // The pair it was typed from, with a further syllable: it must find that.
        QString own;
    };
    // 15 syllables give 225 pairs, each typed six ways, so 1,350 typed texts.
    std::vector<Typed> typed;
    QStringList stored;
    for (const QString &first : syllables) {
        for (const QString &second : syllables) {
            const QString own = first + u' ' + second + u" xin"_qs;
            const QString joined = first + second;
            // Spaced, joined, with a trailing break, as first letters, as initials, and joined
            // with its last letter cut off.
            const QStringList ways = {first + u' ' + second,
                                      joined,
                                      first + u' ' + second + u' ',
                                      first.left(1) + second.left(1),
                                      initial(first) + initial(second),
                                      joined.chopped(1)};
            for (const QString &text : ways)
                typed.push_back({text, own});
            // Every pair is stored alone and with "xin" after it, so a trailing break has a
            // syllable to find.
            stored << first + u' ' + second << own;
        }
    }
    // Three extra texts test upper case with doubled blanks, a final line break, and a leading
    // blank.
    stored << u"Xi  An"_qs << u"zhong guo\n"_qs << u" er"_qs;
    // Lowered once here, since every typed text is tried against all 453 stored texts.
    QStringList lowered;
    for (const QString &text : stored)
        lowered << AsciiFold::lower(text);

    for (const Typed &t : typed) {
        const std::string normalised = PinyinInput::normalise(t.text).toStdString();
        // A typed text must always find the pair it came from.
        QVERIFY2(PinyinInput::matches(t.own.toStdString(), normalised), qPrintable(t.text));
        const std::optional<QString> regex = PinyinInput::toRegex(normalised);
        QVERIFY2(regex && !regex->isEmpty(), qPrintable(t.text));
        QVERIFY2(inSharedSyntax(*regex), qPrintable(*regex));
        const QRegularExpression expression(*regex);
        for (qsizetype i = 0; i < stored.size(); ++i) {
            const bool matches = PinyinInput::matches(stored[i].toStdString(), normalised);
            // Any disagreement fails at once with the typed text, the stored text and the
            // expression in the message.
            if (expression.match(lowered[i]).hasMatch() != matches)
                QFAIL(qPrintable(u"%1 / %2: the expression %3 finds it: %4"_qs.arg(
                    t.text, stored[i], *regex, matches ? u"no"_qs : u"yes"_qs)));
        }
    }
}

// Readings that overlap without a syllable that all of them share make the expression grow:
// past the longest length it gives no value, and the caller searches otherwise.
void tst_PinyinInput::regexTooLong()
{
    // MaxLetters / 2 repeats of "er" make MaxLetters letters that split in many overlapping ways,
    // so toRegex gives no value.
    const QString overlapping = u"er"_qs.repeated(PinyinInput::MaxLetters / 2);
    QCOMPARE(PinyinInput::toRegex(overlapping.toStdString()), std::nullopt);
    const std::optional<QString> shorter = PinyinInput::toRegex("erererer");
    QVERIFY(shorter);
    QVERIFY(shorter->size() <= PinyinInput::MaxRegexLength);
    // One reading of the eight letters that this text holds: "er", "e", "re", r of "ri", "e", r of
    // "ran", which is 2+1+2+1+1+1 = 8 letters.
    QVERIFY(QRegularExpression(*shorter).match(u"er e re ri e ran"_qs).hasMatch());
}

// An appless main: these tests need no QCoreApplication.
QTEST_APPLESS_MAIN(tst_PinyinInput)
#include "tst_PinyinInput.moc"
