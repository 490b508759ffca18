#include "platform/db/PgEngine.h"

#include "platform/db/DbError.h"
#include "platform/db/PgCatalogueRules.h"
#include "platform/db/PgResult.h"
#include "platform/db/StoredRow.h"

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>
#include <QTimer>
#include <libpq-fe.h>

namespace qdb {

namespace {

constexpr int RowsPerFetch = 100;
constexpr int MaxIdleReaders = 4;
// Type OIDs of the server's built-in types (pg_type.dat): a domain arrives as its base type.
constexpr Oid BoolOid = 16;
constexpr Oid Int8Oid = 20;
constexpr Oid Int2Oid = 21;
constexpr Oid Int4Oid = 23;
constexpr Oid Float4Oid = 700;
constexpr Oid Float8Oid = 701;
constexpr Oid NumericOid = 1700;
// A server that waits this long for a row lock held elsewhere reports the save as failed, as
// the file's busy timeout does.
const char *const SessionSetup = "SET standard_conforming_strings = on; SET lock_timeout = '5s'";
const char *const CursorName = "quorvel_rows";
// How long a list read part way keeps its reader's transaction open.
constexpr int HoldAfterMs = 2000;

using Result = PgResult;

bool succeeded(const Result &result)
{
    return pgSucceeded(result.get());
}

Result run(pg_conn *connection, const QByteArray &sql)
{
    Result result(PQexec(connection, sql.constData()));
    if (!succeeded(result))
        throw Error(pgMessage(connection));
    return result;
}

QByteArray statementText(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    // libpq takes C strings: a NUL would end the statement early, halfway through a literal.
    if (text.contains('\0'))
        throw Error(QStringLiteral("The statement holds a NUL character"));
    return text;
}

ColumnKind kindOfTypeName(const QByteArray &name)
{
    if (name == "longtext")
        return ColumnKind::LongText;
    if (name == "bool")
        return ColumnKind::Boolean;
    if (name == "int2" || name == "int4" || name == "int8")
        return ColumnKind::Integer;
    if (name == "text" || name == "varchar" || name == "bpchar" || name == "nocase")
        return ColumnKind::Text;
    return ColumnKind::Other;
}

ColumnKind kindOfType(Oid type)
{
    switch (type) {
    case BoolOid:
        return ColumnKind::Boolean;
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
        return ColumnKind::Integer;
    default:
        return ColumnKind::Other;
    }
}

// The server sends every value as text; numbers and booleans become what the file gives.
CellValue cellOf(const PGresult *result, int row, int column)
{
    CellValue cell;
    if (PQgetisnull(result, row, column))
        return cell;
    const char *text = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
    case BoolOid:
        cell.type = CellValue::Type::Integer;
        cell.integer = text[0] == 't' ? 1 : 0;
        break;
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
        cell.type = CellValue::Type::Integer;
        cell.integer = QByteArrayView(text).toLongLong();
        break;
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        cell.type = CellValue::Type::Real;
        cell.real = QByteArrayView(text).toDouble();
        break;
    default:
        cell.type = CellValue::Type::Text;
        cell.bytes = text;
        cell.length = PQgetlength(result, row, column);
    }
    return cell;
}

// A cursor in a read-only REPEATABLE READ transaction of its own reader: opening it begins the
// transaction, declares the cursor and fetches the first rows in one round trip. A list that
// ends in the first rows lets go of the transaction at once. A longer one, left part way read
// (a list on the screen), would hold its transaction open for as long as it lives: the server's
// vacuum could not clean up behind it, and an idle_in_transaction_session_timeout would end its
// session. So after a moment the cursor, declared WITH HOLD, is committed: the server keeps the
// rest of the rows as the snapshot saw them, and the transaction ends. The commit is sent in
// the background where an event loop runs; a fetch meanwhile waits for it.
class PgCursor : public Cursor
{
public:
    PgCursor(std::unique_ptr<PgReaderLease> reader, const QString &sql)
        : m_reader(std::move(reader))
    {
        const QByteArray open = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; DECLARE " +
                                QByteArray(CursorName) + " NO SCROLL CURSOR WITH HOLD FOR " +
                                statementText(m_reader->engine().dialect(sql)) + "; FETCH " +
                                QByteArray::number(RowsPerFetch) + " FROM " + CursorName;
        takeBatch(PQexec(m_reader->get(), open.constData()));
        readColumns();
        if (PQntuples(m_batch.get()) < RowsPerFetch)
            finish();
        else
            scheduleHold();
    }

