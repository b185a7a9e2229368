#pragma once
/// Developer log lines. Every line is kept in a bounded in-memory list that tests read, and echoed to
/// stderr when echo is on (the command line turns it on; tests leave it off).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {

enum class LogLevel { Info, Warning, Error };

/// A line in the world the developer view draws for one frame.
struct DebugLine {
    Vector3 from, to;
    Color color;
};

struct LogLine {
    LogLevel level;
    std::string text;
};

class Debug {
public:
    /// A plain developer line.
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);

    /// The lines kept so far, oldest first (at most `kKeep`, older ones dropped).
    static const std::vector<LogLine>& lines();
    /// True when some kept line contains `fragment`.
    static bool contains(std::string_view fragment);
    /// How many kept lines contain `fragment`.
    static std::size_t count(std::string_view fragment);
    static void clear();
    /// Echo to stderr on or off; with `from`, only lines of that level and above are echoed (every line is
    /// kept either way).
    static void setEcho(bool echo, LogLevel from = LogLevel::Info);

    static constexpr std::size_t kKeep = 20000;

    /// A world line for the developer view to draw this frame. Nothing is kept unless a developer view is
    /// collecting (headless runs never do).
    static void DrawLine(Vector3 from, Vector3 to, Color color);
    /// The developer view collects lines from here on (or stops and drops them).
    static void collectLines(bool on);
    static bool collectingLines();
    /// The lines of the frame so far, handed over and cleared.
    static std::vector<DebugLine> takeLines();
    static constexpr std::size_t kKeepLines = 4096;
};

}  // namespace eng
