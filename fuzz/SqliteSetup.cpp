// The system's SQLite is built without its per-connection lookaside memory, so every statement's small
// objects are separate mallocs, and opening a damaged preference file (two connections, a dozen statements)
// makes several hundred of them. Through AddressSanitizer's allocator, which records a stack for each and
// keeps freed blocks in quarantine, they took about half of every input's time.
//
// SQLite is not instrumented, so the sanitizer checks none of its own reads and writes anyway; what it does
// check there is our code's use of SQLite's memory, and that stays: each block is laid out with poisoned
// guards either side, and poisoned whole once freed, so an instrumented read past a column's bytes or of a
// finalized statement's text is still reported. What the sanitizer's leak check would have found (a
// connection or a statement the store forgets to close) the prefs target checks itself after each input,
// from this heap's count of the memory SQLite holds.
#include "SqliteSetup.hpp"

#include <sqlite3.h>

#include <atomic>
#include <cstddef>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MUDSNOW_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MUDSNOW_ASAN 1
#endif

#ifdef MUDSNOW_ASAN
#include <sanitizer/asan_interface.h>
#define POISON(p, n) __asan_poison_memory_region((p), (n))
#define UNPOISON(p, n) __asan_unpoison_memory_region((p), (n))
#else
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// glibc's own allocator, which the sanitizer does not intercept.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void __libc_free(void*);

namespace {

// [head: size, then guard][the caller's bytes][tail guard]. The head keeps the allocator's 16-byte
// alignment for the caller's bytes.
constexpr std::size_t kHead = 16;
constexpr std::size_t kTail = 16;

// What SQLite holds now (its own count is switched off: it takes a lock and a size query per call).
std::atomic<long long> inUse{0};
bool installed = false;

// The size lives in the poisoned head: read without the sanitizer's check, the only code that may.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("address")))
#endif
std::size_t sizeOf(const void* p) {
    return *reinterpret_cast<const std::size_t*>(static_cast<const unsigned char*>(p) - kHead);
}

void* heapMalloc(int n) {
    if (n <= 0) return nullptr;
    const std::size_t size = static_cast<std::size_t>(n);
    auto* block = static_cast<unsigned char*>(__libc_malloc(kHead + size + kTail));
    if (!block) return nullptr;
    // The block may be one freed (and poisoned) earlier.
    UNPOISON(block, kHead + size + kTail);
    *reinterpret_cast<std::size_t*>(block) = size;
    POISON(block, kHead);
    POISON(block + kHead + size, kTail);
    inUse.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    return block + kHead;
}

int heapSize(void* p) { return p ? static_cast<int>(sizeOf(p)) : 0; }

void heapFree(void* p) {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - kHead;
    const std::size_t size = sizeOf(p);
    inUse.fetch_sub(static_cast<long long>(size), std::memory_order_relaxed);
    // Poisoned until glibc hands the block out again: a read of freed SQLite memory by our code is reported.
    POISON(block, kHead + size + kTail);
    __libc_free(block);
}

void* heapRealloc(void* p, int n) {
    if (!p) return heapMalloc(n);
    void* q = heapMalloc(n);
    if (!q) return nullptr;
    const int old = heapSize(p);
    std::memcpy(q, p, static_cast<std::size_t>(old < n ? old : n));
    heapFree(p);
    return q;
}

int heapRoundup(int n) { return (n + 7) & ~7; }
int heapInit(void*) { return SQLITE_OK; }
void heapShutdown(void*) {}

// The system's file layer without its locks ("unix-none") and with paths taken as given: the store keeps
// a second process off its folder with a lock of its own, and holds SQLite's lock for the whole run; in a
// process that opens one store at a time, SQLite's per-transaction lock calls (a dozen per input) and its
// lookup of every folder on the path (five per open) are system calls that check nothing. Reads, writes,
// syncs and the files' names on disk are the system's own, so the store's moving aside works on real files.
int plainFullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    if (name[0] != '/') return sqlite3_vfs_find("unix-none")->xFullPathname(vfs, name, size, out);
    const std::size_t n = std::strlen(name);
    if (n + 1 > static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
    std::memcpy(out, name, n + 1);
    return SQLITE_OK;
}

}  // namespace

bool fuzz::setUpSqlite() {
    static const sqlite3_mem_methods methods = {heapMalloc, heapFree,  heapRealloc,  heapSize,
                                                heapRoundup, heapInit, heapShutdown, nullptr};
    if (sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) != SQLITE_OK) return false;
    if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) != SQLITE_OK) return false;
    // Initialized now, so that what SQLite keeps for the whole process is counted before the first input.
    if (sqlite3_initialize() != SQLITE_OK) return false;
    sqlite3_vfs* unlocked = sqlite3_vfs_find("unix-none");
    if (!unlocked) return false;
    static sqlite3_vfs vfs = *unlocked;
    vfs.zName = "fuzz-unlocked";
    vfs.pNext = nullptr;
    vfs.xFullPathname = plainFullPathname;
    installed = true;
    return sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
}

long long fuzz::sqliteMemoryInUse() {
    if (installed) return inUse.load(std::memory_order_relaxed);
    // SQLite's own count, once what it keeps for the whole process is in place.
    sqlite3_initialize();
    return sqlite3_memory_used();
}
