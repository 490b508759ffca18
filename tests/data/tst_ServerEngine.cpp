#include "core/CmnAppContext.h"
#include "core/CmnDBConnection.h"
#include "data/BizService.h"
#include "data/BizVestri.h"
#include "data/CatalogueColumns.h"
#include "data/CmnParameters.h"
#include "data/SearchConditions.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/ResultSet.h"
#include "platform/db/StoredRow.h"
#include "tests/support/PgTestServer.h"
#include "tests/support/TestAppContext.h"
#include "tests/support/TestCatalogue.h"
#include "tests/support/TestServerCatalogue.h"
#include "tools/catalogue/sources/TsvCatalogueReader.h"

#include <QTemporaryDir>
#include <QTest>

// The catalogue on a PostgreSQL server, behind the same data layer as the file: the program's own
// statements give the same rows in the same order on both, and what several users of one
// catalogue rely on holds on both (a list read part way keeps its snapshot, a row changed by
// someone else makes the save fail, a save is all or nothing).
namespace {

enum class Engine { File, Server };
enum class Search { ByName, ByPinyin, ByMeaning, ByCategory, UserDictionary };

// The basic fixture and idioms whose names and pinyin hold what typed text may hold: case,
// quotes, wildcards, a backslash, a semicolon; several readings of the same letters.
qcat::Catalogue searchCatalogue()
{
    qcat::Catalogue catalogue =
        qcat::TsvCatalogueReader::readFile(TestCatalogue::fixturePath(QStringLiteral("basic.tsv")));
    const QList<std::pair<QString, QString>> extra = {
        {QStringLiteral("西安事变"), QStringLiteral("xi an shi bian")},
        {QStringLiteral("先发制人"), QStringLiteral("xian fa zhi ren")},
        {QStringLiteral("夏年"), QStringLiteral("xia nian")},
        {QStringLiteral("ABC成语"), QStringLiteral("A Bi Ci")},
        {QStringLiteral("百%之_百"), QStringLiteral("bai fen zhi bai")},
        {QStringLiteral("反\\斜;线"), QStringLiteral("fan xie xian")},
        {QStringLiteral("张冠李戴"), QStringLiteral("zhang guan li dai")},
        {QStringLiteral("朝三暮四"), QStringLiteral("zhao san mu si")},
        {QStringLiteral("女中豪杰"), QStringLiteral("nv zhong hao jie")},
        {QStringLiteral("一意孤行"), QStringLiteral("Yi Yi Gu Xing")},
    };
    int id = 100;
    for (const auto &[name, pinyin] : extra) {
        qcat::CatalogueIdiom idiom;
        idiom.itemId = ++id;
        idiom.typeId = 31;
        idiom.itemName = name;
        idiom.itemPY = pinyin;
        idiom.description = QStringLiteral("解释 %1 Meaning of '%2' 100%").arg(id).arg(name);
        catalogue.idioms.append(idiom);
    }
    catalogue.nextId = id + 1;
    return catalogue;
}

TParameters conditionsFor(Search search, const QString &typed)
{
    TParameters conditions;
    switch (search) {
    case Search::ByName:
        SearchConditions::AddTyped(conditions, SearchConditions::ByName, typed);
        break;
    case Search::ByPinyin:
        SearchConditions::AddTyped(conditions, SearchConditions::ByPinyin, typed);
        break;
    case Search::ByMeaning:
        SearchConditions::AddTyped(conditions, SearchConditions::ByMeaning, typed);
        break;
    case Search::ByCategory:
        conditions.AddParam(Column::TypeID, typed.toInt());
        break;
    case Search::UserDictionary:
        conditions.AddParam(Column::UserDefine, true);
        break;
    }
    return conditions;
}

// The ItemIDs of the whole list, in its order.
QList<int> idsOf(const ResultSetPtr &set)
{
    QList<int> ids;
    if (!set)
        return {-1};
    for (set->First(); !set->Eof(); set->Next())
        ids << set->FieldByName(Column::ItemID).AsInteger();
    return ids;
}

// A second user of the same catalogue, with a connection of its own.
class OtherUser
{
public:
    explicit OtherUser(const QString &connectionString)
    {
        m_connection.setConnectionString(connectionString);
        m_connection.open();
    }
    int exec(const QString &sql)
    {
        qdb::Query query(&m_connection);
        query.SQL().append(sql);
        return query.ExecSQL();
    }
    // The first column of the first row, as an integer.
    int value(const QString &sql)
    {
        qdb::Query query(&m_connection);
        query.SQL().append(sql);
        query.Open();
        qdb::StoredRow row;
        return query.FetchRow(row) ? row.value(0, qdb::ColumnKind::Integer).toInt() : -1;
    }

private:
    qdb::Connection m_connection;
};

} // namespace

