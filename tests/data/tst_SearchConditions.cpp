// The searches by pinyin and by idiom as the window runs them: the real statements on a small
// catalogue, for every input form, on the catalogue as the builder writes it (ItemPY indexed,
// without regard to case) and as another tool may write it (no collation, no index); and the
// query plan of each form.
#include "core/TraditionalChinese.h"
#include "data/BizVestri.h"
#include "data/CmnParameters.h"
#include "data/SearchConditions.h"
#include "tests/data/ServiceCatalogue.h"
#include "tests/platform_db/Statements.h"

#include <QTest>

namespace {

enum Kind { ByName, ByPinyin };

struct Form
{
    const char *typed;
    QStringList found; // in ItemPY order
};

const QStringList YiXin = {"一心二用", "一心一意"};
const QStringList YiXinYiYi = {"一心一意"};
const QStringList ShouZhu = {"守株待兔"};
const QStringList LvJian = {"屡见不鲜"};
const QStringList AllNames = {"画蛇添足", "屡见不鲜", "略知一二", "哪儿跟哪儿",
                              "千恩万谢", "三心二意", "守株待兔", "宿志得偿",
                              "西安事变", "先见之明", "一把西瓜", "一见钟情",
                              "一息尚存", "一夕数惊", "一心二用", "一心一意"};

// The input forms of the pinyin search on pinyin-forms.tsv, with the names found in ItemPY order;
// the near misses (一把西瓜 for "yx") must stay out.
const Form PinyinForms[] = {
    {"yi xin", YiXin},
    {"yixin", YiXin},
    {"yixinyiyi", YiXinYiYi},
    {"YiXin", YiXin},
    {"yxyy", YiXinYiYi},
    {"yxy", YiXinYiYi},
    {"szdt", ShouZhu},
    {"shzhdt", ShouZhu},
    {"shouzdt", ShouZhu},
    {"yixinyy", YiXinYiYi},
    {"yi xin y y", YiXinYiYi},
    {"yī xīn", YiXin},
    {"yi1 xin1", YiXin},
    {"yi1xin1", YiXin},
    {"lv jian", LvJian},
    {"lü jian", LvJian},
    {"lu:jian", LvJian},
    {"lvjbx", LvJian},
    // A tone number ends its syllable: typed whole, the idiom is found.
    {"yi1xin1yi1yi4", YiXinYiYi},
    {"yi1 xin1 yi1 yi4", YiXinYiYi},
    {"lv3jian4bu4xian1", LvJian},
    {"yi1 ", {"一把西瓜", "一见钟情", "一息尚存", "一夕数惊", "一心二用", "一心一意"}},
    // Keyboard spellings and full-width forms.
    {"lue", {"略知一二"}},
    {"ｌｖｊｂｘ", LvJian},
    {"xi‘an", {"西安事变"}},
    {"xi·an", {"西安事变"}},
    // An erhua syllable, outside the syllable table, typed as an initial.
    {"ngn", {"哪儿跟哪儿"}},
    {"xi'an", {"西安事变"}},
    {"xian", {"西安事变", "先见之明"}},
    {"yx", {"一息尚存", "一夕数惊", "一心二用", "一心一意"}},
    {"sz", {"守株待兔", "宿志得偿"}},
    {"qewx", {"千恩万谢"}},
    {"y", {"一把西瓜", "一见钟情", "一息尚存", "一夕数惊", "一心二用", "一心一意"}},
    {"yi xi ", {"一息尚存", "一夕数惊"}},
    {"yi _in", YiXin},
    {"%dai", ShouZhu},
    {"yxz", {}},
    {"xianxianxian", {}},
    {"shzhdtshzhdt", {}},
    {"一心", {}},
    {"", AllNames},
};

const Form NameForms[] = {
    {"一見鍾情", {"一见钟情"}},
    {"畫蛇添足", {"画蛇添足"}},
    {"一心", YiXin},
    {"%添足", {"画蛇添足"}},
    {"一見", {"一见钟情"}},
    // One character: a range of the first character, in the same pinyin order.
    {"一", {"一把西瓜", "一见钟情", "一息尚存", "一夕数惊", "一心二用", "一心一意"}},
    {"画", {"画蛇添足"}},
    {"畫", {"画蛇添足"}},
    {"心", {}},
    {"%", AllNames},
    {"_", AllNames},
};

void addForms(const Form *begin, const Form *end)
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    for (const Form *form = begin; form != end; ++form)
        QTest::newRow(form->typed) << QString::fromUtf8(form->typed) << form->found;
}

TParameters conditionsFor(Kind kind, const QString &typed)
{
    TParameters conditions;
    if (kind == ByName)
        SearchConditions::AddIdiomName(conditions, typed,
                                       TTraditionalChinese::Default().ToSimplified(typed));
    else
        SearchConditions::AddPinyin(conditions, typed);
    return conditions;
}

