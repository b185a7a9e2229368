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
#include <cstdint>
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

// [head: size and class, then guard][the caller's bytes][tail guard, to the end of the block]. The head
// keeps the allocator's 16-byte alignment for the caller's bytes.
constexpr std::size_t kHead = 16;
constexpr std::size_t kTail = 16;

// Blocks come in sizes of powers of two, and a freed block waits on its size's list for the next request
// of that size: SQLite asks for the same few sizes over and over, and taking a block from a list is a pop
// where glibc's allocator searched its bins. The guards cost one call of the sanitizer each way: a block
// on a list is poisoned whole, and only the caller's bytes are unpoisoned while it is in use, so the guards
// are whatever lies around them and need no calls of their own. Larger requests (rare: a big statement, a
// long text) go to glibc each time, laid out the same way.
constexpr int kMinShift = 5;   // 32 bytes: the head, a tail guard and a few bytes
constexpr int kMaxShift = 16;  // 64 KB
constexpr int kClasses = kMaxShift - kMinShift + 1;
constexpr std::uint32_t kLarge = kClasses;

struct Head {
    std::size_t size;      // the caller's bytes
    std::uint32_t cls;     // index into `freeLists`, or kLarge
    std::uint32_t unused;  // the link while the block waits on a list lives in the caller's bytes
};
static_assert(sizeof(Head) == kHead);

void* freeLists[kClasses] = {};
std::atomic_flag listsBusy = ATOMIC_FLAG_INIT;

// What SQLite holds now (its own count is switched off: it takes a lock and a size query per call).
std::atomic<long long> inUse{0};
bool installed = false;

struct ListsLock {
    ListsLock() {
        while (listsBusy.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~ListsLock() { listsBusy.clear(std::memory_order_release); }
    ListsLock(const ListsLock&) = delete;
    ListsLock& operator=(const ListsLock&) = delete;
};

std::size_t classBytes(std::uint32_t cls) { return std::size_t{1} << (cls + kMinShift); }

std::uint32_t classFor(std::size_t size) {
    const std::size_t need = kHead + size + kTail;
    std::uint32_t cls = 0;
    while (cls < kClasses && classBytes(cls) < need) ++cls;
    return cls;  // kLarge when no class holds it
}

// The head and the list links live in poisoned bytes: read and written without the sanitizer's check, by
// these functions only.
#if defined(__clang__) || defined(__GNUC__)
#define MUDSNOW_UNCHECKED __attribute__((no_sanitize("address")))
#else
#define MUDSNOW_UNCHECKED
#endif

MUDSNOW_UNCHECKED Head readHead(const void* p) {
    return *reinterpret_cast<const Head*>(static_cast<const unsigned char*>(p) - kHead);
}

MUDSNOW_UNCHECKED void writeHead(unsigned char* block, std::size_t size, std::uint32_t cls) {
    *reinterpret_cast<Head*>(block) = Head{size, cls, 0};
}

MUDSNOW_UNCHECKED void* popBlock(std::uint32_t cls) {
    ListsLock lock;
    void* block = freeLists[cls];
    if (block) freeLists[cls] = *reinterpret_cast<void**>(static_cast<unsigned char*>(block) + kHead);
    return block;
}

MUDSNOW_UNCHECKED void pushBlock(std::uint32_t cls, void* block) {
    ListsLock lock;
    *reinterpret_cast<void**>(static_cast<unsigned char*>(block) + kHead) = freeLists[cls];
    freeLists[cls] = block;
}

void* heapMalloc(int n) {
    if (n <= 0) return nullptr;
    const std::size_t size = static_cast<std::size_t>(n);
    const std::uint32_t cls = classFor(size);
    unsigned char* block = cls == kLarge ? nullptr : static_cast<unsigned char*>(popBlock(cls));
    if (!block) {
        const std::size_t bytes = cls == kLarge ? kHead + size + kTail : classBytes(cls);
        block = static_cast<unsigned char*>(__libc_malloc(bytes));
        if (!block) return nullptr;
        // Fresh from glibc, possibly over bytes of a large block poisoned when it was freed.
        POISON(block, bytes);
    }
    writeHead(block, size, cls);
    UNPOISON(block + kHead, size);
    inUse.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
    return block + kHead;
}

int heapSize(void* p) { return p ? static_cast<int>(readHead(p).size) : 0; }

void heapFree(void* p) {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - kHead;
    const Head head = readHead(p);
    inUse.fetch_sub(static_cast<long long>(head.size), std::memory_order_relaxed);
    // Poisoned until handed out again: a read of freed SQLite memory by our code is reported.
    POISON(p, head.size);
    if (head.cls == kLarge)
        __libc_free(block);
    else
        pushBlock(head.cls, block);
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
