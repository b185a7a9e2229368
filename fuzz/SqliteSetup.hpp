#pragma once
// The SQLite that the preference store's fuzz target runs on (see SqliteSetup.cpp).

namespace fuzz {

/// Gives SQLite a heap of its own, kept off the sanitizer's allocator but still checked by it, and a
/// default file layer without the locks and path lookups a single fuzzing process has no use for. Call
/// before SQLite's first use; false when SQLite was already in use.
bool setUpSqlite();
/// Bytes SQLite holds right now (on the heap `setUpSqlite` gave it, else by SQLite's own count).
long long sqliteMemoryInUse();

}  // namespace fuzz
