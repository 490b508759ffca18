#pragma once

#include "platform/db/Connection.h"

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

class Engine;

// A reader connection lent to one open cursor. A cursor that is read only part way keeps its own
// read snapshot on its own reader, so it neither hides later changes from the next query nor
// makes a write of this program fail. The reader goes back to the pool when the lease ends.
class ReaderLease
{
public:
    ReaderLease(std::shared_ptr<Engine> engine, std::unique_ptr<SqliteDatabase> db);
    ~ReaderLease();
    ReaderLease(const ReaderLease &) = delete;
    ReaderLease &operator=(const ReaderLease &) = delete;

    sqlite3 *get() const { return m_db->get(); }
    QString lastError() const { return m_db->lastError(); }

private:
    std::shared_ptr<Engine> m_engine;
    std::unique_ptr<SqliteDatabase> m_db;
};

// The open catalogue: one writer connection, where no cursor is ever left open, and a pool of
// readers keyed with the key derived once at open.
class Engine : public std::enable_shared_from_this<Engine>
{
public:
    // Throws qdb::Error when the file is missing, the password does not open it or the file is
    // not a catalogue; neither creates nor changes the file in that case.
    static std::shared_ptr<Engine> open(const QString &path, const QString &password,
                                        MatchFunction match = nullptr);

    sqlite3 *writer() const { return m_writer->get(); }
    QString writerError() const { return m_writer->lastError(); }
    std::unique_ptr<ReaderLease> acquireReader();

    // Work that waits for the end of the writer's open transaction (the settling of changes
    // applied inside it, which are stored only once it commits): run with true when it commits,
    // with false when it is rolled back.
    void whenTransactionEnds(std::function<void(bool committed)> work);
    void transactionEnded(bool committed);
    void returnReader(std::unique_ptr<SqliteDatabase> db);
    int idleReaders() const { return int(m_idleReaders.size()); }

private:
    Engine() = default;
    std::unique_ptr<SqliteDatabase> openKeyed(const QByteArray &key) const;

    QString m_path;
    QByteArray m_key; // the raw key, or the passphrase when the file's settings need it
    MatchFunction m_match = nullptr;
    std::unique_ptr<SqliteDatabase> m_writer;
    std::vector<std::unique_ptr<SqliteDatabase>> m_idleReaders;
    std::vector<std::function<void(bool)>> m_atTransactionEnd;
};

} // namespace qdb
