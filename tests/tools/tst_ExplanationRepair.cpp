/*
 * Checks the repairs of idiom explanations that point to another entry. It follows chains of 见, 同
 * and 参见 references to a real explanation and tries other written forms of a referenced word. It
 * also drops notes that only name the idiom itself, reads a bare note of another form as a
 * reference, and tidies blanks in English lines. Lookups and simplification are passed in as
 * lambdas over small fixed tables, so each test decides exactly which words exist.
 */
#include "tools/catalogue/explanations/ExplanationRepair.h"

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
        // When a reference resolves, it keeps its own text and gains the final explanation on a
        // new line. A reference to the idiom itself leaves no explanation. A loop or a missing
        // target leaves the text unchanged with unresolved set.
        QTest::addColumn<QString>("shown"); // "(none)" for no explanation left
        QTest::addColumn<bool>("unresolved");

        QTest::newRow("not a reference") << "甲"
                                         << "见到“乙”就走。"
                                         << "见到“乙”就走。" << false;
        QTest::newRow("one step") << "甲"
                                  << "同“乙”。"
                                  << "同“乙”。\n乙的解释。" << false;
        // 丙 is itself a reference to 乙, so only the last explanation in the chain is appended, not
        // the intermediate 同“乙”。. The 〖〗 brackets mark a reference just as quotes do.
        QTest::newRow("a chain") << "甲"
                                 << "见〖丙〗"
                                 << "见〖丙〗\n乙的解释。" << false;
        QTest::newRow("参见") << "甲"
                              << "参见“乙”。"
                              << "参见“乙”。\n乙的解释。" << false;
        QTest::newRow("to itself") << "甲"
                                   << "见“甲”。"
                                   << "(none)" << false;
        // 丁 leads to 戊 and back to 丁, so followed has to notice the revisit in order to return. It
        // then gives back the input unchanged and flags it.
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
            // contains is checked first so that a missing word gives nullopt rather than the empty
            // QString that value would return.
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

    void referencesAreLookedUpUnderOtherForms()
    {
        // The lambda only maps 纔 to 才, so the 髪 to 发 step in the first result is done by
        // referenceForms itself.
        const auto simplified = [](const QString &text) {
            return QString(text).replace(u'纔', u'才');
        };
        // referenceForms lists the word first, then a simplified form when one differs, then the
        // word without a trailing 。. A word that needs neither gives a single form.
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
        // lookup tries every form in order, so a reference written 吐哺握髪 finds the entry stored
        // under 吐哺握发.
        const auto lookup = [&](const QString &word) -> std::optional<QString> {
            for (const QString &form : ExplanationRepair::referenceForms(word, simplified)) {
                if (source.contains(form))
                    return source.value(form);
            }
            return std::nullopt;
        };
        // unresolved starts true, so the check below also proves that followed clears the flag on
        // success instead of only setting it.
        bool unresolved = true;
        QCOMPARE(ExplanationRepair::followed(QStringLiteral("吐哺捉发"),
                                             QStringLiteral("见“吐哺握髪”。"), lookup, unresolved),
                 QStringLiteral("见“吐哺握髪”。\n比喻礼贤下士。"));
        QVERIFY(!unresolved);
    }

    void notesNamingTheIdiomItselfAreDropped_data()
    {
        QTest::addColumn<QString>("idiom");
        QTest::addColumn<QString>("explanation");
        // The self-naming note is removed together with its sense number. The remaining senses are
        // renumbered, and a single remaining sense loses its number. nullopt means nothing is
        // left.
        QTest::addColumn<QString>("kept"); // "(none)" for nothing left

        QTest::newRow("the note alone, then a reference") << "鸡犬不安"
                                                          << "1.亦作“鸡犬不安”。\n2.见“鸡犬不宁”。"
                                                          << "见“鸡犬不宁”。";
        QTest::newRow("同 itself, then a reference") << "坐而待毙"
                                                     << "1.同“坐而待毙”。\n2.见“坐以待毙”。"
                                                     << "见“坐以待毙”。";
        QTest::newRow("a note at the end of a sense") << "甲乙丙丁"
                                                      << "比喻勇士。亦作“甲乙丙丁”。"
                                                      << "比喻勇士。";
        // The note's form 戎马倥傯 only equals the idiom once the lambda maps 傯 to 偬, so the
        // comparison is made on simplified text.
        QTest::newRow("a variant that simplification made the idiom")
            << "戎马倥偬"
            << "1.亦作“戎马倥傯”。\n2.指军务繁忙。\n3.指战乱。"
            << "1.指军务繁忙。\n2.指战乱。";
        // In a list of forms only the one naming the idiom is removed, and 亦作 stays with the rest.
        QTest::newRow("one of several forms") << "甲乙丙丁"
                                              << "亦作“甲乙丙丁”、“甲乙丙戊”。比喻勇士。"
                                              << "亦作“甲乙丙戊”。比喻勇士。";
        QTest::newRow("another idiom's name stays") << "目睁口呆"
                                                    << "亦作“目瞪口呆”。"
                                                    << "亦作“目瞪口呆”。";
        // A 同 gloss of a single character of the idiom is content, not a self-name, so it stays.
        QTest::newRow("a gloss with 同 stays") << "案剑瞋目"
                                               << "案同“按”，握住。"
                                               << "案同“按”，握住。";
        QTest::newRow("nothing but the note") << "甲乙丙丁"
                                              << "见“甲乙丙丁”。"
                                              << "(none)";
    }

    void notesNamingTheIdiomItselfAreDropped()
    {
        QFETCH(QString, idiom);
        QFETCH(QString, explanation);
        QFETCH(QString, kept);
        const auto simplified = [](const QString &text) {
            return QString(text).replace(u'傯', u'偬');
        };
        QCOMPARE(ExplanationRepair::withoutSelfNames(idiom, explanation, simplified)
                     .value_or(QStringLiteral("(none)")),
                 kept);
    }

    void aNoteOfAnotherFormIsAReference()
    {
        // A 亦作 note counts as a reference only when it is the whole explanation. Once a gloss
        // follows, nullopt is expected.
        QCOMPARE(ExplanationRepair::referenceOf(QStringLiteral("亦作“目瞪口呆”。")),
                 std::optional<QString>(QStringLiteral("目瞪口呆")));
        QCOMPARE(ExplanationRepair::referenceOf(QStringLiteral("亦作“目瞪口呆”。形容吃惊。")),
                 std::nullopt);
    }

    void englishLinesLoseTheBlankBeforeSemicolons()
    {
        // Every run of blanks before a semicolon is removed, one blank or several. A semicolon
        // with no blank before it, as in x;y, stays as written.
        QCOMPARE(ExplanationRepair::tidiedEnglish(
                     QStringLiteral("lit. draw legs on a snake ; fig. to ruin  ; x;y")),
                 QStringLiteral("lit. draw legs on a snake; fig. to ruin; x;y"));
    }
};

QTEST_GUILESS_MAIN(TestExplanationRepair)
#include "tst_ExplanationRepair.moc"
