#include "platform/db/SqliteEngine.h"

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/KeyStore.h"
#include "platform/db/SqliteFileAccess.h"
#include "platform/db/StoredRow.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cctype>
#include <openssl/evp.h>
#include <sqlite3.h>

namespace qdb {

namespace {

// SQLCipher 3's default key derivation: PBKDF2-HMAC-SHA1 over the file's 16-byte salt.
constexpr int SaltSize = 16;
constexpr int KdfIterations = 64000;
constexpr int KeySize = 32;
constexpr int BusyTimeoutMs = 5000;
// Switching to WAL needs the file to itself for a moment: each attempt waits this long for
// other connections' locks.
constexpr int JournalSwitchAttempts = 3;
constexpr int JournalSwitchWaitMs = 2000;
constexpr int MaxIdleReaders = 4;
// Enough pages to hold the bundled catalogue, so encryption is paid once per page.
const char *const ConnectionPragmas = "PRAGMA cache_size=-32768;";

QByteArray readSalt(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(SaltSize);
}

// The raw-key form "x'<hex>'" lets SQLCipher skip its own key derivation: opening costs a few
// milliseconds instead of tens.
QByteArray deriveRawKey(const QString &password, const QByteArray &salt)
{
    const QByteArray pass = password.toUtf8();
    unsigned char key[KeySize];
    if (PKCS5_PBKDF2_HMAC_SHA1(pass.constData(), int(pass.size()),
                               reinterpret_cast<const unsigned char *>(salt.constData()),
                               int(salt.size()), KdfIterations, KeySize, key) != 1)
        return {};
    return "x'" + QByteArray(reinterpret_cast<const char *>(key), KeySize).toHex() + "'";
}

// What a kept key is bound to: the file's salt (a replaced catalogue has another) and a digest
// of the password (a new password gives another), so that the password stays the one source of
// the key. The digest tells nothing the key beside it does not: whoever reads the one reads the
// other, and the password lies in the settings file next to both.
QByteArray keyBinding(const QString &password, const QByteArray &salt)
{
    QByteArray input = QByteArrayLiteral("quorvel catalogue key\n") + salt + password.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool digested = EVP_Digest(input.constData(), size_t(input.size()), digest, &length,
                                     EVP_sha256(), nullptr) == 1;
    input.fill('\0');
    if (!digested)
        return {};
    return salt.toHex() + '.' +
           QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}

// A kept key in the raw-key form; empty unless it is 64 hexadecimal digits.
QByteArray rawKeyOf(const QByteArray &kept)
{
    if (kept.size() != 2 * KeySize ||
        !std::all_of(kept.cbegin(), kept.cend(), [](char c) { return std::isxdigit(uchar(c)); }))
        return {};
    return "x'" + kept.toLower() + "'";
}

// SQLITE_OK when the statement ran to its end, else the primary result code of the failure.
int stepToEnd(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return rc & 0xff;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc & 0xff;
}

bool hasCatalogueTables(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    const char *sql = "SELECT count(*) FROM sqlite_master WHERE type='table' AND "
                      "lower(name) IN ('itemtype','item','nextid')";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    const bool ok = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 3;
    sqlite3_finalize(stmt);
    return ok;
}

// "text MATCH pattern" calls match(pattern, text). A null on either side matches nothing.
void callMatch(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL ||
        sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto textOf = [](sqlite3_value *value) {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        return std::string_view(text ? text : "", size_t(sqlite3_value_bytes(value)));
    };
    const auto match = reinterpret_cast<MatchFunction>(sqlite3_user_data(context));
    sqlite3_result_int(context, match(textOf(arguments[1]), textOf(arguments[0])) ? 1 : 0);
}

// The journal mode that the file has after asking for WAL; empty when the engine refused.
QByteArray askForWal(sqlite3 *db)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) != SQLITE_OK)
        return {};
    QByteArray mode;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        mode = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0))).toLower();
    sqlite3_finalize(stmt);
    return mode;
}

bool switchToWal(sqlite3 *db)
{
    sqlite3_busy_timeout(db, JournalSwitchWaitMs);
    bool wal = false;
    for (int attempt = 0; attempt < JournalSwitchAttempts && !wal; ++attempt)
        wal = askForWal(db) == "wal";
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    return wal;
}

ColumnKind kindOfDeclaredType(const char *declared)
{
    if (!declared)
        return ColumnKind::Other;
    const QByteArray type = QByteArray(declared).toUpper();
    if (type.contains("LONGTEXT") || type.contains("MEMO") || type.contains("NTEXT"))
        return ColumnKind::LongText;
    if (type.contains("BOOL") || type == "BIT" || type == "YESNO")
        return ColumnKind::Boolean;
    if (type.contains("INT"))
        return ColumnKind::Integer;
    if (type.contains("TEXT") || type.contains("CHAR") || type.contains("CLOB"))
        return ColumnKind::Text;
    return ColumnKind::Other;
}