    ~PgCursor() override { finish(); }

    const std::vector<ColumnInfo> &columns() const override { return m_columns; }

    bool fetch(StoredRow &row) override
    {
        if (m_row == PQntuples(m_batch.get()) && !fetchBatch())
            return false;
        readRow(row);
        ++m_row;
        return true;
    }

private:
    bool fetchBatch()
    {
        if (!m_reader)
            return false;
        awaitHold();
        const QByteArray next = "FETCH " + QByteArray::number(RowsPerFetch) + " FROM " + CursorName;
        takeBatch(PQexec(m_reader->get(), next.constData()));
        const int rows = PQntuples(m_batch.get());
        if (rows < RowsPerFetch)
            finish();
        return rows > 0;
    }

    void takeBatch(PGresult *result)
    {
        m_batch.reset(result);
        m_row = 0;
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            const QString message = m_reader->lastError();
            finish();
            throw Error(message);
        }
    }

    void readColumns()
    {
        const PGresult *result = m_batch.get();
        const int count = PQnfields(result);
        m_columns.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            m_columns[size_t(i)].name = QString::fromUtf8(PQfname(result, i));
            m_columns[size_t(i)].kind = m_reader->engine().columnKind(
                m_reader->get(), PQftable(result, i), PQftablecol(result, i), PQftype(result, i));
        }
    }

    void readRow(StoredRow &row)
    {
        m_cells.resize(m_columns.size());
        for (size_t i = 0; i < m_cells.size(); ++i)
            m_cells[i] = cellOf(m_batch.get(), m_row, int(i));
        row.assign(m_cells.data(), int(m_cells.size()));
    }

    // Without an event loop (a tool, a test without one) the transaction lasts as the list does.
    void scheduleHold()
    {
        if (!QAbstractEventDispatcher::instance())
            return;
        m_holdTimer = std::make_unique<QTimer>();
        m_holdTimer->setSingleShot(true);
        QObject::connect(m_holdTimer.get(), &QTimer::timeout, [this] { startHold(); });
        m_holdTimer->start(HoldAfterMs);
    }

    void startHold()
    {
        pg_conn *session = m_reader ? m_reader->get() : nullptr;
        if (!session || PQsendQuery(session, "COMMIT") == 0)
            return;
        m_holding = true;
        m_notifier = std::make_unique<QSocketNotifier>(PQsocket(session), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this, session] {
            if (PQconsumeInput(session) == 0 || PQisBusy(session) == 0)
                awaitHold();
        });
    }

    // A commit that failed took the cursor with it: the next fetch says why.
    void awaitHold()
    {
        if (!m_holding)
            return;
        m_holding = false;
        m_notifier.release()->deleteLater(); // it may be the one calling
        while (PGresult *result = PQgetResult(m_reader->get()))
            PQclear(result);
    }

    // Ends the reader's transaction, or closes the cursor it held past it, and hands the reader
    // back.
    void finish()
    {
        if (!m_reader)
            return;
        m_holdTimer.reset();
        awaitHold();
        const QByteArray end = PQtransactionStatus(m_reader->get()) != PQTRANS_IDLE
                                   ? QByteArray("ROLLBACK")
                                   : "CLOSE " + QByteArray(CursorName);
        PQclear(PQexec(m_reader->get(), end.constData()));
        m_reader.reset();
    }

    std::unique_ptr<PgReaderLease> m_reader;
    Result m_batch;
    int m_row = 0;
    std::vector<ColumnInfo> m_columns;
    std::vector<CellValue> m_cells; // the row being copied
    std::unique_ptr<QTimer> m_holdTimer;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_holding = false; // the COMMIT that keeps the rows is under way
};

} // namespace

// ---------------------------------------------------------------- sessions

