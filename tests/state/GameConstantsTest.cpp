/*
 * Checks the global game state: its reset values, the keys built for saved preferences, and the
 * store links read from the settings file. GameConstants is static and shared by the whole
 * process, so the tests set or load what they need before reading it. The last one points the
 * content directory at a damaged settings file through an environment variable, then unsets it so
 * that later loads don't look there.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/DataFile.hpp"
#include "state/GameConstants.hpp"

namespace {

TEST(GameConstantsTest, InitialValues) {
    // Two fields are moved off their initial values first, so the reset has to write them back.
    GameConstants::activeLevel = 9;
    GameConstants::isLevelFail = true;
    GameConstants::resetToInitial();
    EXPECT_EQ(GameConstants::activeLevel, 1);
    EXPECT_EQ(GameConstants::activeMode, 1);
    EXPECT_EQ(GameConstants::activePlayer, 1);
    EXPECT_EQ(GameConstants::activeCharacter, 1);
    EXPECT_EQ(GameConstants::activeReward, 1);
    EXPECT_FALSE(GameConstants::isLevelComplete);
    EXPECT_FALSE(GameConstants::isLevelFail);
    EXPECT_EQ(GameConstants::enemyDeadCount, 0);
    EXPECT_EQ(GameConstants::rateUsCount, 0);
    EXPECT_FALSE(GameConstants::firstTimeCheck);
    EXPECT_EQ(GameConstants::toggleAdCheck, 1);
    EXPECT_EQ(GameConstants::activeScene, 1);
    EXPECT_TRUE(GameConstants::showBanner);
    EXPECT_EQ(GameConstants::riderCount, (std::array<int, 15>{1, 1, 2, 1, 2, 2, 3, 2, 3, 2, 3, 1, 4, 5, 5}));
}

TEST(GameConstantsTest, PreferenceKeysAreTheirOwnNames) {
    EXPECT_EQ(GameConstants::unlockedLevels, "unlockedLevels");
    EXPECT_EQ(GameConstants::unlockedLevels1, "unlockedLevels1");
    EXPECT_EQ(GameConstants::privacy, "privacy");
    EXPECT_EQ(GameConstants::rateUs, "rateUs");
    EXPECT_EQ(GameConstants::currency, "currency");
    EXPECT_EQ(GameConstants::playerName, "playerName");
    EXPECT_EQ(GameConstants::playerChecked, "playerChecked");
    EXPECT_EQ(GameConstants::startCheck, "startCheck");
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(GameConstants::carKey(n), "car" + std::to_string(n));
        EXPECT_EQ(GameConstants::bikerKey(n), "biker" + std::to_string(n));
    }
    // 11 is just past the last valid number and gives an empty key, not "car11".
    EXPECT_EQ(GameConstants::carKey(11), "");
    EXPECT_EQ(GameConstants::unlockKey(1), "unlockedLevels");
    EXPECT_EQ(GameConstants::unlockKey(2), "unlockedLevels1");
}

TEST(GameConstantsTest, StoreLinksComeFromSettings) {
    GameConstants::loadStoreLinks();
    // Every string ends with an empty one, so without this check the next expectation would pass
    // on a missing package name.
    EXPECT_FALSE(GameConstants::packageName.empty());
    EXPECT_TRUE(GameConstants::rateUsLink.ends_with(GameConstants::packageName));
    EXPECT_TRUE(GameConstants::rateUsLink.starts_with("https://"));
    EXPECT_TRUE(GameConstants::moreAppsLink.starts_with("https://"));
}

TEST(GameConstantsTest, DamagedSettingsNameTheFileAndField) {
    // The process id keeps test processes running at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("mudsnow-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before it is loaded.
    std::ofstream(dir / "settings.json") << R"({"store": {"packageName": 7}})";
    ::setenv("MUDSNOW_CONTENT_DIR", dir.c_str(), 1);
    try {
        GameConstants::loadStoreLinks();
        ADD_FAILURE() << "no error";
    } catch (const eng::DataError& e) {
        // The message names the file as data/settings.json, although it was read from the
        // temporary directory.
        EXPECT_NE(std::string(e.what()).find("data/settings.json: store.packageName: expected a text"),
                  std::string::npos)
            << e.what();
    }
    ::unsetenv("MUDSNOW_CONTENT_DIR");
    std::filesystem::remove_all(dir);
}

}  // namespace