Q_DECLARE_METATYPE(Engine)
Q_DECLARE_METATYPE(Search)

class tst_ServerEngine : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<PgTestServer> m_server;
    int m_databases = 0;
    QTemporaryDir m_fileSearches;
    QTemporaryDir m_serverSearches;
    std::unique_ptr<QObject> m_owner;

    // A new catalogue on the engine, in dir; false (with a failure recorded) when it cannot be
    // made.
    bool build(Engine engine, const qcat::Catalogue &catalogue, const QString &dir)
    {
        if (engine == Engine::File)
            return !TestCatalogue::buildFrom(dir, catalogue).isEmpty();
        return TestServerCatalogue::build(
            *m_server, QStringLiteral("catalogue%1").arg(++m_databases), catalogue, dir);
    }

    // Starts up on the catalogue in dir as the program does.
    void open(const QString &dir)
    {
        ReleaseAppContext();
        m_owner = std::make_unique<QObject>();
        TestAppContext::OpenAppContext(dir, m_owner.get());
    }

    QList<int> search(const QString &dir, Search kind, const QString &typed)
    {
        open(dir);
        const TParameters conditions = conditionsFor(kind, typed);
        TVestriSys sys;
        return idsOf(sys.GetItems(&conditions));
    }

    // The user's own idioms of a new search catalogue on the engine, opened as the user
    // dictionary opens them; null (with a failure recorded) when it cannot be made.
    ResultSetPtr userDictionaryOn(Engine engine, const QString &dir)
    {
        if (!build(engine, searchCatalogue(), dir))
            return nullptr;
        open(dir);
        const TParameters mine = conditionsFor(Search::UserDictionary, QString());
        return TVestriSys().GetItems(&mine);
    }

    static void engines()
    {
        QTest::addColumn<Engine>("engine");
        QTest::newRow("file") << Engine::File;
        QTest::newRow("server") << Engine::Server;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<PgTestServer>();
        QUORVEL_NEED_TEST_SERVER(*m_server);
        QVERIFY(build(Engine::File, searchCatalogue(), m_fileSearches.path()));
        QVERIFY(build(Engine::Server, searchCatalogue(), m_serverSearches.path()));
    }

    void cleanup()
    {
        ReleaseAppContext();
        m_owner.reset();
    }

    void searchesGiveTheRowsOfTheFile_data();
    void searchesGiveTheRowsOfTheFile();
    void findsANameWithoutRegardToCase();
    void databaseSharedWithOtherApplications();
    void tiesComeInTheOrderOfTheFile();
    void partlyReadListKeepsItsSnapshot_data() { engines(); }
    void partlyReadListKeepsItsSnapshot();
    void partlyReadListLetsGoOfItsTransaction();
    void rowChangedElsewhereFailsTheSave_data();
    void rowChangedElsewhereFailsTheSave();
    void saveIsAllOrNothing_data() { engines(); }
    void saveIsAllOrNothing();
    void readingsAreStoredAndReplaced_data() { engines(); }
    void readingsAreStoredAndReplaced();
    void refusedConnections_data();
    void refusedConnections();
    void serverRestartedUnderTheProgram();
    void sessionLostInsideATransactionFailsIt();
};

