/*
 * Wraps SQLite's default VFS in a shim that forwards every file and system call to it, except that
 * reads, writes and syncs first ask injectFault whether to fail. A single process-wide FaultState
 * holds the armed kind, the target call number and the count: arm() resets it, each matching call
 * raises the count, and calls() and fired() report it back. faultOpen places the default VFS's
 * file right behind the shim's header in the block SQLite allocates, which is why install() adds
 * the two sizes. Only files opened after install() go through the shim.
 */
#include "tests/support/FaultVfs.h"

#include <sqlite3.h>

namespace {

// One state for the whole process: calls from every connection and every file count toward the
// same nth.
struct FaultState
{
    bool armed = false;
    FaultVfs::Kind kind = FaultVfs::Kind::Write;
    int nth = 0;
    bool persistent = false;
    int calls = 0;
    bool fired = false;
};

FaultState state;
sqlite3_vfs *realVfs = nullptr;

// A call of this kind: true when it is to fail.
bool injectFault(FaultVfs::Kind kind)
{
    // Calls of another kind, or any call while disarmed, are neither counted nor failed.
    if (!state.armed || state.kind != kind)
        return false;
    ++state.calls;
    // With nth 3 the third call fails, and with persistent the fourth and every later one too; nth
    // 0 counts calls but never fails.
    const bool fail = state.nth > 0 &&
                      (state.calls == state.nth || (state.persistent && state.calls > state.nth));
    // Once any call has failed, fired stays true even when later calls pass.
    state.fired = state.fired || fail;
    return fail;
}

bool writeFault()
{
    return injectFault(FaultVfs::Kind::Write);
}

bool diskFull()
{
    return injectFault(FaultVfs::Kind::DiskFull);
}

// The shim's file: its own methods first, the default VFS's file right behind it.
struct FaultFile
{
    // Must stay the first member: SQLite hands the shim a pointer to base, and realOf casts it
    // back to the whole FaultFile.
    sqlite3_file base;
    // Points just past this struct, into the same allocation, where the default VFS keeps its own
    // file.
    sqlite3_file *real;
};

sqlite3_file *realOf(sqlite3_file *file)
{
    return reinterpret_cast<FaultFile *>(file)->real;
}

// Close passes straight through; the shim's block is SQLite's memory, so nothing of its own is
// released.
int faultClose(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}

int faultRead(sqlite3_file *file, void *buffer, int amount, sqlite3_int64 offset)
{
    if (injectFault(FaultVfs::Kind::Read))
        return SQLITE_IOERR_READ;
    sqlite3_file *real = realOf(file);
    return real->pMethods->xRead(real, buffer, amount, offset);
}

int faultWrite(sqlite3_file *file, const void *buffer, int amount, sqlite3_int64 offset)
{
    // Only one kind is armed at a time, so at most one of these two checks counts the write; a
    // disarmed kind returns false without counting.
    if (writeFault())
        return SQLITE_IOERR_WRITE;
    if (diskFull())
        return SQLITE_FULL;
    sqlite3_file *real = realOf(file);
    return real->pMethods->xWrite(real, buffer, amount, offset);
}

// Truncate and the methods below pass through unchanged, since no fault kind targets them.
int faultTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xTruncate(real, size);
}

int faultSync(sqlite3_file *file, int flags)
{
    if (injectFault(FaultVfs::Kind::Sync))
        return SQLITE_IOERR_FSYNC;
    sqlite3_file *real = realOf(file);
    return real->pMethods->xSync(real, flags);
}

int faultFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xFileSize(real, size);
}

int faultLock(sqlite3_file *file, int lock)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xLock(real, lock);
}

int faultUnlock(sqlite3_file *file, int lock)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xUnlock(real, lock);
}

int faultCheckReservedLock(sqlite3_file *file, int *result)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xCheckReservedLock(real, result);
}

int faultFileControl(sqlite3_file *file, int op, void *arg)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xFileControl(real, op, arg);
}

int faultSectorSize(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xSectorSize(real);
}

int faultDeviceCharacteristics(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xDeviceCharacteristics(real);
}

int faultShmMap(sqlite3_file *file, int page, int pageSize, int extend, void volatile **mapped)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xShmMap(real, page, pageSize, extend, mapped);
}

int faultShmLock(sqlite3_file *file, int offset, int n, int flags)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xShmLock(real, offset, n, flags);
}

void faultShmBarrier(sqlite3_file *file)
{
    sqlite3_file *real = realOf(file);
    real->pMethods->xShmBarrier(real);
}

int faultShmUnmap(sqlite3_file *file, int deleteFlag)
{
    sqlite3_file *real = realOf(file);
    return real->pMethods->xShmUnmap(real, deleteFlag);
}

// Memory-mapped reads would pass the read faults by: report no mapping, so SQLite reads.
int faultFetch(sqlite3_file *, sqlite3_int64, int, void **pages)
{
    *pages = nullptr;
    return SQLITE_OK;
}

// No page is ever handed out by faultFetch, so there is nothing to release.
int faultUnfetch(sqlite3_file *, sqlite3_int64, void *)
{
    return SQLITE_OK;
}

