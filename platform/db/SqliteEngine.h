#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Engine.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace qdb {

// Closes its sqlite3 handle when it goes; the one owner of a connection handle.
class SqliteDatabase
{
public:
    explicit SqliteDatabase(sqlite3 *db = nullptr) : m_db(db) {}
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    sqlite3 *get() const { return m_db; }
    QString lastError() const;

private:
    sqlite3 *m_db = nullptr;
};

class SqliteEngine;
class SqliteFileAccess;
class KeyStore;

struct SqliteOpenOptions
{
    MatchFunction match = nullptr;
    // A reading tool: where this user may not write the file's WAL index, the file is read
    // without it (see SqliteFileAccess), and a file that this user may not write is read as it
    // is instead of being refused.
    bool readOnly = false;
    // Where the derived key is kept between processes; none derives it in each.
    KeyStore *keyStore = nullptr;
};

// A reader connection lent to one open cursor. A cursor that is read only part way keeps its own
// read snapshot on its own reader, so it neither hides later changes from the next query nor
// makes a write of this program fail. The reader goes back to the pool when the lease ends.
class ReaderLease
{
public:
    ReaderLease(std::shared_ptr<SqliteEngine> engine, std::unique_ptr<SqliteDatabase> db);
    ~ReaderLease();
    ReaderLease(const ReaderLease &) = delete;
    ReaderLease &operator=(const ReaderLease &) = delete;

    sqlite3 *get() const { return m_db->get(); }
    QString lastError() const { return m_db->lastError(); }

private:
    std::shared_ptr<SqliteEngine> m_engine;
    std::unique_ptr<SqliteDatabase> m_db;
};

// The catalogue in an SQLCipher file: one writer connection, where no cursor is ever left open,
// and a pool of readers keyed with the key derived once at open.
class SqliteEngine : public Engine
{
public:
    // Throws qdb::Error when the file is missing, the password does not open it or the file is
    // not a catalogue; neither creates nor changes the file in that case.
    static std::shared_ptr<SqliteEngine> open(const QString &path, const QString &password,
                                              const SqliteOpenOptions &options = {});
    ~SqliteEngine() override;

    std::unique_ptr<Cursor> openCursor(const QString &sql) override;
    int execute(const QString &sql) override;
    bool executeForOneRow(const QByteArray &sql, const std::vector<QVariant> &parameters) override;
    bool inTransaction() const override;
    void begin() override;
    void commit() override;
    void rollback() override;
    quint64 changeStamp() override;
    void forEachRow(const QString &sql,
                    const std::function<void(const QList<QByteArrayView> &)> &visit) override;

    sqlite3 *writer() const { return m_writer->get(); }
    QString writerError() const { return m_writer->lastError(); }
    std::unique_ptr<ReaderLease> acquireReader();
    void returnReader(std::unique_ptr<SqliteDatabase> db);
    int idleReaders() const { return int(m_idleReaders.size()); }

private:
    SqliteEngine() = default;
    // A handle keyed with key and proven; null on failure, with SQLite's result code in failure.
    std::unique_ptr<SqliteDatabase> openKeyed(const QByteArray &key, int *failure) const;
    int openWriter(const QString &password, const QByteArray &salt, KeyStore *store);
    void keepKey(KeyStore *store);
    QString openFailure(int rc, const QString &readOnlyRefusal) const;
    void execOnWriter(const char *sql);

    QString m_path;
    // Declared first, so that the handles opened through it close before it goes.
    std::unique_ptr<SqliteFileAccess> m_access;
    QByteArray m_key;       // the raw key, or the passphrase when the file's settings need it
    QByteArray m_keyToKeep; // the binding and the derived key, until the open has succeeded
    MatchFunction m_match = nullptr;
    std::unique_ptr<SqliteDatabase> m_writer;
    std::vector<std::unique_ptr<SqliteDatabase>> m_idleReaders;
};

} // namespace qdb
