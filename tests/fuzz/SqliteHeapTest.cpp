// The heap the fuzz targets give SQLite keeps its blocks off the sanitizer's allocator; what must stay is
// the sanitizer reporting our code's reads of SQLite's memory past a block's end, before its start or after
// it was freed, or the fuzzer finds none of those faults in the preference store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

#include "SqliteSetup.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MUDSNOW_HEAP_GUARDS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MUDSNOW_HEAP_GUARDS 1
#endif

namespace {

// In a process of its own (SQLite's heap is chosen before SQLite's first use): reads one byte `offset`
// from the start of a block of `size` bytes, after freeing it when `freed`, then exits cleanly.
[[noreturn]] void readSqliteByte(int size, int offset, bool freed) {
    if (!fuzz::setUpSqlite()) std::abort();
    // Blocks that went through the lists once, as nearly all of SQLite's do.
    for (int i = 0; i < 64; ++i) sqlite3_free(sqlite3_malloc(size));
    auto* block = static_cast<char*>(sqlite3_malloc(size));
    if (!block) std::abort();
    volatile char* p = block;
    if (freed) sqlite3_free(block);
    const char c = p[offset];  // volatile: the read happens
    (void)c;
    std::exit(0);
}

TEST(SqliteHeap, OurReadsPastBeforeOrAfterABlockAreReported) {
#ifndef MUDSNOW_HEAP_GUARDS
    GTEST_SKIP() << "the guards are the address sanitizer's (the sanitizer build runs this)";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* name;
        int size;
        int offset;
        bool freed;
    };
    const Case faults[] = {
        {"one past the end", 13, 13, false},
        {"one before the start", 13, -1, false},
        {"a freed block", 13, 0, true},
        {"past a large block's end", 100000, 100000, false},
        {"a freed large block", 100000, 0, true},
    };
    for (const Case& c : faults) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(readSqliteByte(c.size, c.offset, c.freed), "AddressSanitizer");
    }
    // The caller's own bytes stay readable, to the last one.
    EXPECT_EXIT(readSqliteByte(13, 12, false), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(readSqliteByte(100000, 99999, false), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