PgSession::~PgSession()
{
    PQfinish(m_connection);
}

std::unique_ptr<PgSession> PgSession::connect(const QByteArray &conninfo,
                                              const QByteArray &password)
{
    // The connection string expands first; the keywords after it win over what it says.
    const char *keywords[] = {"dbname", "password", "client_encoding", "application_name", nullptr};
    const char *values[] = {conninfo.constData(),
                            password.isEmpty() ? nullptr : password.constData(), "UTF8", "quorvel",
                            nullptr};
    std::unique_ptr<PgSession> session(new PgSession(PQconnectdbParams(keywords, values, 1)));
    if (!session->m_connection)
        throw Error(QStringLiteral("Cannot reach the catalogue server: no memory"));
    if (PQstatus(session->m_connection) != CONNECTION_OK)
        throw Error(
            QStringLiteral("Cannot reach the catalogue server: %1").arg(session->lastError()));
    // The server's notices (a shutdown's reason, say) reach the program through the failure of
    // the next statement, not on the terminal.
    PQsetNoticeProcessor(
        session->m_connection, [](void *, const char *) {}, nullptr);
    run(session->m_connection, SessionSetup);
    return session;
}

QString PgSession::lastError() const
{
    return pgMessage(m_connection);
}

// A server that shuts down sends its reason, then closes: the first read takes the message, the
// second meets the end. libpq's socket never blocks, so a session with nothing to say costs two
// empty reads.
bool PgSession::isAlive() const
{
    for (int read = 0; read < 2 && PQstatus(m_connection) == CONNECTION_OK; ++read)
        PQconsumeInput(m_connection);
    return PQstatus(m_connection) == CONNECTION_OK;
}

PgReaderLease::PgReaderLease(std::shared_ptr<PgEngine> engine, std::unique_ptr<PgSession> session)
    : m_engine(std::move(engine)), m_session(std::move(session))
{
}

PgReaderLease::~PgReaderLease()
{
    m_engine->returnReader(std::move(m_session));
}

namespace {

// The password of a URI ("postgresql://user:password@host/db") as libpq reads it: after the
// first ":" of what comes before an "@" that no "/" precedes.
QString uriPassword(const QString &conninfo)
{
    const qsizetype scheme = conninfo.indexOf(QLatin1String("://"));
    if (scheme < 0)
        return {};
    const qsizetype start = scheme + 3;
    qsizetype end = start;
    while (end < conninfo.size() && conninfo[end] != QLatin1Char('@') &&
           conninfo[end] != QLatin1Char('/'))
        ++end;
    if (end == conninfo.size() || conninfo[end] != QLatin1Char('@'))
        return {};
    const qsizetype colon = conninfo.indexOf(QLatin1Char(':'), start);
    return colon >= 0 && colon < end ? conninfo.mid(colon + 1, end - colon - 1) : QString();
}

} // namespace

// libpq quotes a URI it cannot read, or the part of it that is wrong, password and all.
QString serverConnInfoProblem(const QString &conninfo)
{
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!options) {
        QString why = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("no memory");
        PQfreemem(error);
        const QString password = uriPassword(conninfo);
        if (!password.isEmpty())
            why.replace(password, QStringLiteral("****"));
        return QStringLiteral("bad connection string: %1").arg(why);
    }
    bool hasPassword = false;
    for (const PQconninfoOption *option = options; option->keyword; ++option) {
        if (qstrcmp(option->keyword, "password") == 0 && option->val && *option->val)
            hasPassword = true;
    }
    PQconninfoFree(options);
    if (hasPassword)
        return QStringLiteral("the connection string holds a password; give it in the settings' "
                              "password, PGPASSWORD or ~/.pgpass instead");
    return {};
}

// ---------------------------------------------------------------- engine

