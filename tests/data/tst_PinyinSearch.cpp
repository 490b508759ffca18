// The pinyin search as the window, the terminal look-up and the chain's game run it, on a small
// catalogue with tone-marked readings: typed tones, erhua, pasted readings and 模糊音, each
// typed form with the names it must find in the order the list shows them; and the search by
// one character, whose statement reads the index on the first character. The same program
// runs once more on a catalogue on a server (tst_PinyinSearch_server).
#include "core/FuzzyPinyin.h"
#include "data/BizVestri.h"
#include "data/CmnParameters.h"
#include "data/SearchConditions.h"
#include "tests/data/ServiceCatalogue.h"

#include <QTest>

namespace {

struct Form
{
    const char *typed;
    const char *fuzzy; // the pairs as vestri.ini keeps them
    QStringList found; // in the order of the list
};

const QStringList BaGao = {"巴高枝儿"};
const QStringList YiBuZuo = {"一不做，二不休"};

const Form Forms[] = {
    // A tone closes its syllable; typed tones narrow the list to the readings that have them,
    // and idioms without a reading (the own idiom 一心向善) stay.
    {"xin1", "", {"心心相印"}},
    {"xīn", "", {"心心相印"}},
    {"xin", "", {"犀牛望月", "心心相印"}},
    {"yi1xin1", "", {"一心向善", "一心一意"}},
    {"yī xīn", "", {"一心向善", "一心一意"}},
    {"yi2xin4", "", {"疑信参半", "一心向善"}},
    {"yixin", "", {"疑信参半", "一心向善", "一心一意", "意兴盎然"}},
    {"yi1 xin", "", {"一心向善", "一心一意"}},
    {"yi4 ", "", {"一心向善", "意兴盎然"}},
    {"shi4jian4", "", {}},
    {"shi2jian4", "", {"实践出真知"}},
    {"shijian", "", {"实践出真知", "逝将去汝"}},
    {"yi1xyy", "", {"一心一意"}},
    // Erhua in every typed form; an initial covers it as before.
    {"bagaozhir", "", BaGao},
    {"ba1gao1zhi1r", "", BaGao},
    {"bā gāo zhīr", "", BaGao},
    {"ba'gao'zhir", "", BaGao},
    {"ba gao zhir", "", BaGao},
    {"bgz", "", BaGao},
    {"ba1gao1zhi4r", "", {}},
    {"na3r gen na3r", "", {"哪儿跟哪儿"}},
    {"nargennar", "", {"哪儿跟哪儿"}},
    // A reading pasted from an entry, its punctuation a break.
    {"yī bù zuò, èr bù xiū", "", YiBuZuo},
    {"yi bu zuo，er bu xiu", "", YiBuZuo},
    {"yī bù zuò, èr bù xiū。", "", YiBuZuo},
    {"yi bu zuo、er4", "", YiBuZuo},
    {"yi bu zuo. er2", "", {}},
    // 模糊音: the exact matches first, then the fuzzy ones, each part in pinyin order.
    {"zongxin", "", {}},
    {"zongxin", "z-zh", {"忠心耿耿"}},
    {"zong", "z-zh", {"纵横驰骋", "忠心耿耿"}},
    {"zhong", "z-zh", {"忠心耿耿", "纵横驰骋"}},
    {"zhong", "n-l,an-ang", {"忠心耿耿"}},
    {"nantian", "n-l", {"蓝田生玉"}},
    {"lanyuan", "n-l", {"南辕北辙"}},
    {"langtian", "an-ang", {"蓝田生玉"}},
    {"lang tian", "n-l", {}},
    {"ntsy", "", {}},
    {"ntsy", "n-l", {"蓝田生玉"}},
    {"xing", "in-ing", {"心心相印"}},
    {"yi1xing1", "in-ing", {"一心向善", "一心一意"}},
    {"zh", "z-zh", {"忠心耿耿", "纵横驰骋"}},
};

QStringList namesFound(const QString &typed, FuzzyPinyin::Pairs fuzzy,
                       int kind = SearchConditions::ByPinyin)
{
    TVestriSys sys;
    TParameters conditions;
    SearchConditions::AddTyped(conditions, kind, typed, {sys.HasReadings(), fuzzy});
    const ResultSetPtr set = sys.GetItems(&conditions);
    if (!set)
        return {QStringLiteral("no result set for ") + conditions.GetCondition()};
    QStringList names;
    for (set->First(); !set->Eof(); set->Next())
        names << set->FieldByName(QStringLiteral("ItemName")).AsString();
    return names;
}

} // namespace

class tst_PinyinSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_catalogue.buildFixture(QStringLiteral("pinyin-tones.tsv"))); }

    void typedForms_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("fuzzy");
        QTest::addColumn<QStringList>("found");
        for (const Form &form : Forms) {
            QTest::addRow("%s [%s]", form.typed, form.fuzzy)
                << QString::fromUtf8(form.typed) << QString::fromLatin1(form.fuzzy) << form.found;
        }
    }
    void typedForms()
    {
        QFETCH(QString, typed);
        QFETCH(QString, fuzzy);
        QFETCH(QStringList, found);
        QCOMPARE(namesFound(typed, FuzzyPinyin::fromText(fuzzy)), found);
    }

    void idiomByOneCharacter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("一") << QStringLiteral("一")
                            << QStringList{"一不做，二不休", "一心向善", "一心一意"};
        QTest::newRow("心") << QStringLiteral("心") << QStringList{"心心相印"};
        QTest::newRow("兔") << QStringLiteral("兔") << QStringList{};
        QTest::newRow("一心") << QStringLiteral("一心") << QStringList{"一心向善", "一心一意"};
    }
    void idiomByOneCharacter()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        QCOMPARE(namesFound(typed, 0, SearchConditions::ByName), found);
    }

    // A catalogue made by another tool has no readings: typed tones still close their
    // syllables, and every idiom stays, its tone unknown.
    void catalogueWithoutReadings()
    {
        QVERIFY(m_catalogue.exec(QStringLiteral("DROP TABLE ItemReading")) >= 0);
        QVERIFY(!TVestriSys().HasReadings());
        QCOMPARE(namesFound(QStringLiteral("yi1xin1"), 0),
                 (QStringList{"疑信参半", "一心向善", "一心一意"}));
        QCOMPARE(namesFound(QStringLiteral("xin1"), 0), QStringList{"心心相印"});
        QCOMPARE(namesFound(QStringLiteral("zongxin"), FuzzyPinyin::ZZh), QStringList{"忠心耿耿"});
    }

private:
    ServiceCatalogue m_catalogue;
};

QTEST_GUILESS_MAIN(tst_PinyinSearch)
#include "tst_PinyinSearch.moc"
