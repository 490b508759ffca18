/*
 * Tests TNextID::GetNextID, which draws IDs from the NextID counter table. init builds a fresh
 * basic.tsv catalogue before each test and cleanup drops it, so each test starts with the counter
 * at 20. The tests cover successive draws, a missing counter row, and a peer process that draws
 * the same ID in the middle of ours.
 */
#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/DBANextID.h"
#include "tests/data/ServiceCatalogue.h"

#include <QProcess>
#include <QTest>

namespace {

// Draws one ID with a TNextID made for this call alone.
int drawOnce()
{
    TNextID counter(AppContext->Connection->ADOConnection);
    return counter.GetNextID();
}

} // namespace

class tst_DBANextID : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_catalogue = std::make_unique<ServiceCatalogue>();
        QVERIFY(m_catalogue->buildFixture(QStringLiteral("basic.tsv"))); // NextID 20
    }
    void cleanup() { m_catalogue.reset(); }

    void drawsSuccessiveIds();
    void emptyCounterTableFailsAndWritesNothing();
    void counterChangedMeanwhileIsAConflict();

private:
    std::unique_ptr<ServiceCatalogue> m_catalogue;
};

void tst_DBANextID::drawsSuccessiveIds()
{
    QCOMPARE(drawOnce(), 20);
    QCOMPARE(drawOnce(), 21);
    // After drawing 20 and 21 the table holds 22, the next ID to be drawn.
    QCOMPARE(m_catalogue->value(QStringLiteral("select ID from NextID")), QStringLiteral("22"));
    QCOMPARE(drawOnce(), 22);
    // Drawing updates the single row and never adds another.
    QCOMPARE(m_catalogue->value(QStringLiteral("select count(*) from NextID")),
             QStringLiteral("1"));
}

void tst_DBANextID::emptyCounterTableFailsAndWritesNothing()
{
    // exec returns the number of rows changed, here the one counter row.
    QCOMPARE(m_catalogue->exec(QStringLiteral("DELETE FROM NextID")), 1);
    QVERIFY_THROWS_EXCEPTION(qdb::Error, drawOnce());
    // The failed draw must not insert a counter row.
    QCOMPARE(m_catalogue->value(QStringLiteral("select count(*) from NextID")),
             QStringLiteral("0"));
}

// Another process draws the same ID between our read of the counter and our write.
void tst_DBANextID::counterChangedMeanwhileIsAConflict()
{
    if (ServiceCatalogue::onServer())
        QSKIP("hooks the file engine's writer; on a server tst_ServerSoak draws IDs from two "
              "processes");
    QByteArray theirs;
    // The callback runs before the file writer's next transaction: a peer process on the same
    // catalogue directory draws one ID, so the counter moves after our read and before our write.
    const BeforeEachTransaction meanwhile(m_catalogue->writer(), [&] {
        QProcess peer;
        peer.start(QStringLiteral(QUORVEL_CATALOGUE_PEER),
                   {m_catalogue->dir(), QStringLiteral("draw-ids"), QStringLiteral("1")});
        // Allows the peer up to 60 seconds to finish.
        QVERIFY(peer.waitForFinished(60000));
        theirs = peer.readAllStandardOutput();
    });
    QVERIFY_THROWS_EXCEPTION(TNextIDConflict, drawOnce());
    // The peer got 20 and the table holds 21, so our conflicting draw wrote nothing.
    QCOMPARE(theirs, QByteArray("20\n"));
    QCOMPARE(m_catalogue->value(QStringLiteral("select ID from NextID")), QStringLiteral("21"));
}

QTEST_GUILESS_MAIN(tst_DBANextID)
#include "tst_DBANextID.moc"
