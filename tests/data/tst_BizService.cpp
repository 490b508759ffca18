/*
 * Tests how TService draws IDs from the catalogue's NextID counter and how it passes statements on
 * to the data layer. Each test gets a fresh basic catalogue whose counter holds 20; cleanup
 * releases it, and the global context with it, before the next test. Two tests hook the writer to
 * make a second copy of the program draw IDs between our read of the counter and our write. A
 * third runs both copies at once and checks the union of their IDs. The last checks result sets
 * and row counts coming back through the service.
 */
#include "data/BizService.h"
#include "data/DBANextID.h"
#include "tests/data/ServiceCatalogue.h"

#include <QProcess>
#include <QSet>
#include <QTest>

namespace {

// Another copy of the program drawing `count` IDs; its IDs are appended to `ids`.
void peerDraws(const QString &dir, int count, QList<int> &ids)
{
    // Starts the peer program with the catalogue's directory, the draw-ids command and the count;
    // the peer prints one ID per line. A failing QVERIFY or QCOMPARE here returns only from this
    // helper, but the failure is still recorded against the running test.
    QProcess peer;
    peer.start(QStringLiteral(QUORVEL_CATALOGUE_PEER),
               {dir, QStringLiteral("draw-ids"), QString::number(count)});
    QVERIFY(peer.waitForFinished(60000));
    QCOMPARE(peer.exitCode(), 0);
    // Output that ends in a newline splits into a trailing empty element, which the empty-line
    // check skips.
    for (const QByteArray &line : peer.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            ids << line.toInt();
    }
}

} // namespace

class tst_BizService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_catalogue = std::make_unique<ServiceCatalogue>();
        QVERIFY(m_catalogue->buildFixture(QStringLiteral("basic.tsv"))); // NextID 20
    }
    void cleanup() { m_catalogue.reset(); }

    void successiveIdsLeaveTheNextInTheCounter();
    void drawsAgainWhenAnotherProcessDrewMeanwhile();
    void givesUpAfterRepeatedConflicts();
    void twoProcessesDrawingAtOnceNeverShareAnId();
    void forwardsStatements();

private:
    std::unique_ptr<ServiceCatalogue> m_catalogue;
};

void tst_BizService::successiveIdsLeaveTheNextInTheCounter()
{
    TService service;
    // Each draw hands out the counter's value and leaves the next one. A second TService continues
    // at 22, so the counter lives in the catalogue and not in the service object.
    QCOMPARE(service.GetNextID(), 20);
    QCOMPARE(service.GetNextID(), 21);
    QCOMPARE(TService().GetNextID(), 22);
    QCOMPARE(m_catalogue->value(QStringLiteral("select ID from NextID")), QStringLiteral("23"));
}

void tst_BizService::drawsAgainWhenAnotherProcessDrewMeanwhile()
{
    if (ServiceCatalogue::onServer())
        QSKIP("hooks the file engine's writer; on a server tst_ServerSoak draws IDs from two "
              "processes");
    QList<int> theirs;
    // The peer draws only the first time the hook fires. Our first attempt therefore meets a
    // counter already moved from 20 to 21 and must read again. Our second attempt runs undisturbed
    // and takes 21.
    BeforeEachTransaction meanwhile(m_catalogue->writer(), [&] {
        if (theirs.isEmpty())
            peerDraws(m_catalogue->dir(), 1, theirs);
    });
    const int ours = TService().GetNextID();
    QCOMPARE(meanwhile.count(), 2); // read, conflict, read again, written
    QCOMPARE(theirs, QList<int>{20});
    QCOMPARE(ours, 21);
    QCOMPARE(m_catalogue->value(QStringLiteral("select ID from NextID")), QStringLiteral("22"));
}

