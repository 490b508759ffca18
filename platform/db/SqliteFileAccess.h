#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace qdb {

// How a connection reaches the catalogue file: the name and flags given to sqlite3_open_v2.
//
// The file is shared in the WAL journal, whose index (vestri.dat-shm) every connection maps
// and writes, and which the first one makes beside the file. A user who may read the file but
// not write its folder, or not write an index that another user's program made, cannot open it
// that way: SQLite only says "unable to open database file". A reader then still has two sound
// ways in:
//  - an index that exists is kept by the process that has the file open: SQLite reads through
//    it without writing it (readonly_shm), and sees what that process committed;
//  - without an index nothing has the file open in WAL, and with no log beside it (or an empty
//    one) the file holds every committed change: it is read as it stands (immutable), under a
//    shared lock that keeps a program opened meanwhile from writing its log back into the file
//    while it is read.
class SqliteFileAccess
{
public:
    SqliteFileAccess(const SqliteFileAccess &) = delete;
    SqliteFileAccess &operator=(const SqliteFileAccess &) = delete;
    ~SqliteFileAccess();

    // The file as the program shares it: read and write, the WAL index beside it.
    [[nodiscard]] static std::unique_ptr<SqliteFileAccess> shared(const QString &path);
    // Read only, in the way above that fits the files beside it; nothing when neither is sound,
    // with the reason in whyNot.
    [[nodiscard]] static std::unique_ptr<SqliteFileAccess> readOnly(const QString &path,
                                                                    QString *whyNot);

    // Why the WAL index of the file cannot be made or written by this user; empty when it can.
    [[nodiscard]] static QString walIndexObstacle(const QString &path);

    const QByteArray &name() const { return m_name; }
    int flags() const { return m_flags; }

private:
    SqliteFileAccess() = default;

    QByteArray m_name;
    int m_flags = 0;
    int m_lockFd = -1; // the shared lock held while an immutable file is read
};

} // namespace qdb