QStringList namesFound(Kind kind, const QString &typed)
{
    const TParameters conditions = conditionsFor(kind, typed);
    TVestriSys sys;
    const ResultSetPtr set = sys.GetItems(&conditions);
    if (!set)
        return {QStringLiteral("no result set for ") + conditions.GetCondition()};
    QStringList names;
    for (set->First(); !set->Eof(); set->Next())
        names << set->FieldByName(QStringLiteral("ItemName")).AsString();
    return names;
}

} // namespace

class tst_SearchConditions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_catalogue.buildFixture(QStringLiteral("pinyin-forms.tsv"))); }

    void pinyinForms_data() { addForms(std::begin(PinyinForms), std::end(PinyinForms)); }
    void pinyinForms();
    void pinyinFormsServedFromTheIndex_data() { pinyinForms_data(); }
    void pinyinFormsServedFromTheIndex();
    void partFormKeepsItsStatement_data();
    void partFormKeepsItsStatement();
    void typedTextOnlyInLiterals();

    void nameForms_data() { addForms(std::begin(NameForms), std::end(NameForms)); }
    void nameForms();
    void simplifiedInputKeepsItsStatement();
    void oneCharacterFromTheFirstCharacterIndex();
    void converterWithoutItsDataLeavesTextAlone();

    // Last: rewrites the catalogue as another tool would have written it.
    void formsOnACatalogueWithoutCollationOrIndex_data() { pinyinForms_data(); }
    void formsOnACatalogueWithoutCollationOrIndex();
    void nameFormsOnACatalogueWithoutCollationOrIndex_data() { nameForms_data(); }
    void nameFormsOnACatalogueWithoutCollationOrIndex();

private:
    ServiceCatalogue m_catalogue;
    void makePlain();

    bool m_plain = false;
};

void tst_SearchConditions::pinyinForms()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    QCOMPARE(namesFound(ByPinyin, typed), found);
}

// Every form reads from the ItemPY index: no full scan, and a sort only behind a union of index
// ranges, where it sorts nothing but the rows found. A "%" typed first is the one exception:
// the user asked for a pattern that no index can serve.
void tst_SearchConditions::pinyinFormsServedFromTheIndex()
{
    QFETCH(QString, typed);
    if (typed.isEmpty() || typed.startsWith(u'%'))
        QSKIP("a leading wildcard reads every row by design");
    const TParameters conditions = conditionsFor(ByPinyin, typed);
    const QString sql = QStringLiteral("select * from Item WHERE ") + conditions.GetCondition() +
                        QStringLiteral(" ORDER BY ItemPY ASC");
    const QStringList plan = Statements::queryPlan(m_catalogue.writer(), sql);
    const QString shown = sql + QStringLiteral(" => ") + plan.join(QStringLiteral(" | "));
    int ranges = 0;
    int sorts = 0;
    for (const QString &step : plan) {
        if (step.startsWith(
                QLatin1String("SEARCH TABLE Item USING INDEX Item_ItemPY (ItemPY>? AND ItemPY<?)")))
            ++ranges;
        else if (step == QLatin1String("USE TEMP B-TREE FOR ORDER BY"))
            ++sorts;
        else
            QFAIL(qPrintable(shown));
    }
    QVERIFY2(ranges >= 1, qPrintable(shown));
    QVERIFY2(sorts == 0 || ranges > 1, qPrintable(shown));
}

// Typed as the catalogue stores pinyin, a text keeps exactly its one prefix condition.
void tst_SearchConditions::partFormKeepsItsStatement_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("two syllables") << "yi xin";
    QTest::newRow("a letter") << "y";
    QTest::newRow("a syllable and a letter") << "yi x";
    QTest::newRow("wildcard") << "yi%xin";
    QTest::newRow("empty") << "";
    QTest::newRow("characters") << "一心";
}

void tst_SearchConditions::partFormKeepsItsStatement()
{
    QFETCH(QString, typed);
    QCOMPARE(conditionsFor(ByPinyin, typed).GetCondition(),
             QStringLiteral("ItemPY LIKE ") + TParameters::QuotedLiteral(typed + u'%'));
}

void tst_SearchConditions::typedTextOnlyInLiterals()
{
    const QString typed = QStringLiteral("xi''an");
    const QString condition = conditionsFor(ByPinyin, typed).GetCondition();
    QVERIFY2(condition.contains(QStringLiteral("ItemPY LIKE 'xi''''an%'")), qPrintable(condition));
    QVERIFY2(condition.contains(QStringLiteral("ItemPY MATCH 'xi an'")), qPrintable(condition));
    QCOMPARE(namesFound(ByPinyin, typed), QStringList{"西安事变"});
}

