#pragma once
/// The persistent key-value preference store: string keys to int or string values, read from memory,
/// written to an SQLite file by `Save()`.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class PrefStore {
public:
    /// Opens or creates the preference file (and its folder); falls back to memory when it cannot be used.
    explicit PrefStore(std::filesystem::path file);
    /// A store that never touches disk.
    static PrefStore inMemory();
    ~PrefStore();
    PrefStore(PrefStore&&) noexcept;
    PrefStore& operator=(PrefStore&&) noexcept;
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    /// The int stored under `key`, or `def` when it is absent or holds a string.
    int GetInt(std::string_view key, int def = 0) const;
    /// The string stored under `key`, or `def` when it is absent or holds an int.
    std::string GetString(std::string_view key, std::string def = "") const;
    /// Stores an int under `key` (in memory until the next `Save()`).
    void SetInt(std::string_view key, int value);
    /// Adds `delta` to the int under `key` (absent: `def`), saturating at the int range so no sum of stored
    /// values can overflow; returns the new value (in memory until the next `Save()`).
    int AddInt(std::string_view key, long long delta, int def = 0);
    /// Stores a string under `key` (in memory until the next `Save()`).
    void SetString(std::string_view key, std::string_view value);
    /// True when `key` holds a value of either type.
    bool HasKey(std::string_view key) const;
    /// Removes `key` (on disk at the next `Save()`).
    void DeleteKey(std::string_view key);
    /// Removes every key (on disk at the next `Save()`).
    void DeleteAll();
    /// Writes every change since the last save in one transaction; true once it is durable on disk.
    bool Save();

    /// True when values are kept in a file (false for `inMemory()` and for the fallback after an error).
    bool isPersistent() const;
    /// True when every change so far is durable on disk (false for a store kept in memory).
    bool isSaved() const;
    /// Why the store is kept in memory (empty when it is persistent or was made by `inMemory()`).
    const std::string& notPersistentReason() const;
    /// The file this store was opened with (empty for `inMemory()`).
    std::filesystem::path file() const;

private:
    PrefStore();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
