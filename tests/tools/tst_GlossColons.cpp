/*
 * Checks the restoring of colons lost between a glossed word of an idiom and its gloss, and the
 * detection of colons that split a word. isWord answers from a small fixed set that holds just the
 * words the rows depend on, so each row controls whether a character pair counts as a word. The
 * rows show that a colon comes back only when the glossed word is a piece of the idiom in order
 * and is not a doubled character. A lone clause never gets one.
 */
#include "tools/catalogue/explanations/GlossColons.h"

#include <QSet>
#include <QTest>

namespace GlossColons = qcat::GlossColons;

namespace {

// The words of the dictionary the cases need.
bool isWord(const QString &text)
{
    // Besides real words the set holds pairs such as 情爱, 快痛 and 哀悲. These pairs span a glossed
    // word and the start of its gloss, so the rows check that such a pair does not block a colon.
    static const QSet<QString> Words{
        "吉祥", "吉星",     "心中", "用心", "永远", "永永", "学识", "博学", "威望", "威信",
        "耳热", "酒酣",     "克制", "熊罴", "钟情", "爱情", "情爱", "集中", "不二", "法门",
        "磐石", "百发百中", "中指", "一见", "耽误", "凿凿", "痛快", "快痛", "悲哀", "哀悲"};
    return Words.contains(text);
}

} // namespace

