/*
 * Exercises PrefStore against real files in the fixture's folder: typed reads, what a save makes
 * durable, recovery from damaged files, one holder per file, and saves that fail. Many tests
 * follow one path: a store in an inner scope writes and is destroyed, then a second store opens
 * the same file and shows what reached disk. The scope matters, since a store opened while another
 * holds the file falls back to memory. Log output is checked through Debug, by counting lines with
 * the "prefs:" prefix.
 */
#include "platform/prefs/PrefStore.hpp"

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "PrefsFixture.hpp"

using eng::Debug;
using eng::PrefStore;
namespace fs = std::filesystem;

namespace {

using PrefStoreTest = PrefsFixture;

// Matches names that begin with the set-aside prefix, as rfind at position 0 looks only at the
// start. A log moved along with its file shares that prefix and is left out, so a file and its log
// count as 1.
int countDamagedCopies(const fs::path& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0 &&
            e.path().filename().string().find("-wal") == std::string::npos)
            ++n;
    return n;
}

TEST_F(PrefStoreTest, ReadsGiveDefaultsForAbsentKeysAndForTheOtherType) {
    PrefStore s(db());
    EXPECT_TRUE(s.isPersistent());
    EXPECT_EQ(s.file(), db());
    EXPECT_EQ(s.GetInt("missing"), 0);
    EXPECT_EQ(s.GetInt("missing", 7), 7);
    EXPECT_EQ(s.GetString("missing"), "");
    EXPECT_EQ(s.GetString("missing", "Me"), "Me");
    EXPECT_FALSE(s.HasKey("missing"));

    s.SetInt("coins", 500);
    s.SetString("name", "7");
    EXPECT_EQ(s.GetInt("coins", -1), 500);
    // A read through the other type gives the caller's default without converting: 500 does not
    // become "500", nor does the string "7" become 7.
    EXPECT_EQ(s.GetString("coins", "def"), "def");
    EXPECT_EQ(s.GetInt("name", -1), -1);
    EXPECT_EQ(s.GetString("name"), "7");

    // A key holds one value of one type, so this replaces the int rather than sitting beside it.
    s.SetString("coins", "now a string");
    EXPECT_EQ(s.GetInt("coins", -1), -1);
    EXPECT_EQ(s.GetString("coins"), "now a string");
}

TEST_F(PrefStoreTest, SavedValuesAndTheirTypesSurviveReopening) {
    {
        PrefStore s(db());
        s.SetInt("unlockedLevels", 17);
        // The lowest int, written as a subtraction because 2147483648 does not fit in an int and
        // negating it would give a wider type.
        s.SetInt("negative", -2147483647 - 1);
        s.SetString("playerName", "Me");
        s.SetString("digits", "42");
        s.SetString("empty", "");
        s.SetInt("gone", 1);
        ASSERT_TRUE(s.Save());
        // The row is on disk already, so the second save has to remove it there. Deleting a key
        // that was not set must not make that save fail.
        s.DeleteKey("gone");
        s.DeleteKey("never-set");
        ASSERT_TRUE(s.Save());
    }
    PrefStore s(db());
    EXPECT_EQ(s.GetInt("unlockedLevels"), 17);
    EXPECT_EQ(s.GetInt("negative"), -2147483647 - 1);
    EXPECT_EQ(s.GetString("playerName"), "Me");
    EXPECT_EQ(s.GetString("digits"), "42");
    EXPECT_EQ(s.GetInt("digits", -1), -1) << "a string of digits must stay a string on disk";
    EXPECT_TRUE(s.HasKey("empty"));
    EXPECT_FALSE(s.HasKey("gone"));
}