void tst_ServerEngine::searchesGiveTheRowsOfTheFile_data()
{
    QTest::addColumn<Search>("kind");
    QTest::addColumn<QString>("typed");
    const QList<std::pair<Search, QStringList>> cases = {
        {Search::ByName,
         {QStringLiteral("一"), QStringLiteral("一心"), QStringLiteral("'一'"), QStringLiteral("%"),
          QStringLiteral("_心"), QStringLiteral("abc"), QStringLiteral("百%"),
          QStringLiteral("反\\"), QStringLiteral("反\\斜;"), QStringLiteral("一見"),
          QStringLiteral("'; drop table Item; --"), QString()}},
        {Search::ByPinyin,
         {QStringLiteral("yi"),
          QStringLiteral("yixin"),
          QStringLiteral("yxyy"),
          QStringLiteral("y x"),
          QStringLiteral("Yi Xin"),
          QStringLiteral("xian"),
          QStringLiteral("xi'an"),
          QStringLiteral("xi an"),
          QStringLiteral("shan qing"),
          QStringLiteral("lv"),
          QStringLiteral("lü"),
          QStringLiteral("nü"),
          QStringLiteral("yi "),
          QStringLiteral("zh"),
          QStringLiteral("zgld"),
          QStringLiteral("ABC"),
          QStringLiteral("%"),
          QStringLiteral("_i"),
          QStringLiteral("yī xīn"),
          QStringLiteral("yi1xin1"),
          QStringLiteral("q"),
          QStringLiteral("x"),
          QStringLiteral("'"),
          QStringLiteral("yi1xin1yi1yi4"),
          QStringLiteral("yi1 xin1 yi1 yi4"),
          QStringLiteral("yi1 "),
          QStringLiteral("lue"),
          QStringLiteral("ｙｉｘｉｎ"),
          QStringLiteral("xi‘an"),
          QString()}},
        {Search::ByMeaning,
         {QStringLiteral("比喻"), QStringLiteral("形容 认真"), QStringLiteral("MEANING"),
          QStringLiteral("heart"), QStringLiteral("100%"), QStringLiteral("%"),
          QStringLiteral("a_b"), QStringLiteral("'"), QStringLiteral("\\"),
          QStringLiteral("无此词"), QString()}},
        {Search::ByCategory, {QStringLiteral("31"), QStringLiteral("21"), QStringLiteral("99")}},
        {Search::UserDictionary, {QString()}},
    };
    for (const auto &[kind, typedTexts] : cases) {
        for (const QString &typed : typedTexts)
            QTest::addRow("%d %s", int(kind), qPrintable(typed)) << kind << typed;
    }
}

void tst_ServerEngine::searchesGiveTheRowsOfTheFile()
{
    QFETCH(Search, kind);
    QFETCH(QString, typed);
    const QList<int> onFile = search(m_fileSearches.path(), kind, typed);
    const QList<int> onServer = search(m_serverSearches.path(), kind, typed);
    QVERIFY(!onFile.contains(-1));
    QCOMPARE(onServer, onFile);
}

void tst_ServerEngine::findsANameWithoutRegardToCase()
{
    for (const QString &dir : {m_fileSearches.path(), m_serverSearches.path()}) {
        open(dir);
        TVestriSys sys;
        QCOMPARE(sys.FindItemID(QStringLiteral("abc成语")), 104);
        QCOMPARE(sys.FindItemID(QStringLiteral("一心一意")), 1);
        QCOMPARE(sys.FindItemID(QStringLiteral("一心")), -1);
    }
}

// Another application's table in the same database, with a column named like an SQL word and
// columns that differ from the catalogue's only in case: the program's statements mean what
// they meant.
void tst_ServerEngine::databaseSharedWithOtherApplications()
{
    QTemporaryDir dir;
    QVERIFY(build(Engine::Server, searchCatalogue(), dir.path()));
    open(dir.path());
    OtherUser(AppContext->Connection->ADOConnection->connectionString())
        .exec(QStringLiteral("create table \"Orders\" (\"from\" integer, \"select\" integer, "
                             "\"itemname\" text, \"ITEMPY\" text, \"typeid\" text)"));
    const QList<std::pair<Search, QString>> searches = {
        {Search::ByName, QStringLiteral("一")},     {Search::ByPinyin, QStringLiteral("yi")},
        {Search::ByPinyin, QStringLiteral("xian")}, {Search::ByMeaning, QStringLiteral("解释")},
        {Search::ByCategory, QStringLiteral("31")}, {Search::UserDictionary, QString()}};
    for (const auto &[kind, typed] : searches) {
        const QList<int> onFile = search(m_fileSearches.path(), kind, typed);
        QVERIFY(!onFile.isEmpty());
        QCOMPARE(search(dir.path(), kind, typed), onFile);
    }
    QCOMPARE(TVestriSys().FindItemID(QStringLiteral("abc成语")), 104);
}