// Version 3 tells SQLite that the shared-memory members and the fetch pair are present; the
// entries follow sqlite3_io_methods field by field.
const sqlite3_io_methods faultMethods = {
    3,
    faultClose,
    faultRead,
    faultWrite,
    faultTruncate,
    faultSync,
    faultFileSize,
    faultLock,
    faultUnlock,
    faultCheckReservedLock,
    faultFileControl,
    faultSectorSize,
    faultDeviceCharacteristics,
    faultShmMap,
    faultShmLock,
    faultShmBarrier,
    faultShmUnmap,
    faultFetch,
    faultUnfetch,
};

int faultOpen(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *shim = reinterpret_cast<FaultFile *>(file);
    // pMethods stays null until the real open has set its own; SQLite calls no xClose on a file
    // left null, so a failed open needs no cleanup here.
    shim->base.pMethods = nullptr;
    // shim + 1 is the first byte after the FaultFile, the room install() reserved through szOsFile
    // for the default VFS's file.
    shim->real = reinterpret_cast<sqlite3_file *>(shim + 1);
    shim->real->pMethods = nullptr;
    const int rc = realVfs->xOpen(realVfs, name, shim->real, flags, outFlags);
    // Mirrors the real file: when its open set methods, even with an error code, the shim's are
    // set too, so a later xClose still reaches the real file.
    if (shim->real->pMethods)
        shim->base.pMethods = &faultMethods;
    return rc;
}

int faultDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    return realVfs->xDelete(realVfs, name, syncDir);
}

int faultAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    return realVfs->xAccess(realVfs, name, flags, result);
}

int faultFullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return realVfs->xFullPathname(realVfs, name, size, out);
}

void *faultDlOpen(sqlite3_vfs *, const char *name)
{
    return realVfs->xDlOpen(realVfs, name);
}

void faultDlError(sqlite3_vfs *, int size, char *out)
{
    realVfs->xDlError(realVfs, size, out);
}

void (*faultDlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return realVfs->xDlSym(realVfs, handle, symbol);
}

void faultDlClose(sqlite3_vfs *, void *handle)
{
    realVfs->xDlClose(realVfs, handle);
}

int faultRandomness(sqlite3_vfs *, int size, char *out)
{
    return realVfs->xRandomness(realVfs, size, out);
}

int faultSleep(sqlite3_vfs *, int microseconds)
{
    return realVfs->xSleep(realVfs, microseconds);
}

int faultCurrentTime(sqlite3_vfs *, double *now)
{
    return realVfs->xCurrentTime(realVfs, now);
}

int faultGetLastError(sqlite3_vfs *, int size, char *out)
{
    // The default VFS may leave this member empty; 0 then reports no error.
    return realVfs->xGetLastError ? realVfs->xGetLastError(realVfs, size, out) : 0;
}

int faultCurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    return realVfs->xCurrentTimeInt64(realVfs, now);
}

sqlite3_vfs faultVfs = {};

} // namespace

void FaultVfs::install()
{
    if (realVfs)
        return;
    // A null name asks for the current default, taken before the shim replaces it; a second
    // install() finds realVfs set and returns, so the shim never wraps itself.
    realVfs = sqlite3_vfs_find(nullptr);
    // Version 2 takes in xCurrentTimeInt64; the system-call hooks of later versions stay empty.
    faultVfs.iVersion = 2;
    // With a default file of 120 bytes, SQLite allocates sizeof(FaultFile) plus 120, room for both
    // halves.
    faultVfs.szOsFile = int(sizeof(FaultFile)) + realVfs->szOsFile;
    faultVfs.mxPathname = realVfs->mxPathname;
    faultVfs.zName = "quorvel-fault";
    faultVfs.xOpen = faultOpen;
    faultVfs.xDelete = faultDelete;
    faultVfs.xAccess = faultAccess;
    faultVfs.xFullPathname = faultFullPathname;
    faultVfs.xDlOpen = faultDlOpen;
    faultVfs.xDlError = faultDlError;
    faultVfs.xDlSym = faultDlSym;
    faultVfs.xDlClose = faultDlClose;
    faultVfs.xRandomness = faultRandomness;
    faultVfs.xSleep = faultSleep;
    faultVfs.xCurrentTime = faultCurrentTime;
    faultVfs.xGetLastError = faultGetLastError;
    faultVfs.xCurrentTimeInt64 = faultCurrentTimeInt64;
    // The 1 makes the shim the default, so connections that name no VFS go through it.
    sqlite3_vfs_register(&faultVfs, 1);
}

void FaultVfs::arm(Kind kind, int nth, bool persistent)
{
    // Each arm starts again from zero calls and not fired, whatever the last run left.
    state = FaultState{true, kind, nth, persistent, 0, false};
}

void FaultVfs::disarm()
{
    // The count and fired are kept, so a test can still read them after disarming.
    state.armed = false;
}

int FaultVfs::calls()
{
    return state.calls;
}

bool FaultVfs::fired()
{
    return state.fired;
}

const char *FaultVfs::name(Kind kind)
{
    switch (kind) {
    case Kind::Write:
        return "write";
    case Kind::Sync:
        return "sync";
    case Kind::Read:
        return "read";
    case Kind::DiskFull:
        return "disk full";
    }
    // Reached only for a value outside the enum.
    return "?";
}