TEST_F(PrefStoreTest, UnsavedChangesAreNotOnDiskAfterReopening) {
    {
        PrefStore s(db());
        s.SetInt("currency", 100);
        s.SetInt("car2", 1);
        ASSERT_TRUE(s.Save());
        // An overwrite, a new key and a delete follow without Save(). This store sees them, but
        // the reopened one must show 100, no car3, and car2 still there.
        s.SetInt("currency", 900);
        s.SetInt("car3", 1);
        s.DeleteKey("car2");
        EXPECT_EQ(s.GetInt("currency"), 900);
    }
    PrefStore s(db());
    EXPECT_EQ(s.GetInt("currency"), 100);
    EXPECT_FALSE(s.HasKey("car3"));
    EXPECT_EQ(s.GetInt("car2"), 1);
}

TEST_F(PrefStoreTest, DeleteAllThenSetKeepsOnlyTheNewKeysOnDisk) {
    {
        PrefStore s(db());
        s.SetInt("a", 1);
        s.SetInt("b", 2);
        ASSERT_TRUE(s.Save());
        // The clearing and the new key go out in one save, so the order must hold on disk too:
        // clearing last would lose "c".
        s.DeleteAll();
        EXPECT_FALSE(s.HasKey("a"));
        s.SetInt("c", 3);
        ASSERT_TRUE(s.Save());
    }
    PrefStore s(db());
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_FALSE(s.HasKey("b"));
    EXPECT_EQ(s.GetInt("c"), 3);
}

// Keys and values reach SQLite only as bound parameters, so none of these can change the statement.
TEST_F(PrefStoreTest, KeysAndValuesWithSqlCharactersRoundTrip) {
    // The explicit length 10 keeps the nul byte and "inside" in the key; without it the string
    // would end at "nul", which is checked below to be a different, absent key.
    const std::string keys[] = {"it's", "say \"hi\"", "x'); DROP TABLE prefs; --", "a;b;c", "", "ключ",
                                std::string("nul\0inside", 10), "%_*?"};
    {
        PrefStore s(db());
        s.SetInt("plain", 5);
        int i = 0;
        for (const auto& k : keys) s.SetString(k, k + "'; DELETE FROM prefs; --" + std::to_string(i++));
        ASSERT_TRUE(s.Save());
        s.DeleteKey("%_*?");
        ASSERT_TRUE(s.Save());
    }
    PrefStore s(db());
    EXPECT_EQ(s.GetInt("plain"), 5);
    // The bound i + 1 < 8 stops at index 6 and so skips the deleted last key. Each value ends in
    // its own index and starts with its key, so a mix-up between keys would show.
    for (int i = 0; i + 1 < int(std::size(keys)); ++i) EXPECT_EQ(s.GetString(keys[i], "absent"), keys[i] + "'; DELETE FROM prefs; --" + std::to_string(i));
    EXPECT_FALSE(s.HasKey("%_*?"));
    EXPECT_FALSE(s.HasKey("nul"));
}

TEST_F(PrefStoreTest, InMemoryStoreNeverTouchesDisk) {
    PrefStore s = PrefStore::inMemory();
    s.SetInt("k", 3);
    // The result tells whether the values reached disk, so it is false here although nothing is
    // lost from memory.
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(s.GetInt("k"), 3);
    EXPECT_FALSE(s.isPersistent());
    EXPECT_TRUE(s.file().empty());
    EXPECT_TRUE(fs::is_empty(dir));
}

// A file we cannot trust is set aside with a line naming where it went, and the run goes on with an
// empty store that saves normally.
struct Damage {
    // Goes into the trace, so a failed check names the damage it ran with.
    const char* name;
    // Builds the damage at the given path, in a folder the test has just emptied.
    void (*make)(const fs::path& file);
};

// The values alone take 400 * 100 = 40,000 bytes, so halving the file keeps the header but cuts
// into the content. The store is destroyed on return and no longer holds the file when the caller
// alters it.
void fillValidStore(const fs::path& file) {
    PrefStore s(file);
    for (int i = 0; i < 400; ++i) s.SetString("key" + std::to_string(i), std::string(100, 'v'));
    ASSERT_TRUE(s.Save());
}

// Goes through SQLite directly to make states that the store's own setters do not. A failed
// ASSERT_EQ returns from this helper only; the calling test runs on.
void execSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

