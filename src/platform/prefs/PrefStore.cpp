#include "platform/prefs/PrefStore.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <variant>

#include "platform/core/Debug.hpp"

namespace eng {
namespace fs = std::filesystem;

namespace {

// Marks a file as ours, so a foreign SQLite file is told apart from a fresh one ('MSNW').
constexpr int kApplicationId = 0x4D534E57;
constexpr int kSchemaVersion = 1;

// The value column has no declared type, so SQLite keeps each value exactly as bound: a string "7" stays
// a string and an int stays an int, which is what typed reads rely on.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "PRAGMA application_id = 1297305175;"
    "COMMIT;";
static_assert(kApplicationId == 1297305175 && kSchemaVersion == 1, "keep kCreateSchema in step");

using Value = std::variant<int, std::string>;

struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// One prepared statement, finalized on every path out.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    int prepareCode() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

std::string sqliteError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

bool isDamageCode(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

// Static SQL only: nothing that comes from a key or a value is ever spliced into these strings.
bool exec(sqlite3* db, const char* sql, std::string& error) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    error = sqliteError(db);
    return false;
}

std::optional<int> pragmaInt(sqlite3* db, const char* sql) {
    Statement st(db, sql);
    if (!st.ok() || sqlite3_step(st.get()) != SQLITE_ROW) return std::nullopt;
    return sqlite3_column_int(st.get(), 0);
}

std::string columnText(sqlite3_stmt* st, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

bool bindText(sqlite3_stmt* st, int index, std::string_view text) {
    return sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

std::string timestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool present(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// A free name next to `file` for a damaged copy; a counter keeps two damages in one second apart.
std::string asideName(const std::string& file) {
    const std::string base = file + ".damaged-" + timestamp();
    std::string candidate = base;
    for (int n = 2; present(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// The names SQLite gives the files that belong to a database file.
constexpr const char* kLogSuffixes[] = {"-wal", "-journal"};

enum class Verdict { Fresh, Ready, Damaged, Unusable };

struct Inspection {
    Verdict verdict;
    std::string reason;
};

}  // namespace

struct PrefStore::Impl {
    fs::path file;
    sqlite3* db = nullptr;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> values;
    // Changes since the last successful save: a value to write, or nothing for a deleted key.
    std::map<std::string, std::optional<Value>, std::less<>> pending;
    bool clearAll = false;
    bool saveErrorLogged = false;
    std::string memoryReason;
    // The lock that keeps a second running copy of the game off this file (see `lockFolder`).
    int lockFd = -1;
    // The lock file opened but its lock was refused (another copy holds it): no folder to make.
    bool lockRefused = false;
    // Which file we opened, to notice it being removed or replaced while the game runs.
    dev_t device = 0;
    ino_t inode = 0;

    ~Impl() {
        closeDb();
        if (lockFd >= 0) ::close(lockFd);
    }

    const Value* find(std::string_view key) const {
        auto it = values.find(key);
        return it == values.end() ? nullptr : &it->second;
    }

    void set(std::string_view key, Value v) {
        std::string k(key);
        values.insert_or_assign(k, v);
        pending.insert_or_assign(std::move(k), std::optional<Value>(std::move(v)));
    }

    void closeDb() {
        if (db) sqlite3_close(db);
        db = nullptr;
    }

    void open();
    bool lockFolder(std::string& error);
    Inspection connect(bool empty);
    Inspection inspect();
    Inspection configure(Verdict found);
    Inspection load();
    std::optional<std::string> moveAside(bool& cleared, std::string& error);
    void fallBackToMemory(const std::string& reason);
    bool writePending(std::string& error);
    bool rememberIdentity();
    bool stillOurFile() const;
};

// Opening never throws and never crashes on what it finds: a damaged file is set aside once and replaced
// by a fresh one; anything that stops us from writing (folder, permissions, a second damage) leaves the
// run on an in-memory store with a single error line.
void PrefStore::Impl::open() {
    // The folder is made when its lock file cannot be made in it (the first start, or a folder removed):
    // on every other start, the folder costs no look-up of its own.
    std::string lockError;
    if (!lockFolder(lockError)) {
        if (lockRefused) return fallBackToMemory(lockError);
        std::error_code ec;
        if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
        if (ec) return fallBackToMemory("cannot create its folder: " + ec.message());
        if (!lockFolder(lockError)) return fallBackToMemory(lockError);
    }
    // True once the damaged file and both its logs are out of the way: the place is empty, and only this
    // process may fill it (the folder's lock), so there is nothing to inspect before making the fresh file.
    bool cleared = false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Anything in the file's place that is not a file (a folder, a socket) would refuse every open for
        // ever: it is set aside like a damaged file.
        struct stat st {};
        Inspection found = !cleared && ::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)
                               ? Inspection{Verdict::Damaged, "it is not a file"}
                               : connect(cleared);
        if (found.verdict == Verdict::Ready && rememberIdentity()) return;
        if (found.verdict == Verdict::Ready) found = {Verdict::Unusable, "cannot find it after opening it"};
        closeDb();
        values.clear();
        if (found.verdict == Verdict::Unusable) return fallBackToMemory(found.reason);
        if (attempt > 0) break;
        std::string error;
        auto aside = moveAside(cleared, error);
        if (!aside) return fallBackToMemory("it is damaged (" + found.reason + ") and could not be moved aside: " + error);
        Debug::LogError("prefs: " + file.string() + " is damaged (" + found.reason + "); moved it to " + *aside +
                        " and started with empty preferences");
    }
    fallBackToMemory("a fresh file could not be created in place of the damaged one");
}

// Two copies of the game on one data folder would each write back what they loaded at start, and the
// last to save would wipe the other's progress. The first copy holds an exclusive lock on "prefs.db.lock"
// for as long as it runs (the system drops it when the process ends, however it ends); a second copy
// finds it taken and keeps its preferences in memory, saying so, rather than overwrite the first's.
bool PrefStore::Impl::lockFolder(std::string& error) {
    const std::string lockFile = file.native() + ".lock";
    lockFd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd < 0) {
        error = "cannot create its lock file " + lockFile + ": " + std::strerror(errno);
        return false;
    }
    if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) return true;
    const int why = errno;
    ::close(lockFd);
    lockFd = -1;
    lockRefused = true;
    error = why == EWOULDBLOCK ? "another copy of the game is running on this data folder"
                               : "cannot lock " + lockFile + ": " + std::strerror(why);
    return false;
}

// `empty`: nothing is in the file's place, so SQLite makes an empty file and it needs no inspection.
Inspection PrefStore::Impl::connect(bool empty) {
    // One thread at a time uses a store (it is no more thread-safe than its maps), so its connection needs
    // no lock of its own around every call.
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return {Verdict::Unusable, "cannot open it: " + sqliteError(db)};
    sqlite3_extended_result_codes(db, 1);
    // Another instance of the game may hold the write lock for the moment of its own save.
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1) return {Verdict::Unusable, "the file is read-only"};
    // Only this process ever uses the file (the folder's lock keeps a second copy off it), so SQLite may
    // keep its locks for the whole run and the log's index in memory: set before the first read, no
    // shared-memory file is made and no lock is taken and dropped around each save.
    {
        std::string error;
        if (!exec(db, "PRAGMA locking_mode = EXCLUSIVE", error)) return {Verdict::Unusable, error};
    }
    Inspection found = empty ? Inspection{Verdict::Fresh, ""} : inspect();
    if (found.verdict == Verdict::Damaged || found.verdict == Verdict::Unusable) return found;
    return configure(found.verdict);
}

// Tells a fresh file, our own file, and anything else apart before we write a single byte to it.
Inspection PrefStore::Impl::inspect() {
    {
        Statement check(db, "PRAGMA quick_check");
        int rc = check.ok() ? sqlite3_step(check.get()) : check.prepareCode();
        if (isDamageCode(rc)) return {Verdict::Damaged, sqliteError(db)};
        if (rc != SQLITE_ROW) return {Verdict::Unusable, "cannot read it: " + sqliteError(db)};
        std::string result = columnText(check.get(), 0);
        if (result != "ok") return {Verdict::Damaged, result};
    }
    auto appId = pragmaInt(db, "PRAGMA application_id");
    auto version = pragmaInt(db, "PRAGMA user_version");
    auto objects = pragmaInt(db, "SELECT count(*) FROM sqlite_master");
    if (!appId || !version || !objects) return {Verdict::Damaged, sqliteError(db)};
    if (*appId == 0 && *version == 0 && *objects == 0) return {Verdict::Fresh, ""};
    if (*appId != kApplicationId) return {Verdict::Damaged, "not a preference file"};
    if (*version != kSchemaVersion) return {Verdict::Damaged, "unknown layout version " + std::to_string(*version)};
    return {Verdict::Ready, ""};
}

// WAL with synchronous=FULL: a commit appends to the log and fsyncs it once before returning, so each
// save costs one flush (a rollback journal needs two or three), and a killed process leaves the log for
// the next open to replay. Only committed frames are replayed, so a half-written save is simply absent.
Inspection PrefStore::Impl::configure(Verdict found) {
    // Switching a file to WAL rewrites its first page; on a fresh file SQLite would guard that one write
    // with a rollback journal (a file made, synced twice with its folder, and deleted) though there is
    // nothing to roll back to. Kept in memory, the guard costs nothing: the page is one write, and a fresh
    // file torn by a power cut holds no progress (the next start sets it aside like any damaged file).
    if (found == Verdict::Fresh) {
        Statement memory(db, "PRAGMA journal_mode = MEMORY");
        if (!memory.ok() || sqlite3_step(memory.get()) != SQLITE_ROW)
            return {Verdict::Unusable, "cannot prepare it: " + sqliteError(db)};
    }
    {
        Statement mode(db, "PRAGMA journal_mode = WAL");
        int rc = mode.ok() ? sqlite3_step(mode.get()) : mode.prepareCode();
        if (isDamageCode(rc)) return {Verdict::Damaged, sqliteError(db)};
        if (rc != SQLITE_ROW || columnText(mode.get(), 0) != "wal")
            return {Verdict::Unusable, "cannot switch it to write-ahead logging: " + sqliteError(db)};
    }
    std::string error;
    if (!exec(db, "PRAGMA synchronous = FULL", error)) return {Verdict::Unusable, error};
    if (found == Verdict::Fresh) {
        if (!exec(db, kCreateSchema, error)) return {Verdict::Unusable, "cannot create its table: " + error};
        return {Verdict::Ready, ""};
    }
    return load();
}

Inspection PrefStore::Impl::load() {
    Statement rows(db, "SELECT key, value FROM prefs");
    if (!rows.ok()) return {Verdict::Damaged, "wrong layout: " + sqliteError(db)};
    int skipped = 0;
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* st = rows.get();
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
            ++skipped;
            continue;
        }
        std::string key = columnText(st, 0);
        int type = sqlite3_column_type(st, 1);
        sqlite3_int64 n = type == SQLITE_INTEGER ? sqlite3_column_int64(st, 1) : 0;
        if (type == SQLITE_TEXT)
            values.insert_or_assign(std::move(key), Value(columnText(st, 1)));
        else if (type == SQLITE_INTEGER && n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            values.insert_or_assign(std::move(key), Value(static_cast<int>(n)));
        else
            ++skipped;
    }
    if (isDamageCode(rc)) return {Verdict::Damaged, sqliteError(db)};
    if (rc != SQLITE_DONE) return {Verdict::Unusable, "cannot read it: " + sqliteError(db)};
    if (skipped > 0)
        Debug::LogWarning("prefs: ignored " + std::to_string(skipped) + " entries of unknown type in " + file.string());
    return {Verdict::Ready, ""};
}

// The log and journal files belong to the damaged file: left in place, SQLite would replay them onto the
// fresh one. They travel with it; the shared-memory index is only a cache and is removed. `cleared` tells
// whether both logs are gone from the file's place (moved, or never there).
std::optional<std::string> PrefStore::Impl::moveAside(bool& cleared, std::string& error) {
    const std::string& path = file.native();
    std::string aside = asideName(path);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    cleared = true;
    for (const char* suffix : kLogSuffixes)
        if (::rename((path + suffix).c_str(), (aside + suffix).c_str()) != 0 && errno != ENOENT) cleared = false;
    ::unlink((path + "-shm").c_str());
    return aside;
}

void PrefStore::Impl::fallBackToMemory(const std::string& reason) {
    closeDb();
    if (lockFd >= 0) ::close(lockFd);
    lockFd = -1;
    memoryReason = reason;
    Debug::LogError("prefs: cannot use " + file.string() + " (" + reason +
                    "); preferences are kept in memory for this run and will not be saved");
}

bool PrefStore::Impl::rememberIdentity() {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

// SQLite keeps writing to a file that was deleted under it and reports success; those saves would be gone
// at exit, so a missing or replaced file counts as a failed save.
bool PrefStore::Impl::stillOurFile() const {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && st.st_dev == device && st.st_ino == inode;
}

bool PrefStore::Impl::writePending(std::string& error) {
    if (!stillOurFile()) {
        error = "the file was removed or replaced while the game was running";
        return false;
    }
    if (!exec(db, "BEGIN IMMEDIATE", error)) return false;
    if (clearAll && !exec(db, "DELETE FROM prefs", error)) return false;
    Statement put(db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)");
    Statement drop(db, "DELETE FROM prefs WHERE key = ?1");
    if (!put.ok() || !drop.ok()) {
        error = sqliteError(db);
        return false;
    }
    for (const auto& [key, value] : pending) {
        sqlite3_stmt* st = value ? put.get() : drop.get();
        sqlite3_reset(st);
        bool bound = bindText(st, 1, key);
        if (value && std::holds_alternative<int>(*value))
            bound = bound && sqlite3_bind_int(st, 2, std::get<int>(*value)) == SQLITE_OK;
        else if (value)
            bound = bound && bindText(st, 2, std::get<std::string>(*value));
        if (!bound || sqlite3_step(st) != SQLITE_DONE) {
            error = sqliteError(db);
            return false;
        }
    }
    return exec(db, "COMMIT", error);
}

PrefStore::PrefStore() : impl_(std::make_unique<Impl>()) {}

PrefStore::PrefStore(fs::path file) : impl_(std::make_unique<Impl>()) {
    impl_->file = std::move(file);
    impl_->open();
}

PrefStore PrefStore::inMemory() {
    PrefStore s;
    s.impl_->memoryReason = "this store is kept in memory only";
    return s;
}

PrefStore::~PrefStore() = default;
PrefStore::PrefStore(PrefStore&&) noexcept = default;
PrefStore& PrefStore::operator=(PrefStore&&) noexcept = default;

int PrefStore::GetInt(std::string_view key, int def) const {
    const Value* v = impl_->find(key);
    return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : def;
}

std::string PrefStore::GetString(std::string_view key, std::string def) const {
    const Value* v = impl_->find(key);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return def;
}

void PrefStore::SetInt(std::string_view key, int value) { impl_->set(key, value); }

int PrefStore::AddInt(std::string_view key, long long delta, int def) {
    constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    // Both terms fit in a long long with room to spare once the delta is clamped to twice the int range.
    long long sum = static_cast<long long>(GetInt(key, def)) + std::clamp(delta, 2 * lo, 2 * hi);
    int value = static_cast<int>(std::clamp(sum, lo, hi));
    SetInt(key, value);
    return value;
}

void PrefStore::SetString(std::string_view key, std::string_view value) { impl_->set(key, std::string(value)); }

bool PrefStore::HasKey(std::string_view key) const { return impl_->find(key) != nullptr; }

void PrefStore::DeleteKey(std::string_view key) {
    auto it = impl_->values.find(key);
    if (it != impl_->values.end()) impl_->values.erase(it);
    impl_->pending.insert_or_assign(std::string(key), std::nullopt);
}

void PrefStore::DeleteAll() {
    impl_->values.clear();
    impl_->pending.clear();
    impl_->clearAll = true;
}

// A failed save keeps its changes pending, so the next Save() retries all of them; the error is logged
// once per run of failures, since the game saves after every change and would otherwise flood the log.
bool PrefStore::Save() {
    Impl& s = *impl_;
    if (!s.db) {
        s.pending.clear();
        s.clearAll = false;
        return false;
    }
    if (s.pending.empty() && !s.clearAll) return true;
    std::string error;
    if (s.writePending(error)) {
        s.pending.clear();
        s.clearAll = false;
        s.saveErrorLogged = false;
        return true;
    }
    if (!sqlite3_get_autocommit(s.db)) sqlite3_exec(s.db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (!s.saveErrorLogged)
        Debug::LogError("prefs: could not save " + s.file.string() + " (" + error +
                        "); the changes are kept in memory and the next save tries again");
    s.saveErrorLogged = true;
    return false;
}

bool PrefStore::isPersistent() const { return impl_->db != nullptr; }

bool PrefStore::isSaved() const { return impl_->db != nullptr && impl_->pending.empty() && !impl_->clearAll; }

const std::string& PrefStore::notPersistentReason() const { return impl_->memoryReason; }

fs::path PrefStore::file() const { return impl_->file; }

}  // namespace eng
