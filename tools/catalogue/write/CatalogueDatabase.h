#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace qdb {
class SqliteFileAccess;
}

struct sqlite3;
struct sqlite3_stmt;

namespace qcat {

// One open SQLCipher database handle of the catalogue builder, closed on every path out. Every
// failure throws CatalogueError naming the file and SQLite's reason.
class Database
{
public:
    enum class Mode { ReadWrite, ReadOnly };

    // ReadOnly: a catalogue this user may read is read even where the WAL index beside it cannot
    // be written (see qdb::SqliteFileAccess).
    explicit Database(const QString &path, Mode mode = Mode::ReadWrite);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    sqlite3 *handle() const { return m_db; }
    const QString &path() const { return m_path; }

    [[noreturn]] void fail(const QString &what) const;
    void key(const QByteArray &password);
    // A wrong key only shows when a page is read: reads the schema, failing with whenWrong.
    void proveKey(const QString &whenWrong);
    void rekey(const QByteArray &password);
    void exec(const QByteArray &sql);
    [[nodiscard]] bool hasTable(const QString &name);
    void close();

private:
    [[nodiscard]] bool reopenWithoutIndex(QString *whyNot);

    QString m_path;
    Mode m_mode = Mode::ReadWrite;
    QByteArray m_key;
    std::unique_ptr<qdb::SqliteFileAccess> m_access; // outlives m_db: it may hold a lock
    sqlite3 *m_db = nullptr;
};

// One prepared statement on a Database: bind, then run() for a change or next() for each row.
class Statement
{
public:
    Statement(Database &db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind(int index, int value);
    void bind(int index, const std::optional<QString> &value);
    void bindBlob(int index, const QByteArray &value);
    void run();
    [[nodiscard]] bool next();
    // The column of the current row: a null is an invalid QVariant, integers are qint64, texts
    // QString.
    [[nodiscard]] QVariant column(int index) const;

private:
    void check(int rc);

    Database &m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace qcat
