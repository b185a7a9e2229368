#pragma once
/// The command line's screen size and --ui-dump requests put to work on an engine, for any command that
/// runs a scene (race, play): the UI is laid out on the --size screen, and each dump is written when game
/// time reaches its --at. After the run, `finish` says which were never written and why.
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.hpp"
#include "platform/ui/UiDump.hpp"

namespace eng {
class Engine;
}

class UiDumpSchedule {
public:
    /// Sets the screen size and schedules every dump of the command line.
    UiDumpSchedule(eng::Engine& engine, const CommandLine& cl);
    /// False (with one line per problem in `message`) when a dump could not be written or the run ended
    /// before its time.
    bool finish(std::string& message) const;

private:
    std::vector<std::shared_ptr<eng::UiDump::Pending>> pending_;
};
