#include "platform/db/ResultSet.h"
#include "tests/platform_db/OpenCatalogue.h"
#include "tests/support/TestCatalogue.h"

#include <QProcess>
#include <QTest>

namespace {

const QString AllIdioms = QStringLiteral("select * from Item ORDER BY ItemPY ASC");

// Runs the peer to its end; its stdout, or a test failure.
QByteArray runPeer(const QString &dir, const QStringList &command)
{
    QProcess peer;
    peer.start(QStringLiteral(QUORVEL_CATALOGUE_PEER), QStringList{dir} + command);
    if (!peer.waitForFinished(60000) || peer.exitStatus() != QProcess::NormalExit ||
        peer.exitCode() != 0) {
        QTest::qFail(qPrintable(QLatin1String("peer failed: ") +
                                QString::fromUtf8(peer.readAllStandardError())),
                     __FILE__, __LINE__);
        return {};
    }
    return peer.readAllStandardOutput();
}

int rowCount(qdb::ResultSet &set)
{
    int count = 0;
    for (set.First(); !set.Eof(); set.Next())
        ++count;
    return count;
}

} // namespace

// Two processes on one catalogue file: a result set read only part way, in either process,
// neither hides what the other saved from the next query nor makes a write fail.
class tst_SharedFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void otherProcessSavesWhileWeHoldAPartlyReadSet();
    void weSaveWhileTheOtherProcessHoldsAPartlyReadSet();

private:
    std::unique_ptr<OpenCatalogue> m_catalogue;
};

void tst_SharedFile::init()
{
    m_catalogue = std::make_unique<OpenCatalogue>();
    QVERIFY(m_catalogue->build(TestCatalogue::generated(250)));
}

void tst_SharedFile::otherProcessSavesWhileWeHoldAPartlyReadSet()
{
    const auto partly = m_catalogue->open(AllIdioms);
    QCOMPARE(partly->HeldCount(), 100);
    // Our own writes go through before and after the other process's.
    QCOMPARE(m_catalogue->exec(QStringLiteral("UPDATE Item SET Example = 'a' WHERE ItemID = 1")),
             1);

    runPeer(m_catalogue->dir(), {QStringLiteral("save-idiom"), QStringLiteral("900"),
                                 QStringLiteral("他人的成语"), QStringLiteral("ta ren")});
    QCOMPARE(runPeer(m_catalogue->dir(), {QStringLiteral("draw-ids"), QStringLiteral("1")}),
             QByteArray("251\n"));

    // Our next queries see both.
    QCOMPARE(m_catalogue->column(QStringLiteral("select * from Item WHERE ItemID = 900"),
                                 QStringLiteral("ItemName")),
             QStringList({"他人的成语"}));
    QCOMPARE(m_catalogue->column(QStringLiteral("select * from NextID"), QStringLiteral("ID")),
             QStringList({"252"}));

    // Our writes still go through: an apply, and the counter found by its new value.
    const auto counter = m_catalogue->open(QStringLiteral("select * from NextID"));
    counter->Edit();
    counter->FieldByName(QStringLiteral("ID")).SetAsInteger(253);
    QCOMPARE(counter->ApplyUpdates(0), 0);
    const auto theirs = m_catalogue->open(QStringLiteral("select * from Item WHERE ItemID = 900"));
    theirs->Edit();
    theirs->SetFieldValue(QStringLiteral("Example"), QStringLiteral("我们改的"));
    QCOMPARE(theirs->ApplyUpdates(0), 0);

    // The partly read set goes on with the rows as they were when it was opened.
    QCOMPARE(rowCount(*partly), 250);
    // Its row 1 has changed since (only in a long-text column, which does not find the row).
    partly->First();
    partly->Edit();
    partly->SetFieldValue(QStringLiteral("Example"), QStringLiteral("b"));
    QCOMPARE(partly->ApplyUpdates(0), 0);
    QCOMPARE(rowCount(*m_catalogue->open(AllIdioms)), 251);
}

void tst_SharedFile::weSaveWhileTheOtherProcessHoldsAPartlyReadSet()
{
    QProcess peer;
    peer.start(QStringLiteral(QUORVEL_CATALOGUE_PEER),
               {m_catalogue->dir(), QStringLiteral("hold-partly-read")});
    QVERIFY(peer.waitForStarted());
    QVERIFY(peer.waitForReadyRead(60000));
    QCOMPARE(peer.readLine().trimmed(), QByteArray("held 100"));

    const auto users = m_catalogue->open(
        QStringLiteral("select * from Item WHERE UserDefine = True ORDER BY ItemPY ASC"));
    users->Insert();
    users->SetFieldValue(QStringLiteral("ItemID"), 901);
    users->SetFieldValue(QStringLiteral("TypeID"), 1);
    users->SetFieldValue(QStringLiteral("ItemName"), QStringLiteral("我的成语"));
    users->SetFieldValue(QStringLiteral("ItemPY"), QStringLiteral("wo de"));
    users->SetFieldValue(QStringLiteral("UserDefine"), true);
    QCOMPARE(users->ApplyUpdates(0), 0);

    peer.write("go\n");
    peer.closeWriteChannel();
    QVERIFY(peer.waitForFinished(60000));
    QCOMPARE(peer.exitCode(), 0);
    QCOMPARE(peer.readAllStandardOutput().trimmed(), QByteArray("seen 251 rest 250"));
}

QTEST_GUILESS_MAIN(tst_SharedFile)
#include "tst_SharedFile.moc"
