/*
 * Wraps one SQLCipher handle and its prepared statements so that every non-OK SQLite code becomes
 * a CatalogueError naming the file. Database opens by path, is keyed, then proves the key by
 * reading the schema. In ReadOnly mode it may reopen through qdb::SqliteFileAccess when the WAL
 * index cannot be used. Statement borrows the Database's handle and reports through its fail(), so
 * it must not outlive it. key() must come before proveKey(), because a reopen reuses the stored
 * key.
 */
#include "tools/catalogue/write/CatalogueDatabase.h"

#include "platform/db/SqliteFileAccess.h"
#include "tools/catalogue/CatalogueError.h"

#include <QFile>
#include <sqlite3.h>

namespace qcat {

Database::Database(const QString &path, Mode mode) : m_path(path), m_mode(mode)
{
    const int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // Without SQLITE_OPEN_CREATE a missing file fails here instead of being created; a handle
    // opened on failure is still released by the destructor.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot open"));
}

Database::~Database()
{
    sqlite3_close_v2(m_db);
}

void Database::fail(const QString &what) const
{
    // m_db is null only when SQLite could not allocate a handle at all.
    const char *detail = m_db ? sqlite3_errmsg(m_db) : "out of memory";
    throw CatalogueError::inFile(m_path,
                                 QStringLiteral("%1: %2").arg(what, QString::fromUtf8(detail)));
}

void Database::key(const QByteArray &password)
{
    if (sqlite3_key(m_db, password.constData(), int(password.size())) != SQLITE_OK)
        fail(QStringLiteral("cannot set the key"));
    m_key = password;
}

// A wrong key reads as "not a database"; any other failure is named as it is, and a reader that
// cannot use the WAL index beside the file reads it without.
void Database::proveKey(const QString &whenWrong)
{
    const char *sql = "SELECT count(*) FROM sqlite_master";
    // Masking keeps the primary result code, so an extended code still compares equal to
    // SQLITE_NOTADB.
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) & 0xff;
    QString whyNot;
    // Succeeds if the schema read worked, or if the failure was not a wrong key and a reopen
    // without the WAL index can read it.
    if (rc == SQLITE_OK || (rc != SQLITE_NOTADB && reopenWithoutIndex(&whyNot)))
        return;
    if (rc == SQLITE_NOTADB)
        fail(whenWrong);
    // With no WAL-index obstacle the failure is reported plainly; otherwise the obstacle is the
    // message, with the reopen's reason appended when there is one.
    const QString obstacle = qdb::SqliteFileAccess::walIndexObstacle(m_path);
    if (obstacle.isEmpty())
        fail(QStringLiteral("cannot read it"));
    throw CatalogueError::inFile(
        m_path, whyNot.isEmpty() ? obstacle : obstacle + QStringLiteral("; ") + whyNot);
}

bool Database::reopenWithoutIndex(QString *whyNot)
{
    // Reopens only in ReadOnly mode, only when an obstacle exists, and only if read-only access is
    // granted; m_access keeps that access alive.
    if (m_mode != Mode::ReadOnly || qdb::SqliteFileAccess::walIndexObstacle(m_path).isEmpty() ||
        !(m_access = qdb::SqliteFileAccess::readOnly(m_path, whyNot)))
        return false;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    return sqlite3_open_v2(m_access->name().constData(), &m_db, m_access->flags(), nullptr) ==
               SQLITE_OK &&
           sqlite3_key(m_db, m_key.constData(), int(m_key.size())) == SQLITE_OK &&
           sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) ==
               SQLITE_OK;
}

void Database::rekey(const QByteArray &password)
{
    if (sqlite3_rekey(m_db, password.constData(), int(password.size())) != SQLITE_OK)
        fail(QStringLiteral("cannot change the key"));
}

void Database::exec(const QByteArray &sql)
{
    if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot run \"%1\"").arg(QString::fromUtf8(sql.left(60)).simplified()));
}

bool Database::hasTable(const QString &name)
{
    Statement find(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                          "COLLATE NOCASE");
    find.bind(1, std::optional<QString>(name));
    return find.next();
}

void Database::close()
{
    // Unlike sqlite3_close_v2, this fails while statements are still unfinalized; m_db is kept
    // then, so the destructor still releases it.
    if (sqlite3_close(m_db) != SQLITE_OK)
        fail(QStringLiteral("cannot close"));
    m_db = nullptr;
}

Statement::Statement(Database &db, const char *sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK)
        db.fail(QStringLiteral("cannot prepare \"%1\"").arg(QString::fromUtf8(sql).left(40)));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

void Statement::bind(int index, int value)
{
    check(sqlite3_bind_int(m_stmt, index, value));
}

void Statement::bind(int index, const std::optional<QString> &value)
{
    if (!value) {
        check(sqlite3_bind_null(m_stmt, index));
        return;
    }
    const QByteArray utf8 = value->toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because utf8 is destroyed when this call
    // returns.
    check(sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT));
}

void Statement::bindBlob(int index, const QByteArray &value)
{
    check(sqlite3_bind_blob(m_stmt, index, value.constData(), int(value.size()), SQLITE_TRANSIENT));
}

void Statement::run()
{
    if (sqlite3_step(m_stmt) != SQLITE_DONE)
        m_db.fail(QStringLiteral("cannot write a row"));
    // Reset and cleared bindings let the same statement be bound and run again; any parameter left
    // unbound next time is NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool Statement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_db.fail(QStringLiteral("cannot read a row"));
    return false;
}

QVariant Statement::column(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, index)));
    default:
        // Every other storage class, float or blob included, is read back as UTF-8 text.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, index)),
                                 sqlite3_column_bytes(m_stmt, index));
    }
}

void Statement::check(int rc)
{
    if (rc != SQLITE_OK)
        m_db.fail(QStringLiteral("cannot bind a value"));
}

} // namespace qcat
