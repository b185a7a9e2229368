#pragma once
/// The static preference facade the game calls (`PlayerPrefs::GetInt(GameConstants::currency, 0)`),
/// forwarding to one current store.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/PrefStore.hpp"

namespace eng {

class PlayerPrefs {
public:
    /// The int under `key` in the current store, or `def`.
    static int GetInt(std::string_view key, int def = 0);
    /// The string under `key` in the current store, or `def`.
    static std::string GetString(std::string_view key, std::string def = "");
    /// Stores an int under `key` (in memory until `Save()`).
    static void SetInt(std::string_view key, int value);
    /// Adds `delta` to the int under `key` (absent: `def`), saturating at the int range; returns the new value.
    static int AddInt(std::string_view key, long long delta, int def = 0);
    /// Stores a string under `key` (in memory until `Save()`).
    static void SetString(std::string_view key, std::string_view value);
    /// True when `key` holds a value.
    static bool HasKey(std::string_view key);
    /// Removes `key`.
    static void DeleteKey(std::string_view key);
    /// Removes every key.
    static void DeleteAll();
    /// Makes every change so far durable; true once it is on disk.
    static bool Save();

    /// Makes the store at `file` the current one (dropping the previous one unsaved).
    static void open(const std::filesystem::path& file);
    /// Makes `store` the current one (dropping the previous one unsaved).
    static void useStore(std::unique_ptr<PrefStore> store);
    /// Drops the current store without saving; the next use opens the default file again.
    static void close();
    /// The current store, opening `Paths::dataDir()/prefs.db` when none is open.
    static PrefStore& store();
};

}  // namespace eng
