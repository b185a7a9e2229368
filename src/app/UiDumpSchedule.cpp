/*
 * Applies the command line's screen size and queues its dump requests on the engine, keeping the
 * shared records so that a check after the run can read what became of each.
 */
#include "app/UiDumpSchedule.hpp"

#include <cstdio>

#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"

UiDumpSchedule::UiDumpSchedule(eng::Engine& engine, const CommandLine& cl) {
    eng::Screen::width = cl.width;
    eng::Screen::height = cl.height;
    for (const CommandLine::UiDumpRequest& d : cl.uiDumps)
        pending_.push_back(eng::UiDump::at(engine, d.file, d.at, cl.width, cl.height));
}

bool UiDumpSchedule::finish(std::string& message) const {
    bool ok = true;
    // A recorded error outranks a missing done mark, so a dump adds at most one line.
    for (const auto& p : pending_) {
        if (!p->error.empty()) {
            message += p->error + "\n";
            ok = false;
        } else if (!p->done) {
            char line[64];
            std::snprintf(line, sizeof line, "%g s", p->at);
            message += "the UI dump '" + p->path + "' was not written: the run ended before " + line + "\n";
            ok = false;
        }
    }
    return ok;
}
