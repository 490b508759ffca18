/*
 * Checks the table of corrupt idiom names and the three ways it is applied. decide gives one
 * Decision per idiom: keep it, rename it with a mended reading, or drop it, optionally in favour
 * of an idiom already in the list. withRightForms rewrites quoted corrupt forms inside text and
 * counts them, and describe turns a decision into a report line. decide runs on the small Fixture
 * table here, while the shipped table is checked on its own.
 */
#include "tools/catalogue/rules/IdiomTextCorrections.h"

#include <QTest>

using qcat::IdiomTextCorrections;

namespace {

using Correction = IdiomTextCorrections::Correction;

// "name|reading" rows.
QList<IdiomTextCorrections::Idiom> idiomsOf(const QStringList &rows)
{
    QList<IdiomTextCorrections::Idiom> idioms;
    for (const QString &row : rows)
        idioms.append({row.section(QLatin1Char('|'), 0, 0), row.section(QLatin1Char('|'), 1)});
    return idioms;
}

// One word per idiom: "keep", "drop", "drop for N" or "rename NAME|READING".
QStringList outcomes(const QList<IdiomTextCorrections::Decision> &decisions)
{
    QStringList words;
    for (const IdiomTextCorrections::Decision &decision : decisions) {
        switch (decision.action) {
        case IdiomTextCorrections::Action::Keep:
            words.append(QStringLiteral("keep"));
            break;
        case IdiomTextCorrections::Action::Drop:
            // A negative mergedInto means a plain drop. Otherwise it is the index, in the input
            // list, of the idiom the dropped one gives way to.
            words.append(decision.mergedInto < 0
                             ? QStringLiteral("drop")
                             : QStringLiteral("drop for %1").arg(decision.mergedInto));
            break;
        case IdiomTextCorrections::Action::Rename:
            words.append(QStringLiteral("rename %1|%2").arg(decision.name, decision.reading));
            break;
        }
    }
    return words;
}

// Each row holds the corrupt name, the right name (empty when there is none), a reading and a
// reason. The reading covers only the changed span, unless it has one syllable for every character
// of the right name, as in the 浮白载笔 row.
const QList<Correction> Fixture = {
    {QStringLiteral("宁为鸡口，无为朋"), QStringLiteral("宁为鸡口，无为牛后"),
     QStringLiteral("niú hòu"), QStringLiteral("truncated")},
    {QStringLiteral("扣盘扪钥"), QStringLiteral("扣盘扪籥"), QStringLiteral("yuè"),
     QStringLiteral("籥 the flute")},
    {QStringLiteral("蹄闲三寻"), QStringLiteral("蹄间三寻"), QStringLiteral("jiān"),
     QStringLiteral("閒 for 间")},
    {QStringLiteral("音相应"), {}, {}, QStringLiteral("fragment")},
    {QStringLiteral("缸载笔"), QStringLiteral("浮白载笔"), QStringLiteral("fú bái zài bǐ"),
     QStringLiteral("whole")},
    {QStringLiteral("风雨亿"), QStringLiteral("风雨飘摇"), QStringLiteral("piāo"),
     QStringLiteral("a reading one syllable short")},
};

} // namespace

