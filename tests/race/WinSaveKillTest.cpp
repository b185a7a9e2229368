// A win's save killed at every one of its writes (and torn in the middle of each): the store on disk is
// always either from before the win or from after it, never between (the unlock without the coins) and
// never damaged.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "RaceFixture.hpp"
#include "platform/prefs/PrefStore.hpp"

namespace {

// An SQLite file system that passes everything to the real one and ends the process at a chosen write,
// sync or truncation of any of the store's files, as a power cut or a kill would at that moment.
namespace killer {

int killAt = -1;  // the operation that never happens (0 = the first); -1 = never
bool torn = false;  // a killed write puts half its bytes down first
int operations = 0;
sqlite3_vfs* real = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods methods;

struct File {
    sqlite3_file base;
    sqlite3_file* inner;
};
sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

// Counts one write-like operation; true when the process must end now.
bool dueNow() { return operations++ == killAt; }

int xWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 off) {
    if (dueNow()) {
        if (torn) inner(f)->pMethods->xWrite(inner(f), p, n / 2, off);
        _exit(9);
    }
    return inner(f)->pMethods->xWrite(inner(f), p, n, off);
}
int xSync(sqlite3_file* f, int flags) {
    if (dueNow()) _exit(9);
    return inner(f)->pMethods->xSync(inner(f), flags);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (dueNow()) _exit(9);
    return inner(f)->pMethods->xTruncate(inner(f), size);
}
int xClose(sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); }
int xRead(sqlite3_file* f, void* p, int n, sqlite3_int64 off) { return inner(f)->pMethods->xRead(inner(f), p, n, off); }
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return inner(f)->pMethods->xFileSize(inner(f), s); }
int xLock(sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); }
int xUnlock(sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return inner(f)->pMethods->xCheckReservedLock(inner(f), r); }
int xFileControl(sqlite3_file* f, int op, void* a) { return inner(f)->pMethods->xFileControl(inner(f), op, a); }
int xSectorSize(sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return inner(f)->pMethods->xDeviceCharacteristics(inner(f)); }
int xShmMap(sqlite3_file* f, int i, int sz, int ext, void volatile** pp) {
    return inner(f)->pMethods->xShmMap(inner(f), i, sz, ext, pp);
}
int xShmLock(sqlite3_file* f, int off, int n, int flags) { return inner(f)->pMethods->xShmLock(inner(f), off, n, flags); }
void xShmBarrier(sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); }
int xShmUnmap(sqlite3_file* f, int del) { return inner(f)->pMethods->xShmUnmap(inner(f), del); }

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    file->base.pMethods = file->inner->pMethods ? &methods : nullptr;
    return rc;
}

// Makes the killing file system the default, for this process only.
void install(int at, bool tear) {
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "killer";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = xOpen;
    methods = {};
    methods.iVersion = 2;  // no memory-mapped reads: every access goes through the calls above
    methods.xClose = xClose;
    methods.xRead = xRead;
    methods.xWrite = xWrite;
    methods.xTruncate = xTruncate;
    methods.xSync = xSync;
    methods.xFileSize = xFileSize;
    methods.xLock = xLock;
    methods.xUnlock = xUnlock;
    methods.xCheckReservedLock = xCheckReservedLock;
    methods.xFileControl = xFileControl;
    methods.xSectorSize = xSectorSize;
    methods.xDeviceCharacteristics = xDeviceCharacteristics;
    methods.xShmMap = xShmMap;
    methods.xShmLock = xShmLock;
    methods.xShmBarrier = xShmBarrier;
    methods.xShmUnmap = xShmUnmap;
    sqlite3_vfs_register(&vfs, 1);
    killAt = at;
    torn = tear;
    operations = 0;
}

}  // namespace killer

using WinSaveKillTest = RaceFixture;

constexpr int kFinishedNormally = 0;

TEST_F(WinSaveKillTest, AWinKilledAtAnyWriteIsWhollyBeforeOrWhollyAfter) {
    startRace();
    const std::filesystem::path db = dir / "prefs.db";
    int kills = 0, afterWin = 0;
    for (bool torn : {false, true}) {
        for (int at = 0;; ++at) {
            SCOPED_TRACE(std::string(torn ? "torn " : "") + "write " + std::to_string(at));
            // Before the win: level 3 of the muddy track is the highest unlocked, 250 coins.
            eng::PlayerPrefs::close();
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
            {
                eng::PrefStore before(db);
                before.SetInt(GameConstants::unlockedLevels, 3);
                before.SetInt(GameConstants::currency, 250);
                ASSERT_TRUE(before.Save());
            }
            pid_t pid = fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                killer::install(-1, torn);
                eng::PlayerPrefs::open(db);
                killer::operations = 0;
                killer::killAt = at;  // opening wrote nothing the test counts; the win's save is what follows
                GameConstants::activeMode = 1;
                GameConstants::activeLevel = 3;
                gpm->LevelComplete();
                _exit(killer::operations <= at ? kFinishedNormally : 8);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFEXITED(status)) << status;
            const bool finished = WEXITSTATUS(status) == kFinishedNormally;
            ASSERT_TRUE(finished || WEXITSTATUS(status) == 9) << WEXITSTATUS(status);

            eng::Debug::clear();
            eng::PrefStore after(db);
            EXPECT_TRUE(after.isPersistent());
            EXPECT_EQ(eng::Debug::count("prefs:"), 0u) << "a killed save must not leave a damaged store";
            const int unlocked = after.GetInt(GameConstants::unlockedLevels, -1);
            const int coins = after.GetInt(GameConstants::currency, -1);
            const bool before = unlocked == 3 && coins == 250;
            const bool won = unlocked == 4 && coins == 250 + 2000;
            EXPECT_TRUE(before || won) << "unlocked " << unlocked << ", coins " << coins;
            if (won) ++afterWin;
            if (finished) {
                EXPECT_TRUE(won) << "a save that ran to its end is on disk";
                break;
            }
            ++kills;
            ASSERT_LT(at, 200) << "a win's save should not take this many writes";
        }
    }
    // Both outcomes were seen: the kills reached into the save and past its commit.
    EXPECT_GT(kills, 4);
    EXPECT_GT(afterWin, 2);
}

// A rich player's win saturates the balance at the largest value the store holds instead of wrapping
// it round to a debt.
TEST_F(WinSaveKillTest, CoinsSaturateAtTheLargestStoredValue) {
    for (int start : {2147483647, 2147483000}) {
        eng::PlayerPrefs::close();
        GameConstants::activeMode = 1;
        GameConstants::activeLevel = 3;
        startRace();
        eng::PlayerPrefs::SetInt(GameConstants::currency, start);
        gpm->LevelComplete();
        EXPECT_EQ(eng::PlayerPrefs::GetInt(GameConstants::currency), 2147483647);
        GameConstants::activeReward = 2;
        gpm->testReward();
        EXPECT_EQ(eng::PlayerPrefs::GetInt(GameConstants::currency), 2147483647);
    }
}

}  // namespace
