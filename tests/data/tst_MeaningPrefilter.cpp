/*
 * Checks that the search by meaning through TMeaningPrefilter returns exactly the rows of the
 * plain LIKE statement. Search is tested directly on NUL-separated texts with their start offsets,
 * and WordsOf on which conditions it accepts. The remaining tests compare TVestriSys::GetItems
 * with a statement run through TDBAccess that bypasses the prefilter, on the basic.tsv fixture.
 * They cover quoting, wildcards, bytes that are not valid UTF-8, changes made through another
 * SQLite connection, and a second catalogue opened after the first.
 */
#include "core/CmnAppConfig.h"
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "core/IniFile.h"
#include "data/BizVestri.h"
#include "data/CmnDBAccess.h"
#include "data/CmnParameters.h"
#include "data/MeaningPrefilter.h"
#include "platform/db/ResultSet.h"
#include "tests/data/MeaningRows.h"
#include "tests/data/ServiceCatalogue.h"

#include <QFile>
#include <QTest>
#include <sqlite3.h>

namespace {

using MeaningRows::meaningConditions;
using MeaningRows::namesOf;

// The rows of the plain statement, which never goes through the prefilter.
QStringList plainStatementNames(const TParameters &conditions)
{
    // Same WHERE and ORDER BY ItemPY ASC as the service, so the two name lists can be compared in
    // order.
    TDBAccess access(AppContext->Connection->ADOConnection);
    const ResultSetPtr rows =
        access.OpenQuery(QStringLiteral("select * from Item WHERE ") + conditions.GetCondition() +
                         QStringLiteral(" ORDER BY ItemPY ASC"));
    return namesOf(rows.get());
}

// A statement run on a connection of its own, as another program or tool would.
bool execOnAnotherConnection(const QString &dir, const char *sql)
{
    // The other connection needs the same key as the catalogue, read from vestri.ini beside
    // vestri.dat; an absent entry gives an empty password.
    const QString password =
        IniFile(dir + QStringLiteral("/vestri.ini"))
            .readString(TAppConfig::SystemSection(), TAppConfig::PasswordKey(), QString());
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(dir + QStringLiteral("/vestri.dat"));
    const QByteArray key = password.toUtf8();
    // The && chain stops at the first failing call, and ok is true only if the statement changed
    // exactly one row.
    const bool ok =
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_key(db, key.constData(), int(key.size())) == SQLITE_OK &&
        sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes(db) == 1;
    // Closed on every path, including a failed open; closing a null handle is a no-op in SQLite.
    sqlite3_close(db);
    return ok;
}

} // namespace

