/*
 * Puts a layer between SQLite and its default file system: the constructor registers a VFS whose
 * callbacks forward to the former default, and the destructor takes it out again. Open wraps each
 * real file in a ShimFile, and SQLite then reaches that file through SHIM_METHODS. The callbacks
 * consult the owner's public fields as they run, so a test can switch read and write faults while
 * a connection is open. Read also updates the fault counters, while Write and Sync count only what
 * succeeded.
 */
#include "FaultyFileSystem.h"

#include <cassert>

namespace prefs_test {

namespace {

// A file of ours: the methods below, and the base file system's file right behind it.
struct ShimFile {
  // Must stay the first member: SQLite knows only a sqlite3_file pointer, which Shim() casts
  // straight back to ShimFile.
  sqlite3_file file; // pMethods: ours while the real file is open, else null
  FaultyFileSystem* owner;
  sqlite3_file* real;
  // Settled at open, because later calls on the file no longer carry its name.
  bool unreadable; // the owner's unreadableFile
};

ShimFile* Shim(sqlite3_file* file) { return reinterpret_cast<ShimFile*>(file); }
sqlite3_file* Real(sqlite3_file* file) { return Shim(file)->real; }
const sqlite3_io_methods* RealMethods(sqlite3_file* file) { return Real(file)->pMethods; }

int Close(sqlite3_file* file) { return RealMethods(file)->xClose(Real(file)); }

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  FaultyFileSystem& owner = *Shim(file)->owner;
  // With readsUntilError at 2, two reads pass and bring it to 0, and the third turns readError on.
  // Going back to -1 lets a test clear readError without the next read setting it again.
  if (owner.readsUntilError == 0) {
    owner.readError = true;
    owner.readsUntilError = -1;
  }
  if (owner.readError || owner.failingReads > 0 || Shim(file)->unreadable) {
    owner.failingReads -= owner.failingReads > 0 ? 1 : 0;
    return SQLITE_IOERR_READ;
  }
  owner.readsUntilError -= owner.readsUntilError > 0 ? 1 : 0;
  const int rc = RealMethods(file)->xRead(Real(file), buffer, amount, offset);
  // A short read counts as success, since SQLite gets it when reading past the end of a file. The
  // inHook flag stops endless recursion when onRead itself reads through this file system.
  if ((rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ) && owner.onRead && !owner.inHook) {
    owner.inHook = true;
    owner.onRead();
    owner.inHook = false;
  }
  return rc;
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  FaultyFileSystem& owner = *Shim(file)->owner;
  if (owner.fullDisk) {
    return SQLITE_FULL;
  }
  const int rc = RealMethods(file)->xWrite(Real(file), buffer, amount, offset);
  owner.writes += rc == SQLITE_OK ? 1 : 0;
  return rc;
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) { return RealMethods(file)->xTruncate(Real(file), size); }

int Sync(sqlite3_file* file, int flags) {
  const int rc = RealMethods(file)->xSync(Real(file), flags);
  Shim(file)->owner->syncs += rc == SQLITE_OK ? 1 : 0;
  return rc;
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) { return RealMethods(file)->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return RealMethods(file)->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return RealMethods(file)->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) { return RealMethods(file)->xCheckReservedLock(Real(file), out); }
int FileControl(sqlite3_file* file, int op, void* arg) { return RealMethods(file)->xFileControl(Real(file), op, arg); }
int SectorSize(sqlite3_file* file) { return RealMethods(file)->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return RealMethods(file)->xDeviceCharacteristics(Real(file)); }

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
  if (Shim(file)->owner->readOnly) {
    return SQLITE_CANTOPEN;
  }
  // Mapping a region without extending still goes through on a full disk, as it needs no new
  // space.
  if (Shim(file)->owner->fullDisk && extend != 0) {
    return SQLITE_IOERR_SHMSIZE; // no room to grow the shared memory file
  }
  return RealMethods(file)->xShmMap(Real(file), region, size, extend, memory);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return RealMethods(file)->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { RealMethods(file)->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return RealMethods(file)->xShmUnmap(Real(file), deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return RealMethods(file)->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return RealMethods(file)->xUnfetch(Real(file), offset, page);
}

// The entries are positional and must follow the order of sqlite3_io_methods. Version 3 announces
// the shared memory calls and Fetch/Unfetch, which are forwarded unchecked, so the base file must
// offer them too.
const sqlite3_io_methods SHIM_METHODS = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

FaultyFileSystem& Owner(sqlite3_vfs* vfs) { return *static_cast<FaultyFileSystem*>(vfs->pAppData); }
sqlite3_vfs* Base(sqlite3_vfs* vfs) { return Owner(vfs).Base(); }

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
  ShimFile* shim = Shim(file);
  shim->owner = &Owner(vfs);
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  shim->file.pMethods = nullptr;
  // The name is null for temporary files. The match is exact, so a database's journal or WAL is
  // not affected by naming the database.
  shim->unreadable = name != nullptr && !shim->owner->unreadableFile.empty() && shim->owner->unreadableFile == name;
  int openFlags = flags;
  if (shim->owner->readOnly && (flags & SQLITE_OPEN_READWRITE) != 0) {
    // CREATE goes together with READWRITE, because SQLite allows it only with that flag; the file
    // type flags stay.
    openFlags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
  }
  const int rc = Base(vfs)->xOpen(Base(vfs), name, shim->real, openFlags, outFlags);
  // Tests the methods rather than rc: a failed open may still set them, and SQLite then has to
  // call xClose.
  if (shim->real->pMethods != nullptr) {
    shim->file.pMethods = &SHIM_METHODS;
  }
  return rc;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) { return Base(vfs)->xDelete(Base(vfs), name, syncDir); }
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return Base(vfs)->xAccess(Base(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return Base(vfs)->xFullPathname(Base(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return Base(vfs)->xDlOpen(Base(vfs), name); }
void DlError(sqlite3_vfs* vfs, int size, char* out) { Base(vfs)->xDlError(Base(vfs), size, out); }
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  return Base(vfs)->xDlSym(Base(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) { Base(vfs)->xDlClose(Base(vfs), handle); }
int Randomness(sqlite3_vfs* vfs, int size, char* out) { return Base(vfs)->xRandomness(Base(vfs), size, out); }
int Sleep(sqlite3_vfs* vfs, int microseconds) { return Base(vfs)->xSleep(Base(vfs), microseconds); }
int CurrentTime(sqlite3_vfs* vfs, double* out) { return Base(vfs)->xCurrentTime(Base(vfs), out); }
int GetLastError(sqlite3_vfs* vfs, int size, char* out) { return Base(vfs)->xGetLastError(Base(vfs), size, out); }
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) { return Base(vfs)->xCurrentTimeInt64(Base(vfs), out); }

} // namespace

// The base is looked up before registration; afterwards the lookup would find this object and
// every call would forward to itself.
FaultyFileSystem::FaultyFileSystem() : m_base(sqlite3_vfs_find(nullptr)) {
  assert(m_base != nullptr && m_base->iVersion >= 2 && "SQLite has a default file system");
  m_vfs.iVersion = 2;
  // SQLite allocates this many bytes per file, for both parts: with a 32-byte ShimFile and a
  // 120-byte base file it is 152, the real file starting at byte 32.
  m_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + m_base->szOsFile;
  m_vfs.mxPathname = m_base->mxPathname;
  m_vfs.zName = "millstone-test-faulty";
  m_vfs.pAppData = this;
  m_vfs.xOpen = Open;
  m_vfs.xDelete = Delete;
  m_vfs.xAccess = Access;
  m_vfs.xFullPathname = FullPathname;
  m_vfs.xDlOpen = DlOpen;
  m_vfs.xDlError = DlError;
  m_vfs.xDlSym = DlSym;
  m_vfs.xDlClose = DlClose;
  m_vfs.xRandomness = Randomness;
  m_vfs.xSleep = Sleep;
  m_vfs.xCurrentTime = CurrentTime;
  m_vfs.xGetLastError = GetLastError;
  m_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  // The 1 makes it the default. SQLite keeps the pointer to m_vfs, so the object must not move
  // while registered.
  sqlite3_vfs_register(&m_vfs, 1);
}

FaultyFileSystem::~FaultyFileSystem() { sqlite3_vfs_unregister(&m_vfs); }

} // namespace prefs_test
