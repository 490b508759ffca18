#include "core/CmnAppContext.h"
#include "data/DBAWordList.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "tests/support/PgTestServer.h"
#include "tests/support/TestCatalogue.h"
#include "tools/catalogue/CatalogueError.h"
#include "tools/catalogue/sources/TsvCatalogueReader.h"
#include "tools/catalogue/write/ServerCatalogueWriter.h"

#include <QTest>
#include <libpq-fe.h>
#include <memory>

// One catalogue on a server used by several logins, none of them the one that loaded it, as a
// shared server is set up: each keeps a word list of its own, and the catalogue is found where
// the login's search path finds its tables.
class tst_ServerLogins : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PgTestServer> m_server;
    int m_databases = 0;

    QString newDatabase()
    {
        const QString name = QStringLiteral("logins%1").arg(++m_databases);
        return m_server->createDatabase(name) ? name : QString();
    }

    // The connection string of a login (libpq takes the last "user" given).
    QString as(const QString &database, const QString &login) const
    {
        return m_server->conninfo(database) + QStringLiteral(" user='%1'").arg(login);
    }

    // Statements run by the server's superuser, as its administrator would; the server's message
    // when one fails.
    QString administer(const QString &database, const QStringList &statements) const
    {
        PGconn *admin = PQconnectdb(m_server->conninfo(database).toUtf8().constData());
        QString failure;
        for (const QString &sql : statements) {
            PGresult *result = PQexec(admin, sql.toUtf8().constData());
            if (PQresultStatus(result) != PGRES_COMMAND_OK && failure.isEmpty())
                failure = sql + QStringLiteral(": ") + QString::fromUtf8(PQerrorMessage(admin));
            PQclear(result);
        }
        PQfinish(admin);
        return failure;
    }

    static qcat::Catalogue basic()
    {
        return qcat::TsvCatalogueReader::readFile(
            TestCatalogue::fixturePath(QStringLiteral("basic.tsv")));
    }

    static QString load(const QString &conninfo)
    {
        try {
            qcat::ServerCatalogueWriter::write(basic(), conninfo);
            return {};
        } catch (const qcat::CatalogueError &error) {
            return error.message();
        }
    }

    // The program's own connection for the login.
    static std::unique_ptr<qdb::Connection> open(const QString &conninfo)
    {
        auto connection = std::make_unique<qdb::Connection>();
        connection->setConnectionString(
            TAppContext::ConnectionString(QStringLiteral("/nowhere"), QString(), conninfo));
        connection->open();
        return connection;
    }

    static QStringList names(TWordList &list)
    {
        QStringList out;
        for (const WordListEntry &entry : list.Entries().value_or(QList<WordListEntry>()))
            out << entry.itemName;
        return out;
    }

    static int exec(qdb::Connection &connection, const QString &sql)
    {
        try {
            qdb::Query query(&connection);
            query.SQL().append(sql);
            return query.ExecSQL();
        } catch (const qdb::Error &) {
            return -1;
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<PgTestServer>();
        QUORVEL_NEED_TEST_SERVER(*m_server);
        const QString failure =
            administer(QStringLiteral("postgres"),
                       {u"CREATE ROLE anna LOGIN"_qs, u"CREATE ROLE bert LOGIN"_qs,
                        u"CREATE ROLE carol LOGIN"_qs, u"CREATE ROLE \"Lee Ming\" LOGIN"_qs,
                        u"CREATE ROLE dave LOGIN"_qs});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Loaded by the administrator into the public schema, on which the logins may not create
    // anything (PostgreSQL 15's default, made sure of here): each login adds to, reads and
    // empties its own list; another login's rows are out of its reach even by its own SQL.
    void eachLoginKeepsItsOwnList()
    {
        const QString database = newDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_server->whyNot()));
        QCOMPARE(load(m_server->conninfo(database)), QString());
        const QString failure = administer(
            database, {u"REVOKE CREATE ON SCHEMA public FROM PUBLIC"_qs,
                       u"GRANT SELECT ON \"ItemType\", \"Item\", \"NextID\", \"ItemReading\" TO "
                       "anna, bert"_qs});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        const auto anna = open(as(database, u"anna"_qs));
        const auto bert = open(as(database, u"bert"_qs));
        TWordList annas(anna.get());
        TWordList berts(bert.get());
        QVERIFY(annas.Add(1, u"一心一意"_qs));
        QVERIFY(berts.Add(4, u"绿水青山"_qs));
        QVERIFY(annas.Add(4, u"绿水青山"_qs));
        QCOMPARE(names(annas), QStringList({u"一心一意"_qs, u"绿水青山"_qs}));
        QCOMPARE(names(berts), QStringList({u"绿水青山"_qs}));
        QCOMPARE(berts.Contains(1), std::optional<bool>(false));

        // Bert's own statements reach his rows alone.
        QCOMPARE(exec(*bert, u"delete from WordList"_qs), 1);
        QCOMPARE(exec(*bert, u"insert into WordList (UserName, ItemID, ItemName, AddedOrder) "
                             "values ('anna', 5, '高山流水', 9)"_qs),
                 -1);
        QCOMPARE(names(annas), QStringList({u"一心一意"_qs, u"绿水青山"_qs}));
        QVERIFY(berts.Add(1, u"一心一意"_qs));
        QVERIFY(berts.Clear());
        QCOMPARE(names(annas), QStringList({u"一心一意"_qs, u"绿水青山"_qs}));
        QVERIFY(names(berts).isEmpty());
    }

    // The catalogue in a schema named after a login, as PostgreSQL's manual sets a shared
    // server up: found through the login's search path, wherever in it the schema stands.
    void theCatalogueIsFoundByTheSearchPath_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QStringList>("setUp"); // the login and the schema, both quoted
        const QStringList ownSchema = {u"CREATE SCHEMA {schema} AUTHORIZATION {login}"_qs};
        QTest::newRow("the login's own schema") << u"carol"_qs << u"carol"_qs << ownSchema;
        QTest::newRow("a login whose name takes quotes")
            << u"Lee Ming"_qs << u"Lee Ming"_qs << ownSchema;
        QTest::newRow("past the login's own schema, which holds no catalogue")
            << u"dave"_qs << u"shared"_qs
            << QStringList{u"CREATE SCHEMA {login} AUTHORIZATION {login}"_qs,
                           u"CREATE SCHEMA {schema}"_qs,
                           u"GRANT CREATE, USAGE ON SCHEMA {schema} TO {login}"_qs,
                           u"ALTER ROLE {login} SET search_path = \"$user\", {schema}, public"_qs};
    }

    void theCatalogueIsFoundByTheSearchPath()
    {
        QFETCH(QString, login);
        QFETCH(QString, schema);
        QFETCH(QStringList, setUp);
        const QString database = newDatabase();
        QVERIFY2(!database.isEmpty(), qPrintable(m_server->whyNot()));
        QStringList statements;
        for (const QString &statement : setUp)
            statements << QString(statement)
                              .replace(u"{login}"_qs, u'"' + login + u'"')
                              .replace(u"{schema}"_qs, u'"' + schema + u'"');
        QString failure = administer(database, statements);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The login loads it into the first schema of its path where it may create tables.
        const QString conninfo = as(database, login);
        const QString into =
            schema == login ? QString() : QStringLiteral(" options='-csearch_path=%1'").arg(schema);
        QCOMPARE(load(conninfo + into), QString());

        std::unique_ptr<qdb::Connection> connection;
        try {
            connection = open(conninfo);
        } catch (const qdb::Error &error) {
            QFAIL(qPrintable(error.message()));
        }
        int idioms = 0;
        connection->ForEachRow(u"select ItemName from Item"_qs,
                               [&](const QList<QByteArrayView> &) { ++idioms; });
        QCOMPARE(idioms, int(basic().idioms.size()));
        TWordList words(connection.get());
        QVERIFY(words.Add(1, u"一心一意"_qs));
        QCOMPARE(names(words), QStringList({u"一心一意"_qs}));
    }
};

QTEST_GUILESS_MAIN(tst_ServerLogins)
#include "tst_ServerLogins.moc"