class TestGlossColons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colonsComeBackOnlyWhereCertain_data()
    {
        QTest::addColumn<QString>("idiom");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("repaired");

        // Each glossed word is a piece of the idiom, and its gloss runs to ； or 。. The closing 指
        // sentence is no gloss and gets no colon.
        QTest::newRow("a run of glosses") << "一见钟情"
                                          << "钟集中；钟情爱情专注。指一见就产生了爱情。"
                                          << "钟：集中；钟情：爱情专注。指一见就产生了爱情。";
        QTest::newRow("glosses in sentences") << "不二法门"
                                              << "不二没有分别。法门入道的门径。原为佛教语。"
                                              << "不二：没有分别。法门：入道的门径。原为佛教语。";
        QTest::newRow("a gloss holding a quote") << "案剑瞋目"
                                                 << "案同“按”，握住；瞋瞪眼。握住宝剑。"
                                                 << "案：同“按”，握住；瞋：瞪眼。握住宝剑。";
        // 磐石 is the later part of 安如磐石, so a run need not start at the idiom's first character.
        QTest::newRow("one gloss of a later word") << "安如磐石"
                                                   << "磐石大石头。如同磐石一般。"
                                                   << "磐石：大石头。如同磐石一般。";
        // The gloss 克制 begins with the glossed character 克 itself, yet the colon still comes back
        // after the first 克.
        QTest::newRow("a paraphrase repeating the glossed character")
            << "克己复礼"
            << "克克制。儒家指约束自己。"
            << "克：克制。儒家指约束自己。";
        QTest::newRow("a paraphrase holding the glossed character") << "误人子弟"
                                                                    << "误耽误。指耽误学生。"
                                                                    << "误：耽误。指耽误学生。";
        QTest::newRow("the glossed character and the paraphrase's first make a word too")
            << "大快人心"
            << "快痛快。指坏人坏事受到惩罚。"
            << "快：痛快。指坏人坏事受到惩罚。";
        QTest::newRow("... also before a further gloss") << "哀天叫地"
                                                         << "哀悲哀。悲哀地呼天喊地。"
                                                         << "哀：悲哀。悲哀地呼天喊地。";
        // Like 永永 below, the glossed word 凿凿 is a doubled character, and a doubled glossed word is
        // not taken as proof, so no colon is added.
        QTest::newRow("a sentence paraphrasing the idiom") << "凿凿有据"
                                                           << "凿凿确实。有确实的证据。"
                                                           << "凿凿确实。有确实的证据。";
        QTest::newRow("a doubled word is no repeated gloss") << "世代书香"
                                                             << "世世代代都是读书人。"
                                                             << "世世代代都是读书人。";
        QTest::newRow("a doubled adverb is no repeated gloss") << "明知故犯"
                                                               << "明明知道不能做，却故意违犯。"
                                                               << "明明知道不能做，却故意违犯。";
        // A gloss may hold a comma and run on to the 。 that ends it.
        QTest::newRow("a gloss before the figure it stands for")
            << "熊罴百万"
            << "熊罴两种猛兽，比喻勇猛的武士。勇猛的武士成千上万。"
            << "熊罴：两种猛兽，比喻勇猛的武士。勇猛的武士成千上万。";
        // The colon would split a word of the paraphrase: the run stops there, and what is
        // left of it is one clause that proves nothing.
        QTest::newRow("吉祥 after 吉星") << "吉星高照"
                                         << "吉星指福、禄、寿三星；吉祥之星高高照临。"
                                         << "吉星指福、禄、寿三星；吉祥之星高高照临。";
        // The split 心：中 is refused, but the 用心 gloss before it is still restored.
        QTest::newRow("心中 after 用心") << "别有用心"
                                         << "用心居心，打算。心中另有算计。"
                                         << "用心：居心，打算。心中另有算计。";
        QTest::newRow("a doubled glossed word proves nothing") << "永永无穷"
                                                               << "永永永远。永远没有穷尽。"
                                                               << "永永永远。永远没有穷尽。";
        QTest::newRow("学识 after 博学") << "博学多闻"
                                         << "博学广博。学识广博，见闻丰富。"
                                         << "博学广博。学识广博，见闻丰富。";
        // 耳热 is a word, but the idiom has 耳熟, not 耳热, so it is no glossed piece. The 酒酣 gloss
        // before it stays without a colon too.
        QTest::newRow("耳热, no piece of the idiom") << "酒酣耳熟"
                                                     << "酒酣饮酒尽兴。耳热指面红过耳。"
                                                     << "酒酣饮酒尽兴。耳热指面红过耳。";
        // 高照 reaches the end of 吉星高照, so 照照耀 after it gets no colon, although 照 is in the idiom.
        QTest::newRow("a run stops at the idiom's end") << "吉星高照"
                                                        << "吉星福星；高照高高照临；照照耀。"
                                                        << "吉星：福星；高照：高高照临；照照耀。";
        QTest::newRow("one clause saying something of a word") << "烈火见真金"
                                                               << "真金是不怕烈火烧的。"
                                                               << "真金是不怕烈火烧的。";
        QTest::newRow("a glossed word running on") << "百发百中"
                                                   << "百发百中指射箭准。"
                                                   << "百发百中指射箭准。";
        QTest::newRow("one clause repeating the first word") << "一见钟情"
                                                             << "一见就产生了爱情。"
                                                             << "一见就产生了爱情。";
        QTest::newRow("one clause, one character") << "哀思如潮"
                                                   << "哀伤的思绪如潮。"
                                                   << "哀伤的思绪如潮。";
        // A comma after the glossed character means no colon was lost there, so the text stays as
        // written.
        QTest::newRow("a comma, not a lost colon") << "哀丝豪竹"
                                                   << "丝，指弦乐器；竹，指管乐器。"
                                                   << "丝，指弦乐器；竹，指管乐器。";
        QTest::newRow("colons already there") << "一见钟情"
                                              << "钟：集中；钟情：爱情专注。"
                                              << "钟：集中；钟情：爱情专注。";
        // 钟情 is restored, but 见 after it is not, because 见 comes before 钟情 in the idiom.
        QTest::newRow("glosses out of the idiom's order") << "一见钟情"
                                                          << "钟情爱情专注；见看见。"
                                                          << "钟情：爱情专注；见看见。";
    }

    void colonsComeBackOnlyWhereCertain()
    {
        QFETCH(QString, idiom);
        QFETCH(QString, explanation);
        QFETCH(QString, repaired);
        QCOMPARE(GlossColons::withColons(idiom, explanation, isWord), repaired);
    }

    void colonsThatSplitAWordAreFound_data()
    {
        QTest::addColumn<QString>("idiom");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("splits");
        // Only the colons breaking the words 吉祥 and 耳热 are flagged. The row 钟情：爱情 stays unflagged
        // although 情爱 is in the set, so a colon right after a glossed word of the idiom is not
        // read as a split.
        QTest::newRow("吉：祥") << "吉星高照"
                                << "吉星：指三星。吉：祥之星高高照临。" << true;
        QTest::newRow("耳：热") << "酒酣耳熟"
                                << "耳：热指面红过耳。" << true;
        QTest::newRow("a word glossed") << "一见钟情"
                                        << "钟：集中；钟情：爱情专注。" << false;
        QTest::newRow("克：克制") << "克己复礼"
                                  << "克：克制。" << false;
        QTest::newRow("a colon of prose") << "一见钟情"
                                          << "他说：一见钟情。" << false;
    }

    void colonsThatSplitAWordAreFound()
    {
        QFETCH(QString, idiom);
        QFETCH(QString, text);
        QFETCH(bool, splits);
        QCOMPARE(GlossColons::hasColonSplittingWord(idiom, text, isWord), splits);
    }
};

QTEST_GUILESS_MAIN(TestGlossColons)
#include "tst_GlossColons.moc"
