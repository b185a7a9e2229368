/*
 * Keeps developer log lines in one bounded list and, separately, world lines for a developer view.
 * The three log calls go through `write`, which stores the line under a mutex and echoes it to
 * stderr if its level is high enough. World lines are kept only while collecting is on, and the
 * view fetches them with `takeLines`.
 */
#include "platform/core/Debug.hpp"

#include <utility>

#include <cstdio>
#include <mutex>

namespace eng {
namespace {

// Worker threads of the simulated services may log too, so the list is guarded.
std::mutex& logMutex() {
    // A static inside a function is made on first use, so logging also works while other globals
    // are being initialised.
    static std::mutex m;
    return m;
}
std::vector<LogLine>& store() {
    static std::vector<LogLine> lines;
    return lines;
}
// Lines at or above this level are echoed; none while echo is off.
bool& echo() {
    static bool on = false;
    return on;
}
LogLevel& echoFrom() {
    static LogLevel level = LogLevel::Info;
    return level;
}

void write(LogLevel level, std::string_view text) {
    std::lock_guard lock(logMutex());
    auto& lines = store();
    // At 20000 lines the oldest 10000 go at once, so the costly shift of the list happens once in
    // 10000 lines, not on each one.
    if (lines.size() >= Debug::kKeep) lines.erase(lines.begin(), lines.begin() + Debug::kKeep / 2);
    lines.push_back({level, std::string(text)});
    if (echo() && level >= echoFrom()) {
        const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        // A string_view need not end in a zero byte, so the length is passed along.
        std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
}

}  // namespace

void Debug::Log(std::string_view text) { write(LogLevel::Info, text); }
void Debug::LogWarning(std::string_view text) { write(LogLevel::Warning, text); }
void Debug::LogError(std::string_view text) { write(LogLevel::Error, text); }

const std::vector<LogLine>& Debug::lines() { return store(); }

// Takes no lock itself: `count` does, and this mutex can't be locked twice by one thread.
bool Debug::contains(std::string_view fragment) { return count(fragment) > 0; }

std::size_t Debug::count(std::string_view fragment) {
    std::lock_guard lock(logMutex());
    std::size_t n = 0;
    for (const auto& l : store())
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void Debug::clear() {
    std::lock_guard lock(logMutex());
    store().clear();
}

void Debug::setEcho(bool on, LogLevel from) {
    echo() = on;
    echoFrom() = from;
}

}  // namespace eng

namespace eng {

namespace {
bool collecting = false;
std::vector<DebugLine>& pendingLines() {
    static std::vector<DebugLine> lines;
    return lines;
}
}  // namespace

void Debug::DrawLine(Vector3 from, Vector3 to, Color color) {
    // Once 4096 lines are waiting, further ones are dropped until `takeLines` empties the list.
    if (!collecting || pendingLines().size() >= kKeepLines) return;
    pendingLines().push_back({from, to, color});
}

void Debug::collectLines(bool on) {
    collecting = on;
    if (!on) pendingLines().clear();
}

bool Debug::collectingLines() { return collecting; }

std::vector<DebugLine> Debug::takeLines() { return std::exchange(pendingLines(), {}); }

}  // namespace eng
