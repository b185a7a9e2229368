/*
 * Base fixture and file helper for the preference tests. SetUp makes the folder, points the
 * environment at it, then closes the shared store and clears the log; TearDown closes the store
 * before deleting the folder.
 */
#pragma once
// A fresh temporary data folder per test, also set as MUDSNOW_DATA_DIR so nothing reaches the player's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Debug.hpp"
#include "platform/prefs/PlayerPrefs.hpp"

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "mudsnow-prefs-XXXXXX").string();
        // mkdtemp replaces the X characters inside pattern itself, so pattern holds the real
        // folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        setenv("MUDSNOW_DATA_DIR", dir.c_str(), 1);
        // Dropping any open store makes the next PlayerPrefs call look up the new folder.
        eng::PlayerPrefs::close();
        eng::Debug::clear();
    }
    void TearDown() override {
        eng::PlayerPrefs::close();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path db() const { return dir / "prefs.db"; }

    std::filesystem::path dir;
};
