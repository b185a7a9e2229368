/*
 * Works out the data and content folders from environment variables with fallbacks, and joins
 * relative paths onto a root folder. The folders are looked up again on each call, and nothing is
 * created on disk.
 */
#include "platform/core/Paths.hpp"

#include <cstdlib>

namespace eng {
namespace fs = std::filesystem;

namespace {
const char* env(const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset, so the next fallback is tried.
    return v && *v ? v : nullptr;
}
}  // namespace

fs::path Paths::dataDir() {
    if (const char* d = env("MUDSNOW_DATA_DIR")) return d;
    if (const char* x = env("XDG_DATA_HOME")) return fs::path(x) / "mudsnow";
    if (const char* h = env("HOME")) return fs::path(h) / ".local" / "share" / "mudsnow";
    return fs::current_path() / ".mudsnow";
}

fs::path Paths::contentDir() {
    if (const char* d = env("MUDSNOW_CONTENT_DIR")) return d;
    return MUDSNOW_CONTENT_ROOT;
}

fs::path Paths::content(std::string_view relative) { return contentDir() / fs::path(relative); }

std::optional<fs::path> Paths::inside(const fs::path& root, std::string_view relative) {
    fs::path rel(relative);
    if (relative.empty() || rel.is_absolute() || rel.has_root_name()) return std::nullopt;
    // Lexical check: no part of the path may climb above the root ("a/../../b" does).
    int depth = 0;
    // Normalising first folds inner steps: "a/../b" becomes "b" and passes, while "a/../../b"
    // becomes "../b", takes depth to -1 and is refused.
    for (const auto& part : rel.lexically_normal()) {
        if (part == "..") {
            if (--depth < 0) return std::nullopt;
        } else if (part != "." && !part.empty()) {
            ++depth;
        }
    }
    return (root / rel).lexically_normal();
}

}  // namespace eng