void tst_BizService::givesUpAfterRepeatedConflicts()
{
    if (ServiceCatalogue::onServer())
        QSKIP("hooks the file engine's writer; on a server tst_ServerSoak draws IDs from two "
              "processes");
    QList<int> theirs;
    // The peer draws before every transaction, so every attempt of ours finds the counter moved.
    // Five peer IDs are expected, so the test holds only while NextIDAttempts is five; every peer
    // draw is committed and none of ours is, which leaves 25.
    BeforeEachTransaction meanwhile(m_catalogue->writer(),
                                    [&] { peerDraws(m_catalogue->dir(), 1, theirs); });
    QVERIFY_THROWS_EXCEPTION(TNextIDConflict, TService().GetNextID());
    QCOMPARE(meanwhile.count(), TService::NextIDAttempts);
    QCOMPARE(theirs, QList<int>({20, 21, 22, 23, 24}));
    QCOMPARE(m_catalogue->value(QStringLiteral("select ID from NextID")), QStringLiteral("25"));
}

void tst_BizService::twoProcessesDrawingAtOnceNeverShareAnId()
{
    constexpr int Draws = 150;
    // The peer is only started, not waited for, so its draws race with the loop below.
    QProcess peer;
    peer.start(QStringLiteral(QUORVEL_CATALOGUE_PEER),
               {m_catalogue->dir(), QStringLiteral("draw-ids"), QString::number(Draws)});
    QVERIFY(peer.waitForStarted());

    QList<int> ours;
    int ourFailures = 0;
    for (int i = 0; i < Draws; ++i) {
        try {
            // A new service for each draw, so nothing the service object keeps carries over from
            // one draw to the next.
            ours << TService().GetNextID();
        } catch (const qdb::Error &) {
            ++ourFailures; // given up after repeated conflicts: allowed, nothing handed out
        }
    }
    QVERIFY(peer.waitForFinished(120000));
    QCOMPARE(peer.exitCode(), 0);
    QList<int> theirs;
    int theirFailures = 0;
    for (const QByteArray &line : peer.readAllStandardOutput().split('\n')) {
        // The peer prints a line starting with "failed" for each draw it gave up.
        if (line.startsWith("failed"))
            ++theirFailures;
        else if (!line.isEmpty())
            theirs << line.toInt();
    }
    // Every draw is accounted for, either as an ID or as a failure.
    QCOMPARE(ours.size() + ourFailures, Draws);
    QCOMPARE(theirs.size() + theirFailures, Draws);

    QSet<int> all;
    for (int id : ours + theirs) {
        QVERIFY2(!all.contains(id), qPrintable(QStringLiteral("ID %1 handed out twice").arg(id)));
        all.insert(id);
    }
    // Every ID drawn is one the counter gave: together they are 20, 21, ... without gaps.
    const int drawn = int(all.size());
    // With no duplicates, a minimum of 20 and a maximum of 20 + drawn - 1 together mean there are
    // no gaps. For example, 290 IDs must be exactly 20 to 309, leaving 310 in the counter.
    QCOMPARE(*std::min_element(all.begin(), all.end()), 20);
    QCOMPARE(*std::max_element(all.begin(), all.end()), 20 + drawn - 1);
    QCOMPARE(m_catalogue->value(QStringLiteral("select ID from NextID")),
             QString::number(20 + drawn));
    // Within each process the IDs rise.
    QVERIFY(std::is_sorted(ours.begin(), ours.end()));
    QVERIFY(std::is_sorted(theirs.begin(), theirs.end()));
}

void tst_BizService::forwardsStatements()
{
    TService service;
    // OpenQuery gives a result set, or null when the statement fails, as the Nothing table shows.
    // ExecSQL gives the rows changed, which is four idioms of type 31 in the basic fixture, or -1
    // when the statement fails.
    const ResultSetPtr set = service.OpenQuery(QStringLiteral("select * from NextID"));
    QVERIFY(set);
    QCOMPARE(set->FieldByName(QStringLiteral("ID")).AsInteger(), 20);
    QVERIFY(!service.OpenQuery(QStringLiteral("select * from Nothing")));
    QCOMPARE(service.ExecSQL(QStringLiteral("UPDATE Item SET Example = '' WHERE TypeID = 31")), 4);
    QCOMPARE(service.ExecSQL(QStringLiteral("UPDATE Nothing SET x = 1")), -1);
}

QTEST_GUILESS_MAIN(tst_BizService)
#include "tst_BizService.moc"