class tst_IdiomTextCorrections : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eachCorruptFormIsMendedOrDropped_data()
    {
        QTest::addColumn<QStringList>("idioms");
        QTest::addColumn<QStringList>("expected");

        // The syllable péng is replaced by niú hòu, and the comma in the reading stays in its
        // place.
        QTest::newRow("a lost end restored, the comma kept in the reading")
            << QStringList{"宁为鸡口，无为朋|nìng wéi jī kǒu, wú wéi péng"}
            << QStringList{"rename 宁为鸡口，无为牛后|nìng wéi jī kǒu, wú wéi niú hòu"};
        // fú bái zài bǐ has a syllable for each of the four characters, so it replaces the whole
        // reading, including the syllables of kept characters.
        QTest::newRow("a whole reading mends the kept characters too")
            << QStringList{"缸载笔|gāng zǎi bǐ"} << QStringList{"rename 浮白载笔|fú bái zài bǐ"};
        QTest::newRow("a character in the middle of a four-character idiom")
            << QStringList{"扣盘扪钥|kòu pán mén yào"}
            << QStringList{"rename 扣盘扪籥|kòu pán mén yuè"};
        // 蹄间三寻 is already at index 0, so the corrupt entry is dropped for that index instead of
        // being renamed into a duplicate.
        QTest::newRow("the right form already there: the corrupt one goes to it")
            << QStringList{"蹄间三寻|tí jiān sān xún", "蹄闲三寻|tí xián sān xún"}
            << QStringList{"keep", "drop for 0"};
        QTest::newRow("a fragment with no right form is dropped")
            << QStringList{"音相应|yīn xiāng yìng"} << QStringList{"drop"};
        // piāo gives one syllable for the two new characters 飘摇, so no mended reading fits.
        QTest::newRow("a reading that does not fit the mended form drops the corrupt one")
            << QStringList{"风雨亿|fēng yǔ yì"} << QStringList{"drop"};
        // Three syllables for four characters cannot be lined up with the corrupt name.
        QTest::newRow("a reading that does not fit the corrupt form drops it too")
            << QStringList{"扣盘扪钥|kòu pán yào"} << QStringList{"drop"};
        // Matching is by the whole name, so 钥 inside another idiom, or 宁为鸡口 at the start of a
        // corrupt name, changes nothing.
        QTest::newRow("idioms the table does not name stay, whatever they hold")
            << QStringList{"钥匙在手|yào shi zài shǒu", "宁为鸡口|nìng wéi jī kǒu"}
            << QStringList{"keep", "keep"};
    }

    void eachCorruptFormIsMendedOrDropped()
    {
        QFETCH(QStringList, idioms);
        QFETCH(QStringList, expected);
        QCOMPARE(outcomes(IdiomTextCorrections::decide(idiomsOf(idioms), Fixture)), expected);
    }

    // The reviewed table: each row reads its changed span with one syllable a character, and
    // names its reason, so no row can write a name with a reading that does not fit it.
    void theReviewedTableIsWhole()
    {
        for (const Correction &row : IdiomTextCorrections::table()) {
            QVERIFY2(!row.reason.isEmpty(), qPrintable(row.wrong));
            QVERIFY2(row.wrong != row.right, qPrintable(row.wrong));
            if (row.right.isEmpty())
                continue;
            // Any reading with one syllable a character of the corrupt form will do.
            QString wrong = row.wrong;
            // The copy is needed because QString::remove changes the string in place and row is
            // const. The syllable count leaves out the full-width comma.
            const QStringList syllables(wrong.remove(QStringLiteral("，")).size(),
                                        QStringLiteral("x"));
            const QString reading =
                IdiomTextCorrections::mendedReading({row.wrong, syllables.join(' ')}, row);
            // An empty reading means mendedReading could not place the row's span on a reading
            // that fits the corrupt name.
            QVERIFY2(!reading.isEmpty(), qPrintable(row.wrong));
        }
    }

    void quotedCorruptFormsAreWrittenRight_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("changes");

        // Only forms inside “”, ‘’ or 《》 are rewritten, and changes counts each replacement.
        QTest::newRow("a reference") << QStringLiteral("见“宁为鸡口，无为朋”。")
                                     << QStringLiteral("见“宁为鸡口，无为牛后”。") << 1;
        QTest::newRow("a title and a single quote")
            << QStringLiteral("《寿山福图歌》；‘延津较’")
            << QStringLiteral("《寿山福海图歌》；‘延津剑合’") << 2;
        QTest::newRow("unquoted, a corrupt form may be ordinary text")
            << QStringLiteral("二者合奏时声音相应和") << QStringLiteral("二者合奏时声音相应和")
            << 0;
        // withRightForms takes no table, and forms such as 延津较 are not in Fixture, so it draws on
        // a table of its own.
        QTest::newRow("a note naming a cut form")
            << QStringLiteral("亦作“音相应”") << QStringLiteral("亦作“遥呼相应”") << 1;
    }

    void quotedCorruptFormsAreWrittenRight()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(int, changes);
        int counted = 0;
        QCOMPARE(IdiomTextCorrections::withRightForms(text, counted), expected);
        QCOMPARE(counted, changes);
    }

    void aDecisionIsReportedWithItsReason()
    {
        const auto decisions = IdiomTextCorrections::decide(
            idiomsOf({"蹄间三寻|tí jiān sān xún", "蹄闲三寻|tí xián sān xún",
                      "音相应|yīn xiāng yìng", "扣盘扪钥|kòu pán mén yào"}),
            Fixture);
        // describe gives an empty string for Keep, "name dropped for right (reason)" when merged,
        // "name dropped (reason)" otherwise, and "old → new reading (reason)" for a rename.
        QCOMPARE(IdiomTextCorrections::describe(decisions.at(0)), QString());
        QCOMPARE(IdiomTextCorrections::describe(decisions.at(1)),
                 QStringLiteral("蹄闲三寻 dropped for 蹄间三寻 (閒 for 间)"));
        QCOMPARE(IdiomTextCorrections::describe(decisions.at(2)),
                 QStringLiteral("音相应 dropped (fragment)"));
        QCOMPARE(IdiomTextCorrections::describe(decisions.at(3)),
                 QStringLiteral("扣盘扪钥 → 扣盘扪籥 kòu pán mén yuè (籥 the flute)"));
    }
};

QTEST_GUILESS_MAIN(tst_IdiomTextCorrections)
#include "tst_IdiomTextCorrections.moc"
