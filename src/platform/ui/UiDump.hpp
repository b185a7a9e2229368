#pragma once
/// The screen UI written out as text, so a layout can be checked without a window: one JSON object per
/// shown widget, in draw order: its object path, its kind, its screen rect (pixels of the given screen,
/// origin top-left), its text if it has one, and whether a press would work it now.
#include <iosfwd>
#include <memory>
#include <string>

namespace eng {

class Engine;

class UiDump {
public:
    /// A dump asked for at a game time: `done` once written, `error` when the file could not be.
    struct Pending {
        std::string path;
        double at = 0;
        bool done = false;
        std::string error;
    };

    static void write(std::ostream& out, int screenWidth, int screenHeight);
    /// Writes the file; false with a message naming the file when it cannot be written.
    static bool writeFile(const std::string& path, int screenWidth, int screenHeight, std::string& error);
    /// Writes the file at the first frame that starts at or after `seconds` of game time.
    static std::shared_ptr<Pending> at(Engine& engine, std::string path, double seconds, int screenWidth,
                                       int screenHeight);
};

}  // namespace eng
