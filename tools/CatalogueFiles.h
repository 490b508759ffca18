#pragma once

#include <QString>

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
};

// One builder or launcher set-up at a time per folder: an advisory lock on the folder itself,
// held until destruction. Throws CatalogueError when the folder cannot be locked.
class FolderLock
{
public:
    explicit FolderLock(const QString &folder);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

private:
    int m_fd = -1;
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

private:
    int m_fd = -1;
};

} // namespace qcat
