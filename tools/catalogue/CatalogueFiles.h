#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace qcat {

// The files beside a catalogue that the builder and the launcher both look after: SQLite's
// journals, what an interrupted run left, and the locks that keep two of them, or the program
// and an upgrade, from working on one catalogue at the same time.
class CatalogueFiles
{
public:
    // A database file and the journal files SQLite may leave beside it.
    static void removeWithJournals(const QString &path);

    // Removes, with their journals, the files of folder whose names match the wildcard pattern;
    // only a run that holds the FolderLock may call it. Throws CatalogueError naming a file that
    // stays.
    static void removeLeftovers(const QString &folder, const QString &pattern);

    // The catalogue's mode bits, so that a replacement keeps who may read it; 0 when missing.
    [[nodiscard]] static unsigned modeOf(const QString &path);
    // Throws CatalogueError naming the file.
    static void setMode(const QString &path, unsigned mode);
    // Gives path the group of like, and its owner where this process may (the superuser). A
    // group that cannot be carried over throws CatalogueError: the mode kept would otherwise
    // open the catalogue to another group.
    static void keepOwnership(const QString &path, const QString &like);

    // True when path itself is a symbolic link, whether or not it leads anywhere.
    [[nodiscard]] static bool isSymbolicLink(const QString &path);
};

// One builder or launcher set-up at a time per folder: an advisory lock on the folder itself,
// held until destruction. Throws CatalogueError when the folder cannot be locked. A lock this
// process holds already on the folder is shared, not waited for, so that a run may take it first
// and the writer it calls take it again. whenWaiting runs once before the lock is waited for
// (another process holds it).
class FolderLock
{
public:
    explicit FolderLock(const QString &folder, const std::function<void()> &whenWaiting = {});
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    QByteArray m_identity; // the folder's device and inode
};

// The lock SQLite itself takes to change a database file alone, taken from outside SQLite: it
// fails while any other process has the catalogue open (a program keeps its shared lock for as
// long as it holds a connection), and while it is held nobody can start reading the file. Only
// for a file this process has no SQLite connection to: closing any descriptor of the file would
// drop it. Throws CatalogueError, "is in use", when another process has the file open.
class CatalogueLock
{
public:
    explicit CatalogueLock(const QString &dataPath);
    ~CatalogueLock();
    CatalogueLock(const CatalogueLock &) = delete;
    CatalogueLock &operator=(const CatalogueLock &) = delete;

    // Only tells: throws as the constructor does, and holds nothing.
    static void checkNotInUse(const QString &dataPath);

    // The SHA-256 digest of the file's bytes, read through the lock's own descriptor (opening
    // the file again would drop the lock when closed).
    [[nodiscard]] QByteArray digest() const;
    // Copies the file to copyPath (made with mode 0600 where missing) and gives the digest of
    // what it copied. Throws CatalogueError naming the file that failed.
    [[nodiscard]] QByteArray copyTo(const QString &copyPath) const;

private:
    QString m_path;
    int m_fd = -1;
};

} // namespace qcat
