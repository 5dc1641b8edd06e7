/*
 * Wraps SQLite's default file layer in a shim that passes every file call through unchanged, but
 * counts each sync and each file deletion as an event and kills the process with SIGKILL when the
 * count reaches the number given to install. install registers the shim as the default, so
 * connections opened afterwards go through it. xOpen places the real file object right after the
 * shim's header, in the allocation SQLite sizes from szOsFile, and each method forwards to it.
 * events() reports how many events have passed.
 */
#include "core/store/FaultInjection.h"

#include <sqlite3.h>

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace store::faults {
namespace {

sqlite3_vfs* base = nullptr;
sqlite3_vfs shim;
// With 0 no event kills, since the first count compared is 1.
int killAt_ = 0;
int events_ = 0;

// With killAt_ 3, the third sync or delete kills the process before the real call runs, so that
// data never reaches disk; pause() keeps the thread from going on while the signal is delivered.
void moment() {
    if (++events_ == killAt_) {
        ::kill(::getpid(), SIGKILL);
        ::pause();
    }
}

struct File {
    sqlite3_file head;
    // Set by xOpen to the bytes just past this header.
    sqlite3_file* real; // lives right after this header, in the same allocation
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

int xClose(sqlite3_file* f) {
    return real(f)->pMethods->xClose(real(f));
}
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) {
    return real(f)->pMethods->xRead(real(f), p, n, off);
}
int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    return real(f)->pMethods->xWrite(real(f), p, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    moment();
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int l) {
    return real(f)->pMethods->xLock(real(f), l);
}
int xUnlock(sqlite3_file* f, int l) {
    return real(f)->pMethods->xUnlock(real(f), l);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int pg, int sz, int ext, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), pg, sz, ext, p);
}
int xShmLock(sqlite3_file* f, int off, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), off, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int del) {
    return real(f)->pMethods->xShmUnmap(real(f), del);
}
int xFetch(sqlite3_file* f, sqlite3_int64 off, int n, void** p) {
    return real(f)->pMethods->xFetch(real(f), off, n, p);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 off, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), off, p);
}

const sqlite3_io_methods methods = {3,
                                    xClose,
                                    xRead,
                                    xWrite,
                                    xTruncate,
                                    xSync,
                                    xFileSize,
                                    xLock,
                                    xUnlock,
                                    xCheckReservedLock,
                                    xFileControl,
                                    xSectorSize,
                                    xDeviceCharacteristics,
                                    xShmMap,
                                    xShmLock,
                                    xShmBarrier,
                                    xShmUnmap,
                                    xFetch,
                                    xUnfetch};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    // file + 1 is the first byte after the header; install reserves sizeof(File) plus the base
    // size, so the real object fits there.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // Zeroed so the real file's pMethods stays null when the base open fails before setting it.
    std::memset(file->real, 0, static_cast<size_t>(base->szOsFile));
    const int rc = base->xOpen(base, name, file->real, flags, outFlags);
    // SQLite calls xClose only when pMethods is non-null, so a failed open exposes no methods to
    // forward through.
    f->pMethods = file->real->pMethods ? &methods : nullptr;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    moment();
    return base->xDelete(base, name, syncDir);
}

} // namespace

void install(int killAt) {
    killAt_ = killAt;
    // A repeated install only moves the kill point; the shim is registered once.
    if (base) return;
    base = sqlite3_vfs_find(nullptr);
    // The copy keeps every other base method, such as access checks and time, unchanged.
    shim = *base;
    shim.szOsFile = static_cast<int>(sizeof(File)) + base->szOsFile;
    shim.zName = "bramvale-faults";
    shim.pAppData = nullptr;
    shim.xOpen = xOpen;
    shim.xDelete = xDelete;
    sqlite3_vfs_register(&shim, 1);
}

// Counts from process start and is never reset.
int events() {
    return events_;
}

} // namespace store::faults
