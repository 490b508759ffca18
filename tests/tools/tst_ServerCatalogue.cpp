#include "tests/support/PgTestServer.h"
#include "tests/support/TestCatalogue.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/sources/TsvCatalogueReader.h"
#include "tools/catalogue/write/ServerCatalogueWriter.h"

#include <QProcess>
#include <QTest>
#include <libpq-fe.h>

using qcat::Catalogue;
using qcat::CatalogueError;
using qcat::ServerCatalogueWriter;

// Loading a catalogue into a PostgreSQL database of a server that the test starts itself.
class tst_ServerCatalogue : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PgTestServer> m_server;
    int m_databases = 0;

    // A new empty database for each test; its connection string.
    QString emptyDatabase()
    {
        const QString name = QStringLiteral("catalogue%1").arg(++m_databases);
        return m_server->createDatabase(name) ? m_server->conninfo(name) : QString();
    }

    // The first column of the first row, or the server's message.
    static QString value(const QString &conninfo, const char *sql)
    {
        PGconn *connection = PQconnectdb(conninfo.toUtf8().constData());
        PGresult *result = PQexec(connection, sql);
        const QString text = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0
                                 ? QString::fromUtf8(PQgetvalue(result, 0, 0))
                                 : QString::fromUtf8(PQerrorMessage(connection)).trimmed();
        PQclear(result);
        PQfinish(connection);
        return text;
    }

    static QString tableCount(const QString &conninfo)
    {
        return value(conninfo, "SELECT count(*) FROM information_schema.tables "
                               "WHERE table_schema = 'public'");
    }

    static Catalogue basic()
    {
        return qcat::TsvCatalogueReader::readFile(
            TestCatalogue::fixturePath(QStringLiteral("basic.tsv")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<PgTestServer>();
        QUORVEL_NEED_TEST_SERVER(*m_server);
    }

    void loadsEveryRow()
    {
        const QString database = emptyDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_server->whyNot()));
        Catalogue catalogue = basic();
        catalogue.idioms[0].itemName = QStringLiteral("一'); DROP TABLE Item; --\\");
        catalogue.idioms[0].reading = QStringLiteral("yī xīn");
        ServerCatalogueWriter::write(catalogue, database);

        QCOMPARE(value(database, "SELECT count(*) FROM \"ItemType\""),
                 QString::number(catalogue.categories.size()));
        QCOMPARE(value(database, "SELECT count(*) FROM \"Item\""),
                 QString::number(catalogue.idioms.size()));
        QCOMPARE(value(database, "SELECT \"ID\" FROM \"NextID\""),
                 QString::number(catalogue.nextId));
        QCOMPARE(
            value(database, qPrintable(QStringLiteral("SELECT \"ItemName\" FROM \"Item\" WHERE "
                                                      "\"ItemID\" = %1")
                                           .arg(catalogue.idioms[0].itemId))),
            catalogue.idioms[0].itemName);
        QCOMPARE(value(database, "SELECT \"Reading\" FROM \"ItemReading\""),
                 QStringLiteral("yī xīn"));
        QCOMPARE(value(database, "SELECT count(*) FROM \"Item\" WHERE \"Description\" IS NULL"),
                 QString::number(std::count_if(
                     catalogue.idioms.cbegin(), catalogue.idioms.cend(),
                     [](const auto &idiom) { return !idiom.description.has_value(); })));
    }

    void refusesADatabaseThatHoldsACatalogue()
    {
        const QString database = emptyDatabase();
        QVERIFY(!database.isEmpty());
        ServerCatalogueWriter::write(basic(), database);
        Catalogue other = basic();
        other.idioms.removeLast();
        try {
            ServerCatalogueWriter::write(other, database);
            QFAIL("a second load was accepted");
        } catch (const CatalogueError &error) {
            QVERIFY2(error.message().contains(QStringLiteral("already holds a catalogue")),
                     qPrintable(error.message()));
        }
        QCOMPARE(value(database, "SELECT count(*) FROM \"Item\""),
                 QString::number(basic().idioms.size()));
    }

    // A row the server refuses half way leaves the database as empty as it was.
    void aFailedLoadLeavesNothing()
    {
        const QString database = emptyDatabase();
        QVERIFY(!database.isEmpty());
        Catalogue catalogue = basic();
        catalogue.idioms.append(catalogue.idioms.first()); // the same ItemID twice
        QVERIFY_THROWS_EXCEPTION(CatalogueError, ServerCatalogueWriter::write(catalogue, database));
        QCOMPARE(tableCount(database), QStringLiteral("0"));
    }

    void refusesAPasswordInTheConnectionString_data()
    {
        QTest::addColumn<QString>("conninfo");
        QTest::addColumn<QString>("says");
        QTest::newRow("keyword") << QStringLiteral("dbname=x password=secret")
                                 << QStringLiteral("PGPASSWORD");
        QTest::newRow("URI") << QStringLiteral("postgresql://quorvel:secret@localhost/x")
                             << QStringLiteral("PGPASSWORD");
        // libpq quotes a URI it cannot read.
        QTest::newRow("unreadable URI") << QStringLiteral("postgresql://quorvel:secret@[::1/x")
                                        << QStringLiteral("bad connection string");
    }

    void refusesAPasswordInTheConnectionString()
    {
        QFETCH(QString, conninfo);
        QFETCH(QString, says);
        try {
            ServerCatalogueWriter::write(basic(), conninfo);
            QFAIL("accepted");
        } catch (const CatalogueError &error) {
            QVERIFY2(error.message().contains(says), qPrintable(error.message()));
            QVERIFY(!error.message().contains(QStringLiteral("secret")));
        }
    }

    void theToolLoadsAFixture()
    {
        const QString database = emptyDatabase();
        QVERIFY(!database.isEmpty());
        QProcess tool;
        tool.start(QStringLiteral(QUORVEL_CATALOG_TOOL),
                   {QStringLiteral("--server"), database, QStringLiteral("--tsv"),
                    TestCatalogue::fixturePath(QStringLiteral("basic.tsv"))});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        QVERIFY(tool.readAllStandardOutput().contains("loaded"));
        QCOMPARE(value(database, "SELECT count(*) FROM \"Item\""),
                 QString::number(basic().idioms.size()));

        tool.start(QStringLiteral(QUORVEL_CATALOG_TOOL),
                   {QStringLiteral("--server"), database, QStringLiteral("--out"),
                    QStringLiteral("/tmp"), QStringLiteral("--tsv"), QStringLiteral("x.tsv")});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 2);
    }
};

QTEST_GUILESS_MAIN(tst_ServerCatalogue)
#include "tst_ServerCatalogue.moc"
