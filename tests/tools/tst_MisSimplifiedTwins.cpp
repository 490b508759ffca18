/*
 * Checks that MisSimplifiedTwins::find, given idioms as a name and a blank-separated reading,
 * pairs two forms of one idiom and tells which to drop and which to keep. Each data row lists
 * "name reading" strings and the expected merges. idiomsOf turns the strings into Idiom values.
 * find returns Merge index pairs into that list, which the test slot writes as "dropped → kept"
 * names. The rows cover each direction of the 著/着 pair, 乾, an unconverted character, and cases
 * that must produce no merge.
 */
#include "tools/catalogue/rules/MisSimplifiedTwins.h"

#include <QTest>

using qcat::MisSimplifiedTwins;

namespace {

// "name reading" pairs, the reading's syllables by blanks.
QList<MisSimplifiedTwins::Idiom> idiomsOf(const QStringList &rows)
{
    QList<MisSimplifiedTwins::Idiom> idioms;
    for (const QString &row : rows) {
        // The name ends at the first blank and the reading is the rest, so the reading keeps its
        // own blanks between syllables; for example "以微知著 yǐ wēi zhī zhù" gives name 以微知著 and
        // reading "yǐ wēi zhī zhù".
        const qsizetype blank = row.indexOf(QLatin1Char(' '));
        idioms.append({row.left(blank), row.mid(blank + 1)});
    }
    return idioms;
}

} // namespace

class tst_MisSimplifiedTwins : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theRightFormIsKept_data()
    {
        QTest::addColumn<QStringList>("idioms");
        QTest::addColumn<QStringList>("merges"); // "dropped → kept"

        QTest::newRow("著 in its own sense zhù: the 着 form is a wrong conversion")
            << QStringList{"以微知著 yǐ wēi zhī zhù", "以微知着 yǐ wēi zhī zhe"}
            << QStringList{"以微知着 → 以微知著"};
        QTest::newRow("著 read zhuó: 着 is its simplified form")
            << QStringList{"佛头着粪 fó tóu zhuó fèn", "佛头著粪 fó tóu zhuó fèn"}
            << QStringList{"佛头著粪 → 佛头着粪"};
        QTest::newRow("乾 qián stays, whichever comes first")
            << QStringList{"扭转干坤 niǔ zhuǎn gān kūn", "扭转乾坤 niǔ zhuǎn qián kūn"}
            << QStringList{"扭转干坤 → 扭转乾坤"};
        QTest::newRow("a traditional character left unconverted")
            << QStringList{"不脩边幅 bù xiū biān fú", "不修边幅 bù xiū biān fú"}
            << QStringList{"不脩边幅 → 不修边幅"};
        QTest::newRow("a comma of the idiom takes no syllable")
            << QStringList{"著书立说，传之后世 zhù shū lì shuō, chuán zhī hòu shì",
                           "着书立说，传之后世 zhuó shū lì shuō, chuán zhī hòu shì"}
            << QStringList{"着书立说，传之后世 → 著书立说，传之后世"};
        QTest::newRow("a form without a twin stays")
            << QStringList{"以微知着 yǐ wēi zhī zhe", "仰屋著书 yǎng wū zhù shū"} << QStringList{};
        QTest::newRow("a reading that does not match the characters decides nothing")
            << QStringList{"以微知著 yǐ wēi zhù", "以微知着 yǐ wēi zhī zhe"} << QStringList{};
        QTest::newRow("forms holding merged characters that disagree are left")
            << QStringList{"乾乾 qián qián", "干乾 gān gān"} << QStringList{};
        QTest::newRow("a right form that is not in the catalogue is left")
            << QStringList{"著著 zhù zhuó", "着着 zhuó zhuó"} << QStringList{};
    }

    void theRightFormIsKept()
    {
        QFETCH(QStringList, idioms);
        QFETCH(QStringList, merges);
        const QList<MisSimplifiedTwins::Idiom> given = idiomsOf(idioms);
        QStringList found;
        // dropped and kept are indices into given, not into the expected list. Found keeps find's
        // order, so QCOMPARE checks the order of the merges as well as their content.
        for (const MisSimplifiedTwins::Merge &merge : MisSimplifiedTwins::find(given))
            found.append(given.at(merge.dropped).name + QStringLiteral(" → ") +
                         given.at(merge.kept).name);
        QCOMPARE(found, merges);
    }
};

QTEST_GUILESS_MAIN(tst_MisSimplifiedTwins)
#include "tst_MisSimplifiedTwins.moc"