const Damage kDamages[] = {
    {"garbage", [](const fs::path& f) { writeFile(f, std::string(5000, '\x5a') + "not a database"); }},
    {"truncated header", [](const fs::path& f) {
         fillValidStore(f);
         // SQLite's header takes the first 100 bytes, so a file of 40 ends inside it.
         fs::resize_file(f, 40);
     }},
    {"truncated body", [](const fs::path& f) {
         fillValidStore(f);
         fs::resize_file(f, fs::file_size(f) / 2);
     }},
    {"foreign database", [](const fs::path& f) { execSql(f, "CREATE TABLE scores(x); INSERT INTO scores VALUES(1);"); }},
    {"our id, table missing", [](const fs::path& f) {
         execSql(f, "PRAGMA application_id = 1297305175; PRAGMA user_version = 1; CREATE TABLE other(x);");
     }},
    {"newer layout version", [](const fs::path& f) {
         fillValidStore(f);
         // The rows stay readable here, so the version number alone must get the file set aside.
         execSql(f, "PRAGMA user_version = 9;");
     }},
    {"a folder in its place", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
};

TEST_F(PrefStoreTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.name);
        // Copies left by the round before would push the count above 1.
        fs::remove_all(dir);
        fs::create_directories(dir);
        d.make(db());
        Debug::clear();
        {
            PrefStore s(db());
            EXPECT_TRUE(s.isPersistent());
            // A key that fillValidStore writes, so rows carried over from the old file would be
            // noticed.
            EXPECT_FALSE(s.HasKey("key1"));
            s.SetInt("after", 1);
            EXPECT_TRUE(s.Save());
        }
        ASSERT_EQ(countDamagedCopies(dir), 1);
        fs::path aside;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) aside = e.path();
        EXPECT_TRUE(Debug::contains("moved it to " + aside.string())) << aside;
        EXPECT_EQ(Debug::count("prefs:"), 1u);
        PrefStore again(db());
        EXPECT_EQ(again.GetInt("after"), 1);
        EXPECT_EQ(countDamagedCopies(dir), 1) << "the fresh file must not look damaged";
    }
}

