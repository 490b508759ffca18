#include "tools/ExplanationRepair.h"

#include <QHash>
#include <QTest>

using qcat::ExplanationRepair;

class TestExplanationRepair : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crossReferencesAreFollowedToTheEnd_data()
    {
        QTest::addColumn<QString>("idiom");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("shown"); // "(none)" for no explanation left
        QTest::addColumn<bool>("unresolved");

        QTest::newRow("not a reference") << "甲"
                                         << "见到“乙”就走。"
                                         << "见到“乙”就走。" << false;
        QTest::newRow("one step") << "甲"
                                  << "同“乙”。"
                                  << "同“乙”。\n乙的解释。" << false;
        QTest::newRow("a chain") << "甲"
                                 << "见〖丙〗"
                                 << "见〖丙〗\n乙的解释。" << false;
        QTest::newRow("参见") << "甲"
                              << "参见“乙”。"
                              << "参见“乙”。\n乙的解释。" << false;
        QTest::newRow("to itself") << "甲"
                                   << "见“甲”。"
                                   << "(none)" << false;
        QTest::newRow("a loop") << "甲"
                                << "见“丁”。"
                                << "见“丁”。" << true;
        QTest::newRow("to a word without explanation") << "甲"
                                                       << "同“无”。"
                                                       << "同“无”。" << true;
    }

    void crossReferencesAreFollowedToTheEnd()
    {
        QFETCH(QString, idiom);
        QFETCH(QString, explanation);
        QFETCH(QString, shown);
        QFETCH(bool, unresolved);
        // 丙 -> 乙 (explained); 丁 -> 戊 -> 丁 loops.
        const QHash<QString, QString> words{
            {"乙", "乙的解释。"}, {"丙", "同“乙”。"}, {"丁", "见“戊”。"}, {"戊", "见“丁”。"}};
        const auto lookup = [&words](const QString &word) -> std::optional<QString> {
            if (!words.contains(word))
                return std::nullopt;
            return words.value(word);
        };
        bool leftUnresolved = false;
        const std::optional<QString> result =
            ExplanationRepair::followed(idiom, explanation, lookup, leftUnresolved);
        QCOMPARE(result.value_or(QStringLiteral("(none)")), shown);
        QCOMPARE(leftUnresolved, unresolved);
    }

    void glossColonsComeBackWhereCertain_data()
    {
        QTest::addColumn<QString>("idiom");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("repaired");
        QTest::newRow("a run of glosses") << "一见钟情"
                                          << "钟集中；钟情爱情专注。指一见就产生了爱情。"
                                          << "钟：集中；钟情：爱情专注。指一见就产生了爱情。";
        QTest::newRow("glosses in sentences") << "不二法门"
                                              << "不二没有分别。法门入道的门径。原为佛教语。"
                                              << "不二：没有分别。法门：入道的门径。原为佛教语。";
        QTest::newRow("a gloss holding a quote") << "案剑瞋目"
                                                 << "案同“按”，握住；瞋瞪眼。握住宝剑。"
                                                 << "案：同“按”，握住；瞋：瞪眼。握住宝剑。";
        QTest::newRow("one gloss of a later word") << "安如磐石"
                                                   << "磐石大石头。如同磐石一般。"
                                                   << "磐石：大石头。如同磐石一般。";
        QTest::newRow("one clause repeating the first word") << "一见钟情"
                                                             << "一见就产生了爱情。"
                                                             << "一见就产生了爱情。";
        QTest::newRow("one clause, one character") << "哀思如潮"
                                                   << "哀伤的思绪如潮。"
                                                   << "哀伤的思绪如潮。";
        QTest::newRow("a comma, not a lost colon") << "哀丝豪竹"
                                                   << "丝，指弦乐器；竹，指管乐器。"
                                                   << "丝，指弦乐器；竹，指管乐器。";
        QTest::newRow("colons already there") << "一见钟情"
                                              << "钟：集中；钟情：爱情专注。"
                                              << "钟：集中；钟情：爱情专注。";
        QTest::newRow("glosses out of the idiom's order") << "一见钟情"
                                                          << "钟情爱情专注；见看见。"
                                                          << "钟情：爱情专注；见看见。";
        QTest::newRow("no gloss") << "一见钟情"
                                  << "指男女初见就产生了爱情。"
                                  << "指男女初见就产生了爱情。";
    }

    void glossColonsComeBackWhereCertain()
    {
        QFETCH(QString, idiom);
        QFETCH(QString, explanation);
        QFETCH(QString, repaired);
        QCOMPARE(ExplanationRepair::withGlossColons(idiom, explanation), repaired);
    }

    void halfWidthMarksBetweenCharactersBecomeFullWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("repaired");
        QTest::newRow("all five") << "丝;竹?乐(器)声,音"
                                  << "丝；竹？乐（器）声，音";
        QTest::newRow("beside Latin or digits stay") << "见A;B，1943-1944年,x"
                                                     << "见A;B，1943-1944年,x";
        QTest::newRow("at the ends stay") << ";丝;"
                                          << ";丝;";
    }

    void halfWidthMarksBetweenCharactersBecomeFullWidth()
    {
        QFETCH(QString, text);
        QFETCH(QString, repaired);
        QCOMPARE(ExplanationRepair::withFullWidthBetweenHan(text), repaired);
    }

    void referencesAreLookedUpUnderOtherForms()
    {
        const auto simplified = [](const QString &text) {
            return QString(text).replace(u'纔', u'才');
        };
        QCOMPARE(ExplanationRepair::referenceForms(QStringLiteral("吐哺握髪"), simplified),
                 (QStringList{QStringLiteral("吐哺握髪"), QStringLiteral("吐哺握发")}));
        QCOMPARE(ExplanationRepair::referenceForms(QStringLiteral("一波纔动万波随"), simplified),
                 (QStringList{QStringLiteral("一波纔动万波随"), QStringLiteral("一波才动万波随")}));
        QCOMPARE(ExplanationRepair::referenceForms(QStringLiteral("顺风行船。"), simplified),
                 (QStringList{QStringLiteral("顺风行船。"), QStringLiteral("顺风行船")}));
        QCOMPARE(ExplanationRepair::referenceForms(QStringLiteral("一心一意"), simplified),
                 QStringList{QStringLiteral("一心一意")});
        // A chain through a traditional form reaches the explanation of the simplified word.
        const QHash<QString, QString> source{
            {QStringLiteral("吐哺握发"), QStringLiteral("比喻礼贤下士。")}};
        const auto lookup = [&](const QString &word) -> std::optional<QString> {
            for (const QString &form : ExplanationRepair::referenceForms(word, simplified)) {
                if (source.contains(form))
                    return source.value(form);
            }
            return std::nullopt;
        };
        bool unresolved = true;
        QCOMPARE(ExplanationRepair::followed(QStringLiteral("吐哺捉发"),
                                             QStringLiteral("见“吐哺握髪”。"), lookup, unresolved),
                 QStringLiteral("见“吐哺握髪”。\n比喻礼贤下士。"));
        QVERIFY(!unresolved);
    }

    void garbledPiecesAreTakenOutAndListed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("repaired");
        QTest::addColumn<QStringList>("removed");
        QTest::newRow("a hex remnant") << "两端的涅fd21！本辰。"
                                       << "两端的涅本辰。" << QStringList{"fd21！"};
        QTest::newRow("a hex remnant and the bytes out of step after it")
            << "两端的涅fd21！本辰纭＜《维摩诘经》"
            << "两端的涅《维摩诘经》" << QStringList{"fd21！本辰纭＜"};
        QTest::newRow("a hex remnant before >") << "鸡置前，c07d＞票"
                                                << "鸡置前，票" << QStringList{"c07d＞"};
        QTest::newRow("private-use characters") << QString::fromUtf16(u"玉\uE001\uE002吻") << "玉吻"
                                                << QStringList{QString::fromUtf16(u"\uE001\uE002")};
        QTest::newRow("a run of odd blocks with ideographs between")
            << "语出《汉┦椤ぱ钽⒋》古与今"
            << "语出《汉》古与今" << QStringList{"┦椤ぱ钽⒋"};
        QTest::newRow("two runs four ideographs apart")
            << "甲⒉妗⒏辍⒚乙丙丁戊㈥己"
            << "甲乙丙丁戊己" << QStringList{"⒉妗⒏辍⒚", "㈥"};
        QTest::newRow("a Roman numeral") << "玉吻龛ⅲ大放厥词"
                                         << "玉吻龛大放厥词" << QStringList{"ⅲ"};
        QTest::newRow("circled numbers of senses stay")
            << "①形容多而分散。②形容少许"
            << "①形容多而分散。②形容少许" << QStringList{};
        QTest::newRow("hex-like Latin not glued to a character stays")
            << "苏联1943年作 cafe！"
            << "苏联1943年作 cafe！" << QStringList{};
    }

    void garbledPiecesAreTakenOutAndListed()
    {
        QFETCH(QString, text);
        QFETCH(QString, repaired);
        QFETCH(QStringList, removed);
        QStringList pieces;
        QCOMPARE(ExplanationRepair::withoutGarble(text, pieces), repaired);
        QCOMPARE(pieces, removed);
    }

    void englishLinesLoseTheBlankBeforeSemicolons()
    {
        QCOMPARE(ExplanationRepair::tidiedEnglish(
                     QStringLiteral("lit. draw legs on a snake ; fig. to ruin  ; x;y")),
                 QStringLiteral("lit. draw legs on a snake; fig. to ruin; x;y"));
    }
};

QTEST_GUILESS_MAIN(TestExplanationRepair)
#include "tst_ExplanationRepair.moc"