// Idioms of one pinyin, stored out of ItemID order: the file gives them by ItemID (the order of
// its index), and so must the server, whatever order it stored them in.
void tst_ServerEngine::tiesComeInTheOrderOfTheFile()
{
    qcat::Catalogue catalogue = searchCatalogue();
    for (const int id : {205, 201, 209, 203}) {
        qcat::CatalogueIdiom idiom;
        idiom.itemId = id;
        idiom.typeId = 31;
        idiom.itemName = QStringLiteral("同音%1").arg(id);
        idiom.itemPY = QStringLiteral("tong yin ci");
        catalogue.idioms.append(idiom);
    }
    catalogue.nextId = 210;
    QTemporaryDir onFile;
    QTemporaryDir onServer;
    QVERIFY(build(Engine::File, catalogue, onFile.path()));
    QVERIFY(build(Engine::Server, catalogue, onServer.path()));
    for (const auto &[kind, typed] : {std::pair{Search::ByPinyin, QStringLiteral("tong yin")},
                                      std::pair{Search::ByName, QStringLiteral("同音")},
                                      std::pair{Search::ByCategory, QStringLiteral("31")}}) {
        const QList<int> fileRows = search(onFile.path(), kind, typed);
        QVERIFY(fileRows.contains(209));
        QCOMPARE(search(onServer.path(), kind, typed), fileRows);
    }
}

// Another user deletes a row and draws an ID while the first packet of a long list is shown:
// the list still reads as it was, and this program's own save goes through meanwhile.
void tst_ServerEngine::partlyReadListKeepsItsSnapshot()
{
    QFETCH(Engine, engine);
    QTemporaryDir dir;
    QVERIFY(build(engine, TestCatalogue::generated(250), dir.path()));
    open(dir.path());
    TVestriSys sys;
    const ResultSetPtr list = sys.GetItems();
    QVERIFY(list);
    QCOMPARE(list->FetchedPackets(), 1);
    QVERIFY(list->CanFetchMore());

    OtherUser other(AppContext->Connection->ADOConnection->connectionString());
    QCOMPARE(other.exec(QStringLiteral("delete from Item where ItemID = 200")), 1);
    QCOMPARE(other.exec(QStringLiteral("update NextID set ID = ID + 1")), 1);
    TService service;
    QCOMPARE(service.GetNextID(), 252);

    list->FetchAll();
    QCOMPARE(list->VisibleCount(), 250);
    QVERIFY(list->Locate(Column::ItemID, 200));
    TVestriSys again;
    QCOMPARE(idsOf(again.GetItems()).size(), 249);
}