// A write-ahead log left beside something that is set aside belongs to it: left in place, SQLite would
// replay it onto the fresh file (here a table of someone else's, in a layout it would take as its own).
TEST_F(PrefStoreTest, ALogLeftBesideWhatIsSetAsideGoesWithIt) {
    // The writer stays open while its log is copied, because closing the last connection moves the
    // log into the file and deletes it. With automatic checkpoints off, the commits stay in the
    // log until then.
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer,
                           "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                           "CREATE TABLE junk(x); INSERT INTO junk VALUES(1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The log as a killed writer leaves it: its commits not yet copied into the file.
    fs::copy_file(dir / "prefs.db-wal", dir / "kept-wal");
    sqlite3_close(writer);
    fs::remove(db());
    // A folder that is not empty cannot be opened as a database, which forces the store to set it
    // aside. The copied log gets its real name back only afterwards, beside this folder.
    fs::create_directories(db() / "inside");
    fs::rename(dir / "kept-wal", dir / "prefs.db-wal");
    // Taken before the store opens, to show later that the log was moved whole and not emptied or
    // rewritten.
    const auto logSize = fs::file_size(dir / "prefs.db-wal");
    {
        PrefStore s(db());
        EXPECT_TRUE(s.isPersistent());
        EXPECT_FALSE(s.HasKey("x"));
        s.SetInt("after", 1);
        EXPECT_TRUE(s.Save());
    }
    fs::path asideLog;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // The middle of the name varies, so prefix and ending identify the log. The length test
        // keeps size() - 4 from wrapping below zero.
        if (name.rfind("prefs.db.damaged-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == "-wal")
            asideLog = e.path();
    }
    ASSERT_FALSE(asideLog.empty()) << "the log must go along with what was set aside";
    EXPECT_EQ(fs::file_size(asideLog), logSize);
    PrefStore again(db());
    EXPECT_EQ(again.GetInt("after"), 1);
    EXPECT_EQ(countDamagedCopies(dir), 1) << "the fresh file must not look damaged";
    EXPECT_EQ(Debug::count("prefs:"), 1u);
}

TEST_F(PrefStoreTest, SecondDamageInTheSameSecondGetsItsOwnName) {
    writeFile(db(), "garbage one");
    { PrefStore s(db()); }
    // The first store was a temporary scope and has released the file. If both copies got one
    // name, the second move would fail or replace the first, and the count would not be 2.
    writeFile(db(), "garbage two");
    { PrefStore s(db()); }
    EXPECT_EQ(countDamagedCopies(dir), 2);
}

TEST_F(PrefStoreTest, RowsOfUnknownTypeAreSkippedWithAWarning) {
    {
        PrefStore s(db());
        s.SetInt("good", 1);
        ASSERT_TRUE(s.Save());
    }
    // 4294967296 is 2^32 and does not fit in an int, 1.5 is stored as a real and x'00ff' as a
    // blob. SQLite accepts all three rows, so the store has to sort them out on loading.
    execSql(db(), "INSERT INTO prefs VALUES('big', 4294967296), ('real', 1.5), ('blob', x'00ff');");
    PrefStore s(db());
    EXPECT_EQ(s.GetInt("good"), 1);
    EXPECT_FALSE(s.HasKey("big"));
    EXPECT_FALSE(s.HasKey("real"));
    EXPECT_TRUE(Debug::contains("ignored 3 entries"));
    // Odd rows do not count as damage: the file stays in place and its good entries are used.
    EXPECT_EQ(countDamagedCopies(dir), 0);
}

TEST_F(PrefStoreTest, UnusableFolderGivesAnInMemoryStoreAndOneErrorLine) {
    // Tests run as root, so permissions would not stop us: a regular file where the folder should be does.
    writeFile(dir / "not-a-folder", "x");
    fs::path file = dir / "not-a-folder" / "sub" / "prefs.db";
    PrefStore s(file);
    EXPECT_FALSE(s.isPersistent());
    // The requested path is still reported after the fallback, unlike inMemory(), whose path is
    // empty.
    EXPECT_EQ(s.file(), file);
    EXPECT_EQ(Debug::count("prefs: cannot use " + file.string()), 1u);
    s.SetInt("k", 4);
    EXPECT_FALSE(s.Save());
    EXPECT_EQ(s.GetInt("k"), 4);
    EXPECT_EQ(Debug::count("prefs:"), 1u) << "saving an in-memory store is not a new error";
}

// A second running copy of the game on the same folder must not write back its stale values over the
// first one's progress: it is told the folder is in use and keeps its preferences in memory.
TEST_F(PrefStoreTest, ASecondCopyOnTheFolderRunsInMemoryAndSaysSo) {
    PrefStore first(db());
    first.SetInt("currency", 1000);
    ASSERT_TRUE(first.Save());
    // The child starts with a copy of this process's memory, so clearing first means the message
    // it finds is its own.
    Debug::clear();
    // Another process, as a second copy of the game would be.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        PrefStore second(db());
        bool told = Debug::contains("another copy of the game is running on this data folder");
        second.SetInt("currency", 1);
        bool refused = !second.Save() && !second.isPersistent() && !second.isSaved();
        // _exit skips destructors and exit handlers, so the child does not run the cleanup of the
        // test program it was forked from; the verdict travels in the exit status.
        _exit(told && refused ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    first.SetInt("currency", 2000);
    EXPECT_TRUE(first.Save());
    EXPECT_TRUE(first.isSaved());
    { PrefStore sameProcess(db()); EXPECT_FALSE(sameProcess.isPersistent()); }
    // Once the first copy has gone, the folder is free again and holds what the first one saved.
    first = PrefStore::inMemory();
    // Assigning over first made it release the file, so this open succeeds although first is still
    // in scope.
    PrefStore later(db());
    EXPECT_TRUE(later.isPersistent());
    EXPECT_EQ(later.GetInt("currency"), 2000);
}

// Sums of stored values saturate at the int range instead of wrapping round.
TEST_F(PrefStoreTest, AddIntSaturates) {
    PrefStore s = PrefStore::inMemory();
    // Each delta may lie far outside int, as 1LL << 40 does, so the sum needs the wider type
    // before it is clamped: 2147483000 + 1000 gives 2147483647, while 5 - 10 stays -5.
    struct Case { int start; long long delta; int expect; } cases[] = {
        {2147483647, 1000, 2147483647},   {2147483000, 1000, 2147483647}, {5, -10, -5},
        {-2147483647, -1000, -2147483647 - 1}, {0, 1LL << 40, 2147483647}, {100, -(1LL << 62), -2147483647 - 1},
    };
    for (const Case& c : cases) {
        s.SetInt("coins", c.start);
        EXPECT_EQ(s.AddInt("coins", c.delta), c.expect) << c.start << " + " << c.delta;
        EXPECT_EQ(s.GetInt("coins"), c.expect);
    }
    // The third argument stands in for the missing value: 3 + 7 = 10.
    EXPECT_EQ(s.AddInt("absent", 7, 3), 10);
}

TEST_F(PrefStoreTest, SaveAfterTheFileWasRemovedFailsLoudlyAndKeepsValues) {
    PrefStore s(db());
    s.SetInt("a", 1);
    ASSERT_TRUE(s.Save());
    // Removing the names leaves the store's open descriptors valid, so writes could still succeed
    // on a file that no later open would find. Save() has to notice this and return false.
    for (const char* name : {"prefs.db", "prefs.db-wal", "prefs.db-shm"}) fs::remove(dir / name);
    s.SetInt("a", 2);
    EXPECT_FALSE(s.Save());
    s.SetInt("b", 3);
    EXPECT_FALSE(s.Save());
    // Two saves failed, but the repeat adds no second line.
    EXPECT_EQ(Debug::count("prefs: could not save"), 1u);
    EXPECT_EQ(s.GetInt("a"), 2);
    EXPECT_EQ(s.GetInt("b"), 3);
}

// A full disk, made with a file-size limit in a child process (the limit is process-wide): the failed
// save logs once, keeps every value, and a later save once there is room writes all of them.
TEST_F(PrefStoreTest, SaveOnAFullDiskFailsOnceAndSucceedsWhenThereIsRoom) {
    {
        PrefStore s(db());
        s.SetInt("before", 1);
        ASSERT_TRUE(s.Save());
    }
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Each kind of failure sets its own bit, since checks recorded in the child would not
        // reach the parent. A status of 10, for example, is 2 + 8: wrong log count and no
        // recovery.
        int fault = 0;
        PrefStore s(db());
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Once it is
        // ignored, the write returns an error that the store can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit tight = old;
        // Only the soft limit drops, so the child can raise it again later. The 256 KiB value
        // cannot fit into 16 KiB.
        tight.rlim_cur = 16 * 1024;
        setrlimit(RLIMIT_FSIZE, &tight);
        s.SetString("big", std::string(256 * 1024, 'b'));
        s.SetInt("small", 5);
        if (s.Save()) fault |= 1;
        if (s.Save()) fault |= 1;
        if (Debug::count("prefs: could not save") != 1) fault |= 2;
        if (s.GetInt("small") != 5 || s.GetString("big").size() != 256 * 1024) fault |= 4;
        setrlimit(RLIMIT_FSIZE, &old);
        // Nothing is set again before this save, so it must still hold the changes that failed
        // twice.
        if (!s.Save()) fault |= 8;
        _exit(fault);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: save reported success, 2: log count, 4: values lost, 8: no recovery";
    // The child left without destroying its store, so these values come from its last Save() and
    // not from work done on closing.
    PrefStore s(db());
    EXPECT_EQ(s.GetInt("before"), 1);
    EXPECT_EQ(s.GetInt("small"), 5);
    EXPECT_EQ(s.GetString("big").size(), 256u * 1024);
}

}  // namespace
