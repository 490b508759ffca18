#include "platform/db/Engine.h"

#include "platform/db/DbError.h"

#include <QFile>
#include <QFileInfo>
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

bool stepsCleanly(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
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

ReaderLease::ReaderLease(std::shared_ptr<Engine> engine, std::unique_ptr<SqliteDatabase> db)
    : m_engine(std::move(engine)), m_db(std::move(db))
{
}

ReaderLease::~ReaderLease()
{
    m_engine->returnReader(std::move(m_db));
}

std::unique_ptr<SqliteDatabase> Engine::openKeyed(const QByteArray &key) const
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(m_path).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto db = std::make_unique<SqliteDatabase>(raw);
    if (rc != SQLITE_OK)
        return nullptr;
    if (sqlite3_key(raw, key.constData(), int(key.size())) != SQLITE_OK)
        return nullptr;
    // Before the first read: a lock held elsewhere (a checkpoint, recovery after a crash, a tool
    // writing the file) is waited for instead of being taken for a wrong key.
    sqlite3_busy_timeout(raw, BusyTimeoutMs);
    // Proves the key: the schema can only be read with the right one.
    if (!stepsCleanly(raw, "SELECT count(*) FROM sqlite_master"))
        return nullptr;
    if (m_match && sqlite3_create_function_v2(raw, "match", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                              reinterpret_cast<void *>(m_match), callMatch, nullptr,
                                              nullptr, nullptr) != SQLITE_OK)
        return nullptr;
    sqlite3_exec(raw, ConnectionPragmas, nullptr, nullptr, nullptr);
    return db;
}

std::shared_ptr<Engine> Engine::open(const QString &path, const QString &password,
                                     MatchFunction match)
{
    const QString cannotOpen = QStringLiteral("Cannot open the catalogue %1").arg(path);
    if (!QFileInfo(path).isFile())
        throw Error(cannotOpen + QStringLiteral(": no such file"));
    // An empty key would open an unencrypted file: the catalogue always has a password.
    if (password.isEmpty())
        throw Error(cannotOpen + QStringLiteral(": no password"));
    const QByteArray salt = readSalt(path);
    if (salt.size() != SaltSize)
        throw Error(cannotOpen + QStringLiteral(": not a catalogue"));

    std::shared_ptr<Engine> engine(new Engine);
    engine->m_path = path;
    engine->m_match = match;
    engine->m_key = deriveRawKey(password, salt);
    engine->m_writer = engine->openKeyed(engine->m_key);
    if (!engine->m_writer) {
        // A file made with other key settings may still take the passphrase itself.
        engine->m_key = password.toUtf8();
        engine->m_writer = engine->openKeyed(engine->m_key);
    }
    if (!engine->m_writer)
        throw Error(cannotOpen + QStringLiteral(": wrong password or not a catalogue"));
    if (!hasCatalogueTables(engine->writer()))
        throw Error(cannotOpen + QStringLiteral(": not a catalogue"));
    // Several processes share the file, and a list read part way keeps a read snapshot open on
    // its reader. Only WAL lets a write go on meanwhile: in the rollback journal every save would
    // wait for such a list and fail. So an open that cannot switch fails, with the file as it was.
    if (!switchToWal(engine->writer()))
        throw Error(cannotOpen +
                    QStringLiteral(": another program keeps it busy, so it cannot be switched to "
                                   "the WAL journal that sharing it needs"));
    return engine;
}

std::unique_ptr<ReaderLease> Engine::acquireReader()
{
    std::unique_ptr<SqliteDatabase> db;
    if (!m_idleReaders.empty()) {
        db = std::move(m_idleReaders.back());
        m_idleReaders.pop_back();
    } else {
        db = openKeyed(m_key);
        if (!db)
            throw Error(QStringLiteral("Cannot open a reader on %1").arg(m_path));
    }
    return std::make_unique<ReaderLease>(shared_from_this(), std::move(db));
}

void Engine::whenTransactionEnds(std::function<void(bool)> work)
{
    m_atTransactionEnd.push_back(std::move(work));
}

void Engine::transactionEnded(bool committed)
{
    const std::vector<std::function<void(bool)>> waiting = std::move(m_atTransactionEnd);
    m_atTransactionEnd.clear();
    for (const auto &work : waiting)
        work(committed);
}

void Engine::returnReader(std::unique_ptr<SqliteDatabase> db)
{
    if (db && int(m_idleReaders.size()) < MaxIdleReaders)
        m_idleReaders.push_back(std::move(db));
}

} // namespace qdb
