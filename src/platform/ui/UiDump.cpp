#include "platform/ui/UiDump.hpp"

#include <cmath>
#include <fstream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiLayout.hpp"

namespace eng {

namespace {

// Whole hundredths: the dump reads the same on every machine and diffs cleanly.
double tidy(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

}  // namespace

void UiDump::write(std::ostream& out, int w, int h) {
    double t = Engine::currentOrNull() ? Engine::current().clock().time : 0.0;
    for (const UiLayout::Widget& wd : UiLayout::get().widgets(w, h)) {
        nlohmann::json line = {
            {"path", wd.object->path()},
            {"widget", wd.kind()},
            {"x", tidy(wd.rect.x)},
            {"y", tidy(wd.rect.y)},
            {"width", tidy(wd.rect.width)},
            {"height", tidy(wd.rect.height)},
            {"interactable", wd.interactable()},
            {"time", std::round(t * 1000.0) / 1000.0},
        };
        if (wd.text) line["text"] = wd.text->text;
        // Invalid UTF-8 in a player's name must not stop the dump: replace it.
        out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    }
}

bool UiDump::writeFile(const std::string& path, int w, int h, std::string& error) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) {
        error = "cannot write the UI dump '" + path + "'";
        return false;
    }
    write(f, w, h);
    f.flush();
    if (!f) {
        error = "cannot write the UI dump '" + path + "'";
        return false;
    }
    return true;
}

std::shared_ptr<UiDump::Pending> UiDump::at(Engine& engine, std::string path, double seconds, int w, int h) {
    auto pending = std::make_shared<Pending>();
    pending->path = std::move(path);
    pending->at = seconds;
    // A frame-start hook sees the scene as the last frame left it, which is what was on screen.
    engine.addFrameStartHook([&engine, pending, w, h] {
        if (pending->done || engine.clock().time + 1e-9 < pending->at || !engine.hasActiveScene()) return;
        pending->done = true;
        writeFile(pending->path, w, h, pending->error);
    });
    return pending;
}

}  // namespace eng