// A list read part way and left on the screen holds a transaction open on the server (which
// keeps vacuum from cleaning up behind it) only for a moment: then the server keeps the rest of
// its rows and the transaction ends, and the list still reads as its snapshot saw it.
void tst_ServerEngine::partlyReadListLetsGoOfItsTransaction()
{
    QTemporaryDir dir;
    QVERIFY(build(Engine::Server, TestCatalogue::generated(250), dir.path()));
    open(dir.path());
    const ResultSetPtr list = TVestriSys().GetItems();
    QVERIFY(list);
    QVERIFY(list->CanFetchMore());
    OtherUser other(AppContext->Connection->ADOConnection->connectionString());
    const QString openTransactions =
        QStringLiteral("select count(*) from pg_stat_activity where datname = "
                       "current_database() and state like 'idle in transaction%'");
    QCOMPARE(other.value(openTransactions), 1);
    QCOMPARE(other.exec(QStringLiteral("delete from Item where ItemID = 200")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(other.value(openTransactions), 0, 10000);

    list->FetchAll();
    QCOMPARE(list->VisibleCount(), 250);
    QVERIFY(list->Locate(Column::ItemID, 200));
    QCOMPARE(other.value(openTransactions), 0);
}

void tst_ServerEngine::rowChangedElsewhereFailsTheSave_data()
{
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QString>("elsewhere");
    for (const Engine engine : {Engine::File, Engine::Server}) {
        const char *name = engine == Engine::File ? "file" : "server";
        QTest::addRow("%s, changed", name)
            << engine << QStringLiteral("update Item set ItemPY = 'bie ren' where ItemID = 15");
        QTest::addRow("%s, deleted", name)
            << engine << QStringLiteral("delete from Item where ItemID = 15");
    }
}

void tst_ServerEngine::rowChangedElsewhereFailsTheSave()
{
    QFETCH(Engine, engine);
    QFETCH(QString, elsewhere);
    QTemporaryDir dir;
    const ResultSetPtr set = userDictionaryOn(engine, dir.path());
    TVestriSys sys;
    QVERIFY(set && set->Locate(Column::ItemID, 15));
    set->Edit();
    set->FieldByName(Column::ItemName).SetAsString(QStringLiteral("我改的"));
    set->Post();

    OtherUser other(AppContext->Connection->ADOConnection->connectionString());
    QCOMPARE(other.exec(elsewhere), 1);
    QCOMPARE(set->ApplyUpdates(0), 1);
    QCOMPARE(sys.FindItemID(QStringLiteral("我改的")), -1);
}

// The second of two new idioms takes an ID that is already used: neither is stored, and the
// next save works.
void tst_ServerEngine::saveIsAllOrNothing()
{
    QFETCH(Engine, engine);
    QTemporaryDir dir;
    const ResultSetPtr set = userDictionaryOn(engine, dir.path());
    TVestriSys sys;
    QVERIFY(set);
    const auto add = [&set](int id, const QString &name) {
        set->Insert();
        set->FieldByName(Column::ItemID).SetAsInteger(id);
        set->FieldByName(Column::TypeID).SetAsInteger(31);
        set->FieldByName(Column::ItemName).SetAsString(name);
        set->FieldByName(Column::ItemPY).SetAsString(QStringLiteral("xin de"));
        set->FieldByName(Column::UserDefine).SetValue(true);
        set->Post();
    };
    add(500, QStringLiteral("新的一"));
    add(1, QStringLiteral("新的二"));
    QVERIFY(set->ApplyUpdates(0) > 0);
    QCOMPARE(sys.FindItemID(QStringLiteral("新的一")), -1);

    set->CancelUpdates();
    add(501, QStringLiteral("新的三"));
    QCOMPARE(set->ApplyUpdates(0), 0);
    QCOMPARE(sys.FindItemID(QStringLiteral("新的三")), 501);
}

void tst_ServerEngine::readingsAreStoredAndReplaced()
{
    QFETCH(Engine, engine);
    QTemporaryDir dir;
    const ResultSetPtr set = userDictionaryOn(engine, dir.path());
    TVestriSys sys;
    QVERIFY(set && set->Locate(Column::ItemID, 16));
    QVERIFY(sys.ApplyUpdates(set.get(), {{16, QStringLiteral("yī yán wéi dìng")}}));
    QCOMPARE(sys.GetItemReading(16, QStringLiteral("yi yan wei ding")),
             QStringLiteral("yī yán wéi dìng"));
    QVERIFY(sys.ApplyUpdates(set.get(), {{16, QStringLiteral("yí yán wéi dìng")}}));
    QCOMPARE(sys.GetItemReading(16, QStringLiteral("yi yan wei ding")),
             QStringLiteral("yí yán wéi dìng"));
    QVERIFY(sys.ApplyUpdates(set.get(), {{16, QString()}}));
    QCOMPARE(sys.GetItemReading(16, QStringLiteral("yi yan wei ding")),
             QStringLiteral("yi yan wei ding"));
}

void tst_ServerEngine::refusedConnections_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("reason");
    QTest::newRow("password in the string")
        << QStringLiteral("dbname=x password=secret") << QStringLiteral("holds a password");
    QTest::newRow("password in a URI") << QStringLiteral("postgresql://quorvel:secret@localhost/x")
                                       << QStringLiteral("holds a password");
    QTest::newRow("not a connection string")
        << QStringLiteral("host='") << QStringLiteral("bad connection string");
    // libpq quotes a URI it cannot read, or its wrong part.
    QTest::newRow("unreadable URI with a password")
        << QStringLiteral("postgresql://quorvel:secret@[::1/x")
        << QStringLiteral("bad connection string");
    QTest::newRow("URI whose password has a bad escape")
        << QStringLiteral("postgresql://quorvel:secret%zz@localhost/x")
        << QStringLiteral("bad connection string");
    QTest::newRow("no such database")
        << QStringLiteral("missing") << QStringLiteral("Cannot reach the catalogue server");
    QTest::newRow("no catalogue") << QStringLiteral("postgres")
                                  << QStringLiteral("not a catalogue");
}

// None opens, each says why, and none repeats a password.
void tst_ServerEngine::refusedConnections()
{
    QFETCH(QString, server);
    QFETCH(QString, reason);
    // A bare word names a database of the test server.
    if (!server.contains(QLatin1Char('=')) && !server.contains(QLatin1Char(':')))
        server = m_server->conninfo(server);
    qdb::Connection connection;
    connection.setConnectionString(
        TAppContext::ConnectionString(QStringLiteral("/nowhere"), QStringLiteral("pw"), server));
    try {
        connection.open();
        QFAIL("opened");
    } catch (const qdb::Error &error) {
        QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        QVERIFY(!error.message().contains(QStringLiteral("secret")));
    }
    QVERIFY(!connection.isConnected());
}

// A stopped server fails searches and saves with a message, and once it is back the same
// connection searches and saves again, with nothing lost.
void tst_ServerEngine::serverRestartedUnderTheProgram()
{
    QTemporaryDir dir;
    QVERIFY(build(Engine::Server, searchCatalogue(), dir.path()));
    open(dir.path());
    TService service;
    const int drawn = service.GetNextID();
    const TParameters byName = conditionsFor(Search::ByName, QStringLiteral("一"));
    TVestriSys sys;
    const QList<int> before = idsOf(sys.GetItems(&byName));
    QVERIFY(!before.contains(-1));

    QVERIFY2(m_server->stop(), qPrintable(m_server->whyNot()));
    QVERIFY(!sys.GetItems(&byName));
    QVERIFY_THROWS_EXCEPTION(std::exception, service.GetNextID());
    QVERIFY2(m_server->start(), qPrintable(m_server->whyNot()));

    QCOMPARE(idsOf(sys.GetItems(&byName)), before);
    QCOMPARE(service.GetNextID(), drawn + 1);
}

// The server drops the writer's session halfway through a transaction: the rest of it fails and
// so does the commit, nothing of it is stored, and the next save, outside it, works again.
void tst_ServerEngine::sessionLostInsideATransactionFailsIt()
{
    QTemporaryDir dir;
    QVERIFY(build(Engine::Server, searchCatalogue(), dir.path()));
    open(dir.path());
    qdb::Connection *connection = AppContext->Connection->ADOConnection;
    TService service;
    connection->BeginTrans();
    QCOMPARE(service.ExecSQL(QStringLiteral("update Item set Example = 'one' where ItemID = 1")),
             1);

    OtherUser other(connection->connectionString());
    other.exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                              "where pid <> pg_backend_pid() and datname = current_database()"));
    QTest::qWait(200); // the server ends the sessions as soon as it reads the request

    QCOMPARE(service.ExecSQL(QStringLiteral("update Item set Example = 'two' where ItemID = 2")),
             -1);
    QVERIFY_THROWS_EXCEPTION(qdb::Error, connection->CommitTrans());
    connection->RollbackTrans();
    const QString examples =
        QStringLiteral("select count(*) from Item where Example in ('one', 'two')");
    QCOMPARE(service.OpenQuery(examples)->FieldByName(QStringLiteral("count")).AsInteger(), 0);

    QCOMPARE(service.ExecSQL(QStringLiteral("update Item set Example = 'three' where ItemID = 3")),
             1);
}

QTEST_GUILESS_MAIN(tst_ServerEngine)
#include "tst_ServerEngine.moc"
