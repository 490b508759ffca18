/*
 * Checks the index of two-character pairs behind the search by meaning. It covers how a text is
 * cut into pairs, how a list of ids survives EncodeIds and DecodeIds, and whether Candidates gives
 * an id list or none. Each catalogue test first builds basic.tsv through ServiceCatalogue. It then
 * asks Candidates and runs the same conditions twice on the connection held in AppContext: as the
 * plain statement, and restricted to the candidates. The candidate run must return the same names
 * in the same order. The stale-index cases show which changes make Candidates return nothing,
 * leaving the plain statement to serve.
 */
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/CmnDBAccess.h"
#include "data/CmnParameters.h"
#include "data/DBAItems.h"
#include "data/MeaningIndex.h"
#include "platform/db/ResultSet.h"
#include "tests/data/MeaningRows.h"
#include "tests/data/ServiceCatalogue.h"

#include <QTest>

namespace {

using MeaningRows::meaningConditions;
using MeaningRows::namesOf;

qdb::Connection *connection()
{
    // Candidates and both statements in plainAndIndexed read through this one connection, so they
    // all see the catalogue the test has just built.
    return AppContext->Connection->ADOConnection;
}

// The rows of the plain statement and those of the statement on the index's candidates.
QPair<QStringList, QStringList> plainAndIndexed(const QStringList &words,
                                                const std::optional<QList<int>> &candidates)
{
    // One access object per statement, as the service uses them.
    const TParameters conditions = meaningConditions(words);
    const QStringList plain = namesOf(TItems(connection()).GetItems(&conditions).get());
    // Without candidates the second list is a single marker row that no idiom name matches, so
    // comparing it with the plain rows fails and shows why.
    if (!candidates)
        return {plain, {QStringLiteral("<no candidates>")}};
    // GetItemsAmong applies the same conditions to the candidate ids only; the tests compare its
    // names with the plain ones element by element, so order counts as well as membership.
    return {plain, namesOf(TItems(connection()).GetItemsAmong(*candidates, &conditions).get())};
}

} // namespace

