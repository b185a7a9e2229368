#pragma once
/// The analytics service's file: one JSON object per line, appended with a single write() each, so every
/// line the service has accepted is in the file (not in a buffer of ours) and a crash cannot tear it in
/// practice; the reader still skips an unfinished last line and any damaged one.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {

class AnalyticsLog {
public:
    AnalyticsLog() = default;
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    /// Opens `file` for appending, making its folder; ends a line an earlier crash left unfinished.
    /// On failure returns false and says why in `error`.
    bool open(const std::filesystem::path& file, std::string& error);
    /// Appends `line` and a line break in one write; false (and why) when the file refused it.
    bool append(std::string_view line, std::string& error);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    struct Contents {
        std::vector<nlohmann::json> events;  ///< every complete line that parsed, in order
        std::size_t damaged = 0;             ///< complete lines that did not parse
        bool unfinishedTail = false;         ///< the file ended inside a line (skipped)
    };
    /// Reads a log back; a missing file reads as empty.
    static Contents read(const std::filesystem::path& file);

private:
    int fd_ = -1;
};

}  // namespace eng