// Columns of a row are few: their values are gathered on the stack before the row copies them.
constexpr int MaxColumnsOnStack = 32;

CellValue cellOf(sqlite3_stmt *stmt, int column)
{
    CellValue cell;
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        cell.type = CellValue::Type::Integer;
        cell.integer = sqlite3_column_int64(stmt, column);
        break;
    case SQLITE_FLOAT:
        cell.type = CellValue::Type::Real;
        cell.real = sqlite3_column_double(stmt, column);
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        cell.type = CellValue::Type::Text;
        // The text form first, then its length, as the C API asks.
        const void *bytes = sqlite3_column_type(stmt, column) == SQLITE_TEXT
                                ? static_cast<const void *>(sqlite3_column_text(stmt, column))
                                : sqlite3_column_blob(stmt, column);
        cell.bytes = static_cast<const char *>(bytes);
        cell.length = sqlite3_column_bytes(stmt, column);
        break;
    }
    default:
        break;
    }
    return cell;
}

// Copies the values of the statement's current row (after a step that gave SQLITE_ROW).
void readRow(sqlite3_stmt *stmt, int columnCount, StoredRow &row)
{
    CellValue stackCells[MaxColumnsOnStack];
    std::unique_ptr<CellValue[]> heapCells;
    CellValue *cells = stackCells;
    if (columnCount > MaxColumnsOnStack) {
        heapCells = std::make_unique<CellValue[]>(size_t(columnCount));
        cells = heapCells.get();
    }
    for (int i = 0; i < columnCount; ++i)
        cells[i] = cellOf(stmt, i);
    row.assign(cells, columnCount);
}

// Values travel as parameters, never as statement text.
void bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// A cursor on a reader of its own, which goes back to the pool at the last row.
class SqliteCursor : public Cursor
{
public:
    SqliteCursor(std::unique_ptr<ReaderLease> reader, const QString &sql)
        : m_reader(std::move(reader))
    {
        const QByteArray text = toSqliteDialect(sql).toUtf8();
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_reader->get(), text.constData(), int(text.size()), &stmt,
                               nullptr) != SQLITE_OK)
            throw Error(m_reader->lastError());
        m_stmt.reset(stmt);
        // Checked before the first step, so that a statement that returns no rows never runs.
        if (!stmt || sqlite3_column_count(stmt) == 0)
            throw Error(QStringLiteral("The statement returns no rows"));
        const int count = sqlite3_column_count(stmt);
        m_columns.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            m_columns[size_t(i)].name = QString::fromUtf8(sqlite3_column_name(stmt, i));
            m_columns[size_t(i)].kind = kindOfDeclaredType(sqlite3_column_decltype(stmt, i));
        }
    }

    const std::vector<ColumnInfo> &columns() const override { return m_columns; }

    bool fetch(StoredRow &row) override
    {
        if (!m_stmt)
            return false;
        const int rc = sqlite3_step(m_stmt.get());
        if (rc == SQLITE_ROW) {
            readRow(m_stmt.get(), int(m_columns.size()), row);
            return true;
        }
        const QString message = rc == SQLITE_DONE ? QString() : m_reader->lastError();
        m_stmt.reset();
        m_reader.reset();
        if (!message.isEmpty())
            throw Error(message);
        return false;
    }

private:
    std::unique_ptr<ReaderLease> m_reader;
    Statement m_stmt{nullptr, &sqlite3_finalize};
    std::vector<ColumnInfo> m_columns;
};

} // namespace

SqliteDatabase::~SqliteDatabase()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

QString SqliteDatabase::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

ReaderLease::ReaderLease(std::shared_ptr<SqliteEngine> engine, std::unique_ptr<SqliteDatabase> db)
    : m_engine(std::move(engine)), m_db(std::move(db))
{
}

ReaderLease::~ReaderLease()
{
    m_engine->returnReader(std::move(m_db));
}

SqliteEngine::~SqliteEngine() = default;

std::unique_ptr<SqliteDatabase> SqliteEngine::openKeyed(const QByteArray &key, int *failure) const
{
    int unused = SQLITE_OK;
    int &rc = failure ? *failure : unused;
    sqlite3 *raw = nullptr;
    rc = sqlite3_open_v2(m_access->name().constData(), &raw, m_access->flags(), nullptr);
    auto db = std::make_unique<SqliteDatabase>(raw);
    if (rc != SQLITE_OK || (rc = sqlite3_key(raw, key.constData(), int(key.size()))) != SQLITE_OK)
        return nullptr;
    // Before the first read: a lock held elsewhere (a checkpoint, recovery after a crash, a tool
    // writing the file) is waited for instead of being taken for a wrong key.
    sqlite3_busy_timeout(raw, BusyTimeoutMs);
    // Proves the key: the schema can only be read with the right one.
    if ((rc = stepToEnd(raw, "SELECT count(*) FROM sqlite_master")) != SQLITE_OK)
        return nullptr;
    if (m_match &&
        (rc = sqlite3_create_function_v2(raw, "match", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                         reinterpret_cast<void *>(m_match), callMatch, nullptr,
                                         nullptr, nullptr)) != SQLITE_OK)
        return nullptr;
    sqlite3_exec(raw, ConnectionPragmas, nullptr, nullptr, nullptr);
    return db;
}

