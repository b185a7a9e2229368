#include "platform/prefs/PlayerPrefs.hpp"

#include "platform/core/Paths.hpp"

namespace eng {
namespace {

// Only the main thread touches preferences, so the current store needs no lock.
std::unique_ptr<PrefStore>& current() {
    static std::unique_ptr<PrefStore> store;
    return store;
}

}  // namespace

// Opened lazily so that the data folder is resolved after the command line and tests have set it.
PrefStore& PlayerPrefs::store() {
    auto& s = current();
    if (!s) s = std::make_unique<PrefStore>(Paths::dataDir() / "prefs.db");
    return *s;
}

int PlayerPrefs::GetInt(std::string_view key, int def) { return store().GetInt(key, def); }
std::string PlayerPrefs::GetString(std::string_view key, std::string def) { return store().GetString(key, std::move(def)); }
void PlayerPrefs::SetInt(std::string_view key, int value) { store().SetInt(key, value); }
int PlayerPrefs::AddInt(std::string_view key, long long delta, int def) { return store().AddInt(key, delta, def); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { store().SetString(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { store().DeleteAll(); }
bool PlayerPrefs::Save() { return store().Save(); }

void PlayerPrefs::open(const std::filesystem::path& file) {
    // The old store goes first, so reopening the same file never has two connections on it.
    current().reset();
    current() = std::make_unique<PrefStore>(file);
}

void PlayerPrefs::useStore(std::unique_ptr<PrefStore> store) { current() = std::move(store); }

void PlayerPrefs::close() { current().reset(); }

}  // namespace eng