// The search by meaning through the prefilter gives exactly the rows of LIKE '%word%'.
class tst_MeaningPrefilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void search_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QList<int>>("ids");
        // Ids are positions in the id list: 心 occurs in texts 1 and 2, and adding 两 keeps only 2.
        QTest::newRow("one word") << QStringList{"心"} << QList<int>{1, 2};
        QTest::newRow("all words must hold") << QStringList{"心", "两"} << QList<int>{2};
        // The texts are lowered before joining, so the search folds ASCII letters only; Ä does not
        // find ä.
        QTest::newRow("ASCII letters without regard to case")
            << QStringList{"HEART"} << QList<int>{1};
        QTest::newRow("non-ASCII case is not folded") << QStringList{"Ä"} << QList<int>{};
        QTest::newRow("not present") << QStringList{"不存在"} << QList<int>{};
        // An empty word matches every text, as LIKE '%%' does.
        QTest::newRow("an empty word holds everywhere") << QStringList{""} << QList<int>{1, 2, 3};
        QTest::newRow("a word never spans two texts") << QStringList{"意两"} << QList<int>{};
    }

    void search()
    {
        QFETCH(QStringList, words);
        QFETCH(QList<int>, ids);
        const QList<QByteArray> texts{"一心一意 heart", "一心两用", "ä 认真"};
        QByteArray joined;
        QList<qsizetype> starts;
        for (const QByteArray &text : texts) {
            // Each start is the byte offset of a text in joined; the n-th start goes with the n-th
            // id passed to Search.
            starts.append(joined.size());
            // The NUL after each text marks where it ends, so a match is bound to one text.
            joined.append(text.toLower()).append('\0');
        }
        QCOMPARE(TMeaningPrefilter::Search(joined, starts, {1, 2, 3}, words), ids);
    }

    void wordsOf_data()
    {
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<bool>("served");
        // WordsOf accepts only Description LIKE patterns of the form %word%, with no % or _ inside
        // the word; %% gives an empty word.
        QTest::newRow("words") << QStringList{"%心%", "%意%"} << true;
        QTest::newRow("an empty word") << QStringList{"%%"} << true;
        QTest::newRow("a wildcard inside") << QStringList{"%心%意%"} << false;
        QTest::newRow("an underscore inside") << QStringList{"%心_%"} << false;
        QTest::newRow("no leading percent") << QStringList{"心%"} << false;
    }

    void wordsOf()
    {
        QFETCH(QStringList, patterns);
        QFETCH(bool, served);
        TParameters conditions;
        for (const QString &pattern : patterns)
            conditions.AddParam(QStringLiteral("Description"), QStringLiteral("LIKE"), pattern);
        QCOMPARE(TMeaningPrefilter::WordsOf(&conditions).has_value(), served);

        TParameters other;
        other.AddParam(QStringLiteral("ItemName"), QStringLiteral("LIKE"), QStringLiteral("%心%"));
        // A condition on another field, or no conditions, gives no words, leaving the plain
        // statement to run.
        QVERIFY(!TMeaningPrefilter::WordsOf(&other));
        QVERIFY(!TMeaningPrefilter::WordsOf(nullptr));
    }

    void sameRowsAsThePlainStatement_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::newRow("Chinese word") << QStringList{"比喻"};
        QTest::newRow("two words") << QStringList{"比喻", "才"};
        QTest::newRow("English, other case") << QStringList{"HEART"};
        QTest::newRow("absent") << QStringList{"不存在的词"};
        // Quotes in the word check that the literal is escaped the same way on both paths.
        QTest::newRow("quote") << QStringList{"'一'"};
        QTest::newRow("empty word") << QStringList{""};
        // A % inside the word is not served by the prefilter, and the result must still equal the
        // plain statement.
        QTest::newRow("wildcard falls back") << QStringList{"山%水"};
    }

    void sameRowsAsThePlainStatement()
    {
        QFETCH(QStringList, words);
        ServiceCatalogue catalogue;
        QVERIFY(catalogue.buildFixture(QStringLiteral("basic.tsv")));
        const TParameters conditions = meaningConditions(words);
        TVestriSys sys;
        const QStringList expected = plainStatementNames(conditions);
        QCOMPARE(namesOf(sys.GetItems(&conditions).get()), expected);
    }

    // An explanation whose bytes are not plain UTF-8: SQLite's LIKE reads them as characters
    // that no byte search finds, so such a row is left to LIKE.
    void oddBytesAreLeftToLike_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<QString>("word");
        QTest::newRow("overlong sequence, read as U+FFFD")
            << QByteArray("41c0af42") << u"\ufffd"_qs;
        QTest::newRow("U+FFFE, read as U+FFFD") << QByteArray("efbfbe") << u"\ufffd"_qs;
        QTest::newRow("lone continuation byte") << QByteArray("41a9") << u"\u00a9"_qs;
        QTest::newRow("cut sequence") << QByteArray("e4b861") << u"\u0138a"_qs;
    }

    void oddBytesAreLeftToLike()
    {
        QFETCH(QByteArray, hex);
        QFETCH(QString, word);
        ServiceCatalogue catalogue;
        QVERIFY(catalogue.buildFixture(QStringLiteral("basic.tsv")));
        // cast(x'…' as text) stores the raw bytes unchanged as the explanation of item 5; exactly
        // one row must change.
        QCOMPARE(catalogue.exec(QStringLiteral("update Item set Description = cast(x'%1' as text) "
                                               "where ItemID = 5")
                                    .arg(QString::fromLatin1(hex))),
                 1);
        const TParameters conditions = meaningConditions({word});
        const QStringList expected = plainStatementNames(conditions);
        // LIKE itself finds item 5 by the character it reads from those bytes; the prefilter path
        // must not lose that row.
        QCOMPARE(expected, QStringList{"高山流水"});
        TVestriSys sys;
        QCOMPARE(namesOf(sys.GetItems(&conditions).get()), expected);
    }

    // Another connection (another program, another tool) changes an explanation: the next
    // search sees it.
    void followsChangesMadeElsewhere()
    {
        ServiceCatalogue catalogue;
        QVERIFY(catalogue.buildFixture(QStringLiteral("basic.tsv")));
        const TParameters conditions = meaningConditions({QStringLiteral("新词")});
        TVestriSys sys;
        // No explanation holds 新词 yet, so the first search is empty.
        QCOMPARE(namesOf(sys.GetItems(&conditions).get()), QStringList());

        QCOMPARE(
            catalogue.exec(QStringLiteral("update Item set Description = '新词' where ItemID = 5")),
            1);
        // A change through the test's own connection shows up in the next search with the same
        // TVestriSys.
        QCOMPARE(namesOf(sys.GetItems(&conditions).get()), QStringList{"高山流水"});

        QVERIFY(execOnAnotherConnection(catalogue.dir(),
                                        "update Item set Description = '新词' where ItemID = 6"));
        // A change made through a separate SQLite connection must show up too, after 高山流水 in
        // ItemPY order.
        QCOMPARE(namesOf(sys.GetItems(&conditions).get()), (QStringList{"高山流水", "山清水秀"}));
    }

    // A catalogue opened after another one is never searched with the other's texts.
    void aNewCatalogueIsReadAfresh()
    {
        const TParameters conditions = meaningConditions({QStringLiteral("知音")});
        {
            // The first catalogue and its TVestriSys are destroyed at the end of this block,
            // before the second is built.
            ServiceCatalogue first;
            QVERIFY(first.buildFixture(QStringLiteral("basic.tsv")));
            TVestriSys sys;
            QCOMPARE(namesOf(sys.GetItems(&conditions).get()), QStringList{"高山流水"});
        }
        ServiceCatalogue second;
        // The second catalogue holds one idiom whose explanation lacks 知音, so any hit could only
        // come from the first catalogue's texts.
        QVERIFY(second.buildFromTsv("type\t1\t0\tA\t1\tA\n"
                                    "item\t1\t1\t别的\tbie de\t0\t没有那个词\t\\N\n"));
        TVestriSys sys;
        QCOMPARE(namesOf(sys.GetItems(&conditions).get()), QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_MeaningPrefilter)
#include "tst_MeaningPrefilter.moc"