std::shared_ptr<PgEngine> PgEngine::open(const QString &conninfo, const QString &password,
                                         MatchRegexFunction matchRegex)
{
    const QString cannotOpen = QStringLiteral("Cannot open the catalogue on the server");
    const QString problem = serverConnInfoProblem(conninfo);
    if (!problem.isEmpty())
        throw Error(cannotOpen + QStringLiteral(": ") + problem);
    std::shared_ptr<PgEngine> engine(new PgEngine);
    engine->m_conninfo = conninfo.toUtf8();
    engine->m_password = password.toUtf8();
    engine->m_rules.matchRegex = matchRegex;
    engine->m_writer = PgSession::connect(engine->m_conninfo, engine->m_password);
    engine->readCatalogueRules();
    return engine;
}

QString PgEngine::login() const
{
    return m_writer ? QString::fromUtf8(PQuser(m_writer->get())) : QString();
}

void PgEngine::readCatalogueRules()
{
    qdb::readCatalogueRules(m_writer->get(), m_rules);
}

ColumnKind PgEngine::columnKind(pg_conn *session, unsigned table, int tableColumn, unsigned type)
{
    if (table == InvalidOid || tableColumn <= 0)
        return kindOfType(type);
    if (!m_tableKinds.contains(table)) {
        QHash<int, ColumnKind> &kinds = m_tableKinds[table];
        const QByteArray sql = "SELECT a.attnum, t.typname FROM pg_attribute a JOIN pg_type t ON "
                               "t.oid = a.atttypid WHERE a.attnum > 0 AND a.attrelid = " +
                               QByteArray::number(table);
        const Result result = run(session, sql);
        for (int row = 0; row < PQntuples(result.get()); ++row)
            kinds.insert(QByteArrayView(PQgetvalue(result.get(), row, 0)).toInt(),
                         kindOfTypeName(PQgetvalue(result.get(), row, 1)));
    }
    return m_tableKinds[table].value(tableColumn, kindOfType(type));
}

std::unique_ptr<PgReaderLease> PgEngine::acquireReader()
{
    std::unique_ptr<PgSession> session;
    while (!m_idleReaders.empty() && !session) {
        session = std::move(m_idleReaders.back());
        m_idleReaders.pop_back();
        if (!session->isAlive())
            session.reset();
    }
    if (!session)
        session = PgSession::connect(m_conninfo, m_password);
    return std::make_unique<PgReaderLease>(std::static_pointer_cast<PgEngine>(shared_from_this()),
                                           std::move(session));
}

void PgEngine::returnReader(std::unique_ptr<PgSession> session)
{
    if (session && PQtransactionStatus(session->get()) == PQTRANS_IDLE &&
        int(m_idleReaders.size()) < MaxIdleReaders)
        m_idleReaders.push_back(std::move(session));
}

std::unique_ptr<Cursor> PgEngine::openCursor(const QString &sql)
{
    return std::make_unique<PgCursor>(acquireReader(), sql);
}

// A writer that the server dropped is connected again only between transactions: inside one,
// a new session would run the rest of it on its own and commit what is left.
pg_conn *PgEngine::liveWriter()
{
    if (m_writer->isAlive())
        return m_writer->get();
    if (m_inTransaction)
        throw Error(QStringLiteral("The connection to the catalogue server was lost; the "
                                   "transaction was rolled back"));
    m_writer = PgSession::connect(m_conninfo, m_password);
    return m_writer->get();
}

// Inside a transaction a refused statement would spoil the whole transaction on this server;
// a savepoint keeps the rest usable, as on the file.
int PgEngine::execute(const QString &sql)
{
    const QByteArray text = statementText(dialect(sql));
    pg_conn *writer = liveWriter();
    const bool guarded = inTransaction();
    if (guarded)
        run(writer, "SAVEPOINT quorvel_statement");
    const Result result(PQexec(writer, text.constData()));
    if (!succeeded(result)) {
        const QString message = pgMessage(writer);
        if (guarded)
            PQclear(PQexec(writer, "ROLLBACK TO SAVEPOINT quorvel_statement"));
        throw Error(message);
    }
    if (guarded)
        run(writer, "RELEASE SAVEPOINT quorvel_statement");
    // A statement that returns rows changed none, as the file counts it.
    if (PQresultStatus(result.get()) == PGRES_TUPLES_OK)
        return 0;
    return QByteArrayView(PQcmdTuples(result.get())).toInt();
}

