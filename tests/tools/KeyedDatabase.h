#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <sqlite3.h>

// A catalogue opened read-only with the plain SQLCipher API, for checking what the builder wrote.
class KeyedDatabase
{
public:
    KeyedDatabase(const QString &path, const QByteArray &password)
    {
        m_ok = sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) ==
                   SQLITE_OK &&
               sqlite3_key(m_db, password.constData(), int(password.size())) == SQLITE_OK &&
               sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                            nullptr) == SQLITE_OK;
    }
    ~KeyedDatabase() { sqlite3_close_v2(m_db); }
    KeyedDatabase(const KeyedDatabase &) = delete;
    KeyedDatabase &operator=(const KeyedDatabase &) = delete;

    // True when the file opened and the key read its schema.
    bool isOpen() const { return m_ok; }

    // Every row of a query, each as its columns joined by '|', nulls written as "NULL".
    QStringList rows(const char *sql) const
    {
        QStringList out;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return {QStringLiteral("ERROR: ") + QString::fromUtf8(sqlite3_errmsg(m_db))};
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                columns.append(sqlite3_column_type(stmt, i) == SQLITE_NULL
                                   ? QStringLiteral("NULL")
                                   : QString::fromUtf8(reinterpret_cast<const char *>(
                                         sqlite3_column_text(stmt, i))));
            }
            out.append(columns.join(QLatin1Char('|')));
        }
        sqlite3_finalize(stmt);
        return out;
    }

    QString value(const char *sql) const
    {
        const QStringList all = rows(sql);
        return all.isEmpty() ? QString() : all.first();
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_ok = false;
};