// The index of the explanations' two-character words narrows the search by meaning to the same
// rows as the plain statement.
class tst_MeaningIndex : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pairsOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pairs");
        // Pairs are adjacent characters, returned sorted and without duplicates. 坚持不懈 gives 坚持,
        // 持不, 不懈, listed as 不懈, 坚持, 持不; 百发百发 gives 百发 twice and 发百 once, and each is kept once.
        QTest::newRow("Chinese") << u"坚持不懈"_qs
                                 << QStringList{u"不懈"_qs, u"坚持"_qs, u"持不"_qs};
        QTest::newRow("repeated") << u"百发百发"_qs << QStringList{u"发百"_qs, u"百发"_qs};
        // Any ASCII character between two characters, a space or a LIKE wildcard included, ends a
        // pair; here every Chinese character has an ASCII neighbour, so no pair is left.
        QTest::newRow("ASCII breaks a pair") << u"形a容 人"_qs << QStringList{};
        QTest::newRow("wildcards break a pair") << u"形%容_人"_qs << QStringList{};
        QTest::newRow("one character") << u"心"_qs << QStringList{};
        // A pair counts characters, not UTF-16 units: two characters outside the BMP, four units,
        // make one pair.
        QTest::newRow("beyond the BMP") << u"𠀀𠀁"_qs << QStringList{u"𠀀𠀁"_qs};
        QTest::newRow("Latin letters with accents") << u"éè"_qs << QStringList{u"éè"_qs};
    }

    void pairsOfText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pairs);
        QCOMPARE(MeaningIndex::PairsOf(text), pairs);
    }

    void idsRoundTrip_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("none") << QList<int>{};
        QTest::newRow("small") << QList<int>{1, 2, 3, 127, 128};
        // The ids rise, with gaps up to nearly two thousand million, and must come back exactly.
        QTest::newRow("large gaps") << QList<int>{5, 300, 70000, 2000000000};
    }

    void idsRoundTrip()
    {
        QFETCH(QList<int>, ids);
        QCOMPARE(MeaningIndex::DecodeIds(MeaningIndex::EncodeIds(ids)), ids);
    }

    void brokenListStopsAtItsEnd()
    {
        // Input that ends in the middle of a value keeps the whole values before it; {5} survives
        // here, and eight 0xff bytes decode to an empty list rather than failing.
        QCOMPARE(MeaningIndex::DecodeIds(QByteArray("\x05\x81", 2)), QList<int>{5});
        QCOMPARE(MeaningIndex::DecodeIds(QByteArray(8, '\xff')), QList<int>{});
    }

    // The builder writes the index; its candidates give the plain statement's rows and order,
    // the user's own idioms (not in the index) included.
    void sameRowsAsThePlainStatement_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("one word") << QStringList{u"比喻"_qs}
                                  << QStringList{u"百发百中"_qs, u"才高八斗"_qs, u"高山流水"_qs};
        QTest::newRow("two words")
            << QStringList{u"形容"_qs, u"认真"_qs} << QStringList{u"一丝不苟"_qs};
        QTest::newRow("a word and ASCII")
            << QStringList{u"HEART"_qs, u"专心"_qs} << QStringList{u"一心一意"_qs};
        // An own idiom is found though its explanation is not in the index, so the candidates must
        // include own idioms.
        QTest::newRow("own idiom") << QStringList{u"解释"_qs} << QStringList{u"一言为定"_qs};
        QTest::newRow("absent") << QStringList{u"不存在的词"_qs} << QStringList{};
        // A pair that no explanation holds still gives candidates, just none that match.
        QTest::newRow("a pair no idiom holds") << QStringList{u"形风"_qs} << QStringList{};
    }

    void sameRowsAsThePlainStatement()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, found);
        ServiceCatalogue catalogue;
        QVERIFY(catalogue.buildFixture(QStringLiteral("basic.tsv")));
        const std::optional<QList<int>> candidates = MeaningIndex::Candidates(connection(), words);
        QVERIFY(candidates);
        const auto [plain, indexed] = plainAndIndexed(words, candidates);
        QCOMPARE(plain, found);
        QCOMPARE(indexed, plain);
    }

    void noPairNoCandidates()
    {
        ServiceCatalogue catalogue;
        QVERIFY(catalogue.buildFixture(QStringLiteral("basic.tsv")));
        // Words with no pair, one character or ASCII only, give no candidates at all.
        QVERIFY(!MeaningIndex::Candidates(connection(), {u"心"_qs, u"heart"_qs}));
        // The third argument caps the candidates: the five rows here fit a cap of five, and a cap
        // of four gives no candidates, so the cap is inclusive.
        QVERIFY(MeaningIndex::Candidates(connection(), {u"比喻"_qs}, 5)); // three and two own
        QVERIFY(!MeaningIndex::Candidates(connection(), {u"比喻"_qs}, 4));
    }

    // A built-in idiom changed by any tool makes the index stale until the builder writes it
    // again; the user's own idioms may change freely. A catalogue without the index (made by
    // another tool) has no candidates: the plain statement serves it.
    void staleOrMissingIndexIsNotUsed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("used");
        QTest::newRow("built-in explanation")
            << u"update Item set Description = '比喻新词' where ItemID = 6"_qs << false;
        QTest::newRow("new built-in idiom")
            << u"insert into Item (ItemID, TypeID, ItemName, ItemPY, UserDefine, Description) "
               "values (30, 21, '新成语', 'xin cheng yu', 0, '比喻')"_qs
            << false;
        QTest::newRow("own idiom made built-in")
            << u"update Item set UserDefine = 0 where ItemID = 16"_qs << false;
        QTest::newRow("own idiom saved")
            << u"insert into Item (ItemID, TypeID, ItemName, ItemPY, UserDefine, Description) "
               "values (30, 21, '新成语', 'xin cheng yu', 1, '比喻')"_qs
            << true;
        QTest::newRow("own explanation changed")
            << u"update Item set Description = '比喻' where ItemID = 16"_qs << true;
        // With the pair table dropped, Candidates must report none rather than fail.
        QTest::newRow("no index") << u"drop table ItemBigram"_qs << false;
    }

    void staleOrMissingIndexIsNotUsed()
    {
        QFETCH(QString, change);
        QFETCH(bool, used);
        ServiceCatalogue catalogue;
        QVERIFY(catalogue.buildFixture(QStringLiteral("basic.tsv")));
        QVERIFY(catalogue.exec(change) >= 0);
        const QStringList words{u"比喻"_qs};
        const std::optional<QList<int>> candidates = MeaningIndex::Candidates(connection(), words);
        // Only changes to own idioms leave the index usable; when it is used, it must still agree
        // with the plain statement.
        QCOMPARE(bool(candidates), used);
        if (candidates) {
            const auto [plain, indexed] = plainAndIndexed(words, candidates);
            QCOMPARE(indexed, plain);
        }
    }
};

QTEST_GUILESS_MAIN(tst_MeaningIndex)
#include "tst_MeaningIndex.moc"
