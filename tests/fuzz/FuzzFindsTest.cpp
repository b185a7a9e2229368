// Every input that once broke a loader (found by scripts/fuzz, or by hand while trying to break the game)
// is kept in tests/fixtures/fuzz/TARGET/ and given to the same target again: each must now end in the
// loader's own clear error, never a crash, another exception or a sanitizer report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "FuzzTargets.hpp"

namespace fs = std::filesystem;

namespace {

TEST(FuzzFinds, EveryKeptInputIsRefusedCleanly) {
    const fs::path root = fs::path(MUDSNOW_FIXTURES) / "fuzz";
    fuzz::initialize();
    const std::set<std::string> known(fuzz::targets().begin(), fuzz::targets().end());
    int replayed = 0;
    for (const auto& dir : fs::directory_iterator(root)) {
        const std::string target = dir.path().filename().string();
        ASSERT_TRUE(known.count(target)) << "tests/fixtures/fuzz/" << target << " names no fuzz target";
        for (const auto& file : fs::directory_iterator(dir.path())) {
            SCOPED_TRACE(file.path().string());
            std::ifstream in(file.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            fuzz::run(target, bytes.str());
            ++replayed;
        }
    }
    fuzz::finish();
    // The inputs kept when this test was written; finds only ever join them.
    EXPECT_GE(replayed, 8);
}

}  // namespace