// The writer, keyed with the kept key when the store has one for this file and password, else
// with the derived key (to be kept once the open succeeds), else with the passphrase itself (a file
// made with other key settings). Gives SQLite's result code of the last try; a try that failed
// for another reason than the key ends the tries.
int SqliteEngine::openWriter(const QString &password, const QByteArray &salt, KeyStore *store)
{
    const QByteArray binding = store ? keyBinding(password, salt) : QByteArray();
    int rc = SQLITE_NOTADB;
    const QByteArray kept = store ? rawKeyOf(store->load(binding)) : QByteArray();
    if (!kept.isEmpty() && (m_writer = openKeyed(kept, &rc))) {
        m_key = kept;
        return SQLITE_OK;
    }
    if (rc != SQLITE_NOTADB)
        return rc;
    m_key = deriveRawKey(password, salt);
    if ((m_writer = openKeyed(m_key, &rc))) {
        if (store && m_key != kept)
            m_keyToKeep = binding + ' ' + m_key.mid(2, 2 * KeySize);
        return SQLITE_OK;
    }
    if (rc != SQLITE_NOTADB)
        return rc;
    m_key = password.toUtf8();
    m_writer = openKeyed(m_key, &rc);
    return rc;
}

// The derived key, once the file has opened with it as a catalogue.
void SqliteEngine::keepKey(KeyStore *store)
{
    const qsizetype split = m_keyToKeep.indexOf(' ');
    if (store && split > 0)
        store->save(m_keyToKeep.left(split), m_keyToKeep.mid(split + 1));
    m_keyToKeep.fill('\0');
    m_keyToKeep.clear();
}

// Why the file did not open, for a result code other than a wrong key.
QString SqliteEngine::openFailure(int rc, const QString &readOnlyRefusal) const
{
    if (rc == SQLITE_NOTADB)
        return QStringLiteral("wrong password or not a catalogue");
    QString reason = QString::fromUtf8(sqlite3_errstr(rc));
    const QString obstacle = SqliteFileAccess::walIndexObstacle(m_path);
    if (!obstacle.isEmpty())
        reason = obstacle;
    if (!readOnlyRefusal.isEmpty())
        reason += QStringLiteral("; it cannot be read without: ") + readOnlyRefusal;
    return reason;
}

std::shared_ptr<SqliteEngine> SqliteEngine::open(const QString &path, const QString &password,
                                                 const SqliteOpenOptions &options)
{
    const QString cannotOpen = QStringLiteral("Cannot open the catalogue %1").arg(path);
    if (!QFileInfo(path).isFile())
        throw Error(cannotOpen + QStringLiteral(": no such file"));
    if (!QFileInfo(path).isReadable())
        throw Error(cannotOpen + QStringLiteral(": this user may not read it"));
    // An empty key would open an unencrypted file: the catalogue always has a password.
    if (password.isEmpty())
        throw Error(cannotOpen + QStringLiteral(": no password"));
    const QByteArray salt = readSalt(path);
    if (salt.size() != SaltSize)
        throw Error(cannotOpen + QStringLiteral(": not a catalogue"));

    std::shared_ptr<SqliteEngine> engine(new SqliteEngine);
    engine->m_path = path;
    engine->m_match = options.match;
    engine->m_access = SqliteFileAccess::shared(path);
    int rc = engine->openWriter(password, salt, options.keyStore);
    QString refusal;
    if (rc != SQLITE_OK && rc != SQLITE_NOTADB && options.readOnly &&
        !SqliteFileAccess::walIndexObstacle(path).isEmpty()) {
        if ((engine->m_access = SqliteFileAccess::readOnly(path, &refusal)))
            rc = engine->openWriter(password, salt, options.keyStore);
        else
            engine->m_access = SqliteFileAccess::shared(path);
    }
    if (!engine->m_writer)
        throw Error(cannotOpen + QStringLiteral(": ") + engine->openFailure(rc, refusal));
    if (!hasCatalogueTables(engine->writer()))
        throw Error(cannotOpen + QStringLiteral(": not a catalogue"));
    // Several processes share the file, and a list read part way keeps a read snapshot open on
    // its reader. Only WAL lets a write go on meanwhile: in the rollback journal every save would
    // wait for such a list and fail. So an open that cannot switch fails, with the file as it was;
    // only a reading tool reads a file it may not write in the journal the file has.
    const bool mayNotWrite = sqlite3_db_readonly(engine->writer(), "main") == 1;
    if (!(mayNotWrite && options.readOnly) && !switchToWal(engine->writer()))
        throw Error(cannotOpen +
                    (mayNotWrite ? QStringLiteral(": this user may not write it")
                                 : QStringLiteral(": another program keeps it busy")) +
                    QStringLiteral(", so it cannot be switched to the WAL journal that sharing "
                                   "it needs"));
    engine->keepKey(options.keyStore);
    return engine;
}