void tst_SearchConditions::nameForms()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    QCOMPARE(namesFound(ByName, typed), found);
}

void tst_SearchConditions::simplifiedInputKeepsItsStatement()
{
    QCOMPARE(conditionsFor(ByName, QStringLiteral("一心")).GetCondition(),
             QStringLiteral("ItemName LIKE '一心%'"));
    QCOMPARE(conditionsFor(ByName, QStringLiteral("一見")).GetCondition(),
             QStringLiteral("(ItemName LIKE '一見%' OR ItemName LIKE '一见%')"));
    // An ASCII letter (LIKE ignores its case) and a traditional character keep the prefix.
    QCOMPARE(conditionsFor(ByName, QStringLiteral("a")).GetCondition(),
             QStringLiteral("ItemName LIKE 'a%'"));
    QCOMPARE(conditionsFor(ByName, QStringLiteral("畫")).GetCondition(),
             QStringLiteral("(ItemName LIKE '畫%' OR ItemName LIKE '画%')"));
}

// One character reads its idioms from the index on the first character, already in the list's
// order: no sort, whatever their number.
void tst_SearchConditions::oneCharacterFromTheFirstCharacterIndex()
{
    const TParameters conditions = conditionsFor(ByName, QStringLiteral("一"));
    QCOMPARE(conditions.GetCondition(),
             QStringLiteral("substr(ItemName, 1, 1) >= '一' AND substr(ItemName, 1, 1) <= '一'"));
    QCOMPARE(conditions.OrderFirst(), QStringLiteral("substr(ItemName, 1, 1), "));
    const QString sql = QStringLiteral("select * from Item WHERE ") + conditions.GetCondition() +
                        QStringLiteral(" ORDER BY ") + conditions.OrderFirst() +
                        QStringLiteral("ItemPY ASC");
    const QStringList plan = Statements::queryPlan(m_catalogue.writer(), sql);
    QCOMPARE(plan.size(), 1);
    QVERIFY2(plan.front().startsWith(
                 QLatin1String("SEARCH TABLE Item USING INDEX Item_FirstCharacter (<expr>>? AND "
                               "<expr><?)")),
             qPrintable(plan.join(QStringLiteral(" | "))));
}

void tst_SearchConditions::converterWithoutItsDataLeavesTextAlone()
{
    QVERIFY(TTraditionalChinese::Default().IsLoaded());
    QCOMPARE(TTraditionalChinese::Default().ToSimplified(QStringLiteral("一見鍾情")),
             QStringLiteral("一见钟情"));
    QCOMPARE(TTraditionalChinese::Default().ToSimplified(QStringLiteral("畫蛇添足")),
             QStringLiteral("画蛇添足"));
    const TTraditionalChinese missing(m_catalogue.dir() + QStringLiteral("/no-such-config.json"));
    QVERIFY(!missing.IsLoaded());
    QCOMPARE(missing.ToSimplified(QStringLiteral("一見鍾情")), QStringLiteral("一見鍾情"));
    TParameters conditions;
    SearchConditions::AddIdiomName(conditions, QStringLiteral("一見鍾情"),
                                   missing.ToSimplified(QStringLiteral("一見鍾情")));
    QCOMPARE(conditions.GetCondition(), QStringLiteral("ItemName LIKE '一見鍾情%'"));
}

// The catalogue rewritten as another tool may write it: no collation, no index.
void tst_SearchConditions::makePlain()
{
    if (!m_plain) {
        const char *const rewrite =
            "CREATE TABLE ItemPlain (ItemID INTEGER, TypeID INTEGER, ItemName TEXT, ItemPY TEXT, "
            "UserDefine BOOLEAN, Description LONGTEXT, Example LONGTEXT);"
            "INSERT INTO ItemPlain SELECT * FROM Item; DROP TABLE Item;"
            "ALTER TABLE ItemPlain RENAME TO Item;";
        QVERIFY(m_catalogue.exec(QString::fromLatin1(rewrite)) >= 0);
        QCOMPARE(m_catalogue.value(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE "
                                                  "type = 'index' AND tbl_name = 'Item'")),
                 QStringLiteral("0"));
        m_plain = true;
    }
}

void tst_SearchConditions::formsOnACatalogueWithoutCollationOrIndex()
{
    makePlain();
    if (QTest::currentTestFailed())
        return;
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    QCOMPARE(namesFound(ByPinyin, typed), found);
}

void tst_SearchConditions::nameFormsOnACatalogueWithoutCollationOrIndex()
{
    makePlain();
    if (QTest::currentTestFailed())
        return;
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    QCOMPARE(namesFound(ByName, typed), found);
}

QTEST_GUILESS_MAIN(tst_SearchConditions)
#include "tst_SearchConditions.moc"
