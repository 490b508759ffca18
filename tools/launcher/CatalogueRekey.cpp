#include "tools/launcher/CatalogueRekey.h"

#include "tools/CatalogueError.h"

#include <QFile>
#include <sqlite3.h>

namespace qcat {

namespace {

class KeyedFile
{
public:
    explicit KeyedFile(const QString &path) : m_path(path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            fail(QStringLiteral("cannot open"));
    }
    ~KeyedFile() { sqlite3_close_v2(m_db); }
    KeyedFile(const KeyedFile &) = delete;
    KeyedFile &operator=(const KeyedFile &) = delete;

    [[noreturn]] void fail(const QString &what) const
    {
        const char *detail = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        throw CatalogueError::inFile(m_path,
                                     QStringLiteral("%1: %2").arg(what, QString::fromUtf8(detail)));
    }

    void key(const QByteArray &key)
    {
        if (sqlite3_key(m_db, key.constData(), int(key.size())) != SQLITE_OK)
            fail(QStringLiteral("cannot set the key"));
    }

    // A wrong key only shows when a page is read.
    void proveKey(const QString &whenWrong)
    {
        if (sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            fail(whenWrong);
    }

    void rekey(const QByteArray &key)
    {
        if (sqlite3_rekey(m_db, key.constData(), int(key.size())) != SQLITE_OK)
            fail(QStringLiteral("cannot change the key"));
    }

    void checkpoint()
    {
        if (sqlite3_exec(m_db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            fail(QStringLiteral("cannot write the log back"));
    }

    void close()
    {
        if (sqlite3_close(m_db) != SQLITE_OK)
            fail(QStringLiteral("cannot close"));
        m_db = nullptr;
    }

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
};

} // namespace

void CatalogueRekey::rekey(const QString &path, const QByteArray &oldKey, const QByteArray &newKey)
{
    if (oldKey.isEmpty() || newKey.isEmpty())
        throw CatalogueError::inFile(path,
                                     QStringLiteral("an empty key would leave it unencrypted"));
    KeyedFile file(path);
    file.key(oldKey);
    file.proveKey(QStringLiteral("the template's key does not open it"));
    file.rekey(newKey);
    file.proveKey(QStringLiteral("the new key does not open it"));
    file.checkpoint();
    file.close();
}

} // namespace qcat
