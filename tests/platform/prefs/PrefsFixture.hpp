#pragma once
// A fresh temporary data folder per test, also set as MUDSNOW_DATA_DIR so nothing reaches the player's own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Debug.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/prefs/PlayerPrefs.hpp"

inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::PlayerPrefs::close();
        eng::Debug::clear();
    }
    void TearDown() override {
        eng::PlayerPrefs::close();
    }
    std::filesystem::path db() const { return dir / "prefs.db"; }

    eng::PrivateDataDir data{"prefs"};
    std::filesystem::path dir = data.path();
};
