/*
 * Wraps the default SQLite file-system layer so that writes can be made to fail on demand. Each
 * opened file is laid out as a ShimFile header whose method table is kMethods, with the real
 * layer's file right behind it. Every method passes straight through to that real file except
 * xWrite, which first takes the bytes from a shared budget. The layer, the budget and the refusal
 * count live in globals, so only one FullDiskVfs may exist at a time.
 */
#include "FullDiskVfs.h"

#include <sqlite3.h>

#include <cstdlib>

namespace qm::test {

namespace {

sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs {};
std::optional<long long> g_budget;
int g_refused = 0;

// The layer's file: our method table first, the real file right behind it.
struct ShimFile {
    sqlite3_file base;
    // this + 1 is the byte just past the header, where the real file lives; szOsFile is enlarged
    // below so that SQLite allocates room for both.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
ShimFile* shim(sqlite3_file* file)
{
    return reinterpret_cast<ShimFile*>(file);
}
sqlite3_file* real(sqlite3_file* file)
{
    return shim(file)->real();
}

int shimWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    if (g_budget) {
        // A write that does not fit is refused whole and leaves the budget as it was; with 4096
        // left, a 4096-byte write passes and leaves 0, and any later write is refused.
        if (*g_budget < amount) {
            ++g_refused;
            return SQLITE_FULL;
        }
        *g_budget -= amount;
    }
    return real(file)->pMethods->xWrite(real(file), data, amount, offset);
}

// Version 2 means SQLite reads the table only up to the shared-memory methods, so the two trailing
// null entries are never called.
const sqlite3_io_methods kMethods = {
    2,
    [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
    [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return real(f)->pMethods->xRead(real(f), data, amount, offset);
    },
    shimWrite,
    [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
    [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
    [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
    [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
    [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
    [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
    [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
    [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    },
    [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
    [](sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); },
    nullptr,
    nullptr,
};

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    const int rc = g_real->xOpen(g_real, name, real(file), flags, outFlags);
    // When the real open leaves no method table, the wrapper has none either, so SQLite never
    // closes through the shim a file that was never opened.
    file->pMethods = real(file)->pMethods ? &kMethods : nullptr;
    return rc;
}

}  // namespace

FullDiskVfs::FullDiskVfs()
{
    g_real = sqlite3_vfs_find(nullptr);
    if (!g_real)
        std::abort();
    // Starts from a full copy of the default layer, then overrides the entries that must hand the
    // real layer its own object rather than this one.
    g_vfs = *g_real;
    g_vfs.pNext = nullptr;
    g_vfs.zName = kName;
    g_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
    g_vfs.xOpen = shimOpen;
    g_vfs.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) { return g_real->xDelete(g_real, name, syncDir); };
    g_vfs.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
        return g_real->xAccess(g_real, name, flags, out);
    };
    g_vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
        return g_real->xFullPathname(g_real, name, size, out);
    };
    // Each new instance starts without a limit and with no refusals counted.
    g_budget.reset();
    g_refused = 0;
    // It is registered with makeDflt 0, so only connections that name kName go through it.
    sqlite3_vfs_register(&g_vfs, 0);
}

FullDiskVfs::~FullDiskVfs()
{
    sqlite3_vfs_unregister(&g_vfs);
}

void FullDiskVfs::setWriteBudget(std::optional<long long> bytes)
{
    g_budget = bytes;
}

int FullDiskVfs::refusedWrites() const
{
    return g_refused;
}

}  // namespace qm::test