std::unique_ptr<ReaderLease> SqliteEngine::acquireReader()
{
    std::unique_ptr<SqliteDatabase> db;
    if (!m_idleReaders.empty()) {
        db = std::move(m_idleReaders.back());
        m_idleReaders.pop_back();
    } else {
        db = openKeyed(m_key, nullptr);
        if (!db)
            throw Error(QStringLiteral("Cannot open a reader on %1").arg(m_path));
    }
    return std::make_unique<ReaderLease>(std::static_pointer_cast<SqliteEngine>(shared_from_this()),
                                         std::move(db));
}

void SqliteEngine::returnReader(std::unique_ptr<SqliteDatabase> db)
{
    if (db && int(m_idleReaders.size()) < MaxIdleReaders)
        m_idleReaders.push_back(std::move(db));
}

} // namespace qdb

namespace qdb {

std::unique_ptr<Cursor> SqliteEngine::openCursor(const QString &sql)
{
    return std::make_unique<SqliteCursor>(acquireReader(), sql);
}

int SqliteEngine::execute(const QString &sql)
{
    const QByteArray text = toSqliteDialect(sql).toUtf8();
    sqlite3 *db = writer();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        throw Error(writerError());
    const Statement statement(stmt, &sqlite3_finalize);
    const int changedBefore = sqlite3_total_changes(db);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw Error(writerError());
    // sqlite3_changes() keeps the count of the last statement that changed rows: after one that
    // changed none (a SELECT, a CREATE) it would report that older count.
    return sqlite3_total_changes(db) == changedBefore ? 0 : sqlite3_changes(db);
}

bool SqliteEngine::executeForOneRow(const QByteArray &sql, const std::vector<QVariant> &parameters)
{
    sqlite3 *db = writer();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK)
        return false;
    const Statement statement(stmt, &sqlite3_finalize);
    for (size_t i = 0; i < parameters.size(); ++i)
        bindValue(stmt, int(i) + 1, parameters[i]);
    return sqlite3_step(stmt) == SQLITE_DONE && sqlite3_changes(db) == 1;
}

void SqliteEngine::execOnWriter(const char *sql)
{
    if (sqlite3_exec(writer(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Error(writerError());
}

bool SqliteEngine::inTransaction() const
{
    return sqlite3_get_autocommit(writer()) == 0;
}

// Immediate, so that the write lock is taken before the first change and a busy file shows at
// once instead of halfway.
void SqliteEngine::begin()
{
    execOnWriter("BEGIN IMMEDIATE");
}

void SqliteEngine::commit()
{
    execOnWriter("COMMIT");
}

void SqliteEngine::rollback()
{
    if (inTransaction())
        execOnWriter("ROLLBACK");
}

// data_version moves with the commits of other connections only, total_changes with those of
// the writer itself: their sum moves with both.
quint64 SqliteEngine::changeStamp()
{
    sqlite3 *db = writer();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &stmt, nullptr) != SQLITE_OK)
        throw Error(writerError());
    const Statement statement(stmt, &sqlite3_finalize);
    if (sqlite3_step(stmt) != SQLITE_ROW)
        throw Error(writerError());
    return quint64(sqlite3_column_int64(stmt, 0)) + quint64(sqlite3_total_changes(db));
}

void SqliteEngine::forEachRow(const QString &sql,
                              const std::function<void(const QList<QByteArrayView> &)> &visit)
{
    const std::unique_ptr<ReaderLease> reader = acquireReader();
    const QByteArray text = toSqliteDialect(sql).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(reader->get(), text.constData(), int(text.size()), &stmt, nullptr) !=
        SQLITE_OK)
        throw Error(reader->lastError());
    const Statement statement(stmt, &sqlite3_finalize);
    const int columnCount = sqlite3_column_count(stmt);
    QList<QByteArrayView> columns(columnCount);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 0; i < columnCount; ++i) {
            const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            columns[i] =
                bytes ? QByteArrayView(bytes, sqlite3_column_bytes(stmt, i)) : QByteArrayView();
        }
        visit(columns);
    }
    if (rc != SQLITE_DONE)
        throw Error(reader->lastError());
}

} // namespace qdb
