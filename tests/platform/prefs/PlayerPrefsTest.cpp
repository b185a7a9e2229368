/*
 * Checks that the static PlayerPrefs calls act on one current store, which is opened on first use,
 * replaced by useStore or open, and let go by close. That store is shared state, so each step
 * relies on those before it.
 */
#include "platform/prefs/PlayerPrefs.hpp"

#include "PrefsFixture.hpp"

using eng::PlayerPrefs;
using eng::PrefStore;

namespace {

using PlayerPrefsTest = PrefsFixture;

TEST_F(PlayerPrefsTest, FirstUseOpensPrefsDbInTheDataFolder) {
    EXPECT_EQ(PlayerPrefs::GetInt("currency", 0), 0);
    EXPECT_EQ(PlayerPrefs::store().file(), dir / "prefs.db");
    PlayerPrefs::SetInt("currency", 1500);
    PlayerPrefs::SetString("playerName", "Me");
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("unsaved", 1);
    PlayerPrefs::close();  // drops "unsaved"

    // Reading after close() opens the default file again, so these values come from disk.
    EXPECT_EQ(PlayerPrefs::GetInt("currency"), 1500);
    EXPECT_EQ(PlayerPrefs::GetString("playerName", "finish"), "Me");
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
}

TEST_F(PlayerPrefsTest, OperationsGoToTheStoreInUse) {
    PlayerPrefs::useStore(std::make_unique<PrefStore>(PrefStore::inMemory()));
    PlayerPrefs::SetInt("car2", 1);
    PlayerPrefs::SetInt("car5", 1);
    PlayerPrefs::DeleteKey("car2");
    EXPECT_FALSE(PlayerPrefs::HasKey("car2"));
    EXPECT_EQ(PlayerPrefs::GetInt("car5"), 1);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("car5"));
    EXPECT_FALSE(PlayerPrefs::store().isPersistent());
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db"));

    auto other = dir / "other" / "prefs.db";
    PlayerPrefs::open(other);
    PlayerPrefs::SetInt("rateUs", 1);
    EXPECT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::close();
    // Works only because close() ran first: a file still held by one store gives a second one
    // memory only.
    EXPECT_EQ(PrefStore(other).GetInt("rateUs"), 1);
}

}  // namespace