bool PgEngine::executeForOneRow(const QByteArray &sql, const std::vector<QVariant> &parameters)
{
    std::vector<QByteArray> texts;
    std::vector<const char *> values;
    texts.reserve(parameters.size());
    for (const QVariant &value : parameters) {
        if (value.isNull()) {
            values.push_back(nullptr);
            continue;
        }
        if (value.typeId() == QMetaType::Bool)
            texts.push_back(value.toBool() ? "true" : "false");
        else
            texts.push_back(value.toString().toUtf8());
        values.push_back(texts.back().constData());
    }
    pg_conn *writer = liveWriter();
    const bool guarded = inTransaction();
    if (guarded && !succeeded(Result(PQexec(writer, "SAVEPOINT quorvel_statement"))))
        return false;
    const QByteArray numbered = numberedParameters(sql);
    const Result result(PQexecParams(writer, numbered.constData(), int(values.size()), nullptr,
                                     values.data(), nullptr, nullptr, 0));
    const bool ran = PQresultStatus(result.get()) == PGRES_COMMAND_OK;
    if (guarded)
        PQclear(PQexec(writer, ran ? "RELEASE SAVEPOINT quorvel_statement"
                                   : "ROLLBACK TO SAVEPOINT quorvel_statement"));
    return ran && QByteArrayView(PQcmdTuples(result.get())) == "1";
}

// A table of the catalogue as the server spells it; any other as a bare name stands on the
// server, in lower case.
QByteArray PgEngine::quoteTable(const QString &writtenName) const
{
    return quoteName(m_rules.names.value(writtenName.toLower(), writtenName.toLower()));
}

bool PgEngine::inTransaction() const
{
    return m_inTransaction;
}

// A writer that the server dropped while idle is connected again and asked once more: nothing
// of the transaction had begun.
void PgEngine::begin()
{
    try {
        run(liveWriter(), "BEGIN");
    } catch (const Error &) {
        if (m_writer->isAlive())
            throw;
        run(liveWriter(), "BEGIN");
    }
    m_inTransaction = true;
}

// The transaction ends with the COMMIT however it goes, unless the session is still inside it
// (as when the command never reached the server). The server answers COMMIT of a transaction
// that a failed statement spoiled with ROLLBACK.
void PgEngine::commit()
{
    Result result(PQexec(m_writer->get(), "COMMIT"));
    const PGTransactionStatusType status = PQtransactionStatus(m_writer->get());
    m_inTransaction = status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
    if (!succeeded(result))
        throw Error(m_writer->lastError());
    if (QByteArrayView(PQcmdStatus(result.get())) != "COMMIT")
        throw Error(QStringLiteral("The server rolled the transaction back"));
}

// A session that the server dropped took its transaction with it: there is nothing to roll back.
void PgEngine::rollback()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    if (m_writer->isAlive())
        run(m_writer->get(), "ROLLBACK");
}

// The next transaction ID that the server will give out moves with every commit that wrote,
// of any session: a stamp that moves whenever the catalogue may have changed.
quint64 PgEngine::changeStamp()
{
    const Result result = run(liveWriter(), "SELECT pg_snapshot_xmax(pg_current_snapshot())");
    return QByteArrayView(PQgetvalue(result.get(), 0, 0)).toULongLong();
}

void PgEngine::forEachRow(const QString &sql,
                          const std::function<void(const QList<QByteArrayView> &)> &visit)
{
    const std::unique_ptr<PgReaderLease> reader = acquireReader();
    const Result result = run(reader->get(), statementText(dialect(sql)));
    const int columnCount = PQnfields(result.get());
    QList<QByteArrayView> columns(columnCount);
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        for (int i = 0; i < columnCount; ++i) {
            const char *text = PQgetvalue(result.get(), row, i);
            if (PQgetisnull(result.get(), row, i))
                columns[i] = QByteArrayView();
            else if (PQftype(result.get(), i) == BoolOid)
                columns[i] = QByteArrayView(text[0] == 't' ? "1" : "0");
            else
                columns[i] = QByteArrayView(text, PQgetlength(result.get(), row, i));
        }
        visit(columns);
    }
}

} // namespace qdb
