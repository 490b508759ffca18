#include "tests/support/PgTestServer.h"

#include <QProcess>
#include <QTest>

// The soak of tools/soak on a catalogue on a server of the test's own: two processes save their
// own idioms at the same time and search between saves; the tool then checks that every save
// reported as done is there, none reported as failed is, and no ID was handed out twice.
class tst_ServerSoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twoProcessesSaveAtOnce()
    {
        PgTestServer server;
        QUORVEL_NEED_TEST_SERVER(server);
        QVERIFY2(server.createDatabase(QStringLiteral("soak")), qPrintable(server.whyNot()));
        QProcess soak;
        soak.setProcessChannelMode(QProcess::MergedChannels);
        soak.start(QStringLiteral(QUORVEL_SOAK),
                   {QStringLiteral("--processes"), QStringLiteral("2"), QStringLiteral("--saves"),
                    QStringLiteral("50"), QStringLiteral("--server"),
                    server.conninfo(QStringLiteral("soak"))});
        QVERIFY(soak.waitForFinished(240'000));
        const QByteArray output = soak.readAll();
        QVERIFY2(soak.exitStatus() == QProcess::NormalExit && soak.exitCode() == 0,
                 output.constData());
    }
};

QTEST_GUILESS_MAIN(tst_ServerSoak)
#include "tst_ServerSoak.moc"
