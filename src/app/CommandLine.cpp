#include "app/CommandLine.hpp"

#include <charconv>

namespace {

template <class T> bool number(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && p == text.data() + text.size();
}

bool positiveSeconds(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && out > 0 && out <= 24 * 3600;
    } catch (...) {
        return false;
    }
}

}  // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    std::size_t i = 0;
    if (i < args.size() && !args[i].starts_with("-")) {
        const std::string& c = args[i++];
        if (c == "demo") {
            cl.command = Command::Demo;
        } else if (c == "help") {
            cl.command = Command::Help;
        } else {
            error = "unknown command '" + c + "'";
            return std::nullopt;
        }
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            cl.command = Command::Help;
        } else if (a == "--version") {
            cl.command = Command::Version;
        } else if (a == "--headless") {
            cl.headless = true;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!number(v, cl.seed)) {
                error = "--seed takes a whole number, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!positiveSeconds(v, cl.seconds)) {
                error = "--seconds takes a positive number of seconds, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--ads") {
            if (!value(cl.ads)) return std::nullopt;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return cl;
}

std::string CommandLine::usage() {
    return "usage: mudsnow [COMMAND] [OPTIONS]\n"
           "\n"
           "commands:\n"
           "  (none)        the game from the splash screen (a window; headless runs the demo for now)\n"
           "  demo          a small demo scene stepped headless, printing what happens\n"
           "  help          this text\n"
           "\n"
           "options:\n"
           "  --headless    no window: fixed 1/60 s frames, as fast as the machine goes\n"
           "  --seed S      seed of the game's random source (default 1); the same seed gives the same run\n"
           "  --seconds N   how long a demo runs, in game seconds (default 5)\n"
           "  --ads K=V,... behaviour of the simulated ad services (fill rates, load and show times)\n"
           "  --version     the game's version\n"
           "  --help        this text\n";
}
