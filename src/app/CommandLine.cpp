/*
 * Turns the program's arguments into a filled CommandLine, or into one usage error, in a single
 * pass from left to right. A first argument without a leading dash picks the command; what follows
 * has to be options, whose values are converted and range-checked on the spot by the small helpers
 * at the top. The first bad argument ends the pass with an empty result and a message in `error`.
 * A screenshot is gathered over several arguments, so its file name and times are held back until
 * the next --screenshot or the end. Rules that tie options to commands come last, when the final
 * command is known.
 */
#include "app/CommandLine.hpp"

#include <charconv>
#include <cstdio>
#include <filesystem>

namespace {

// The whole text has to be used up: "12" passes, while "12x", " 12", "+12" and an empty text fail.
// For an unsigned target such as the seed, "-1" fails too. `out` may already hold the leading
// digits when this returns false ("12x" leaves 12), so callers must not use it then.
template <class T> bool number(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && p == text.data() + text.size();
}

/// A whole number from `lo` to `hi`, or a usage error naming the option and the range.
bool choice(const std::string& option, const std::string& text, int lo, int hi, int& out, std::string& error) {
    // The conversion comes first, so the range is tested only on a number that was really read. An
    // out-of-range number has already been written to `out` by then; that does not matter as long
    // as the caller gives up on the result, as parse does.
    if (number(text, out) && out >= lo && out <= hi) return true;
    error = option + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not '" +
            text + "'";
    return false;
}

/// A number from 0 to 1 (a share), written as a decimal.
bool share(const std::string& text, double& out) {
    // stod throws on text that is no number and on values beyond a double's range, and both land
    // in the catch. `used` catches leftovers: "0.5x" reads 0.5 but uses 3 of 4 characters and is
    // refused. Both ends count, so 0 and 1 are accepted.
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && out >= 0 && out <= 1;
    } catch (...) {
        return false;
    }
}

// Like share, but for a time: zero is refused and the top is one day, 86400 seconds. Refusing zero
// leaves 0 free as the value of a time that was not given, as in quitAfter.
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

// `args` starts with the first real argument, without the program's name. Everything is written
// into the local `cl`, so a usage error at any point throws the half-filled options away and the
// caller sees just `error`.
std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& args, std::string& error) {
    CommandLine cl;
    // One index serves both the command part and the option loop, so the loop starts right after
    // whatever the command used up: at 0 with no command, at 1 after `race`, at 2 after `replay
    // FILE`.
    std::size_t i = 0;
    std::string shotFile;      // the last --screenshot, for the --at that follow it
    std::vector<double> shotTimes;
    bool atShot = false;       // whether an --at belongs to a --screenshot (or to a --ui-dump)
    // Turns the held file name and times into entries of cl.screenshots and clears both for the
    // next file. It does nothing while no file is held, so it can be called before the first
    // --screenshot and again at the end.
    auto closeShot = [&] {
        if (shotFile.empty()) return;
        // --at refuses zero, so a shot at time 0 comes about just by leaving --at out.
        if (shotTimes.empty()) shotTimes.push_back(0);
        // Several times for one file: each picture gets its time in its name ("race-8s.png").
        std::filesystem::path f(shotFile);
        for (double t : shotTimes) {
            std::string name = shotFile;
            // A single time keeps the name as the user wrote it. With two, "out/race.png" at 8 and
            // 2.5 becomes "out/race-8s.png" and "out/race-2.5s.png"; the tag goes before the
            // extension so that the file type stays readable from the name.
            if (shotTimes.size() > 1) {
                char tag[32];
                std::snprintf(tag, sizeof tag, "-%gs", t);
                name = (f.parent_path() / (f.stem().string() + tag + f.extension().string())).string();
            }
            cl.screenshots.push_back({name, t});
        }
        shotFile.clear();
        shotTimes.clear();
    };
    // A command is accepted in the first place only. In `--json race` the word `race` reaches the
    // option loop and is reported as an unknown option. With no arguments at all the command stays
    // Game.
    if (i < args.size() && !args[i].starts_with("-")) {
        const std::string& c = args[i++];
        if (c == "demo") {
            cl.command = Command::Demo;
        } else if (c == "race") {
            cl.command = Command::Race;
        } else if (c == "play") {
            cl.command = Command::Play;
        } else if (c == "replay") {
            cl.command = Command::Replay;
            // The file has to follow at once, before any option. A name with a leading dash is
            // taken for an option and refused; "./-name" gets round that.
            if (i >= args.size() || args[i].starts_with("-")) {
                error = "replay needs the replay file to play";
                return std::nullopt;
            }
            cl.replayFile = args[i++];
        } else if (c == "help") {
            cl.command = Command::Help;
        } else {
            error = "unknown command '" + c + "'";
            return std::nullopt;
        }
    }
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` onto the value, so the loop's own ++i then goes on to the next option. The
        // value is taken as it stands, even with a leading dash: `--clock -5` thus gets the
        // clock's own message about its range. `a` refers to the string and not to `i`, so
        // messages still name the option after the move.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // This replaces the command given earlier, so `race --help` becomes Help and is not asked
        // for a mode and level. Reading goes on, and a later bad option still ends in an error.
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
        } else if (a == "--mode" || a == "--level" || a == "--bike" || a == "--rider") {
            if (!value(v)) return std::nullopt;
            // One branch serves four options: `out` picks the field and the next line the upper
            // limit, 2 for the mode, 16 for the level, 10 for bike and rider. The lower limit is
            // 1, which keeps 0 free to mean "not given" for mode and level. `--level 17` yields
            // "--level takes a whole number from 1 to 16, not '17'".
            int& out = a == "--mode" ? cl.mode : a == "--level" ? cl.level : a == "--bike" ? cl.bike : cl.rider;
            if (!choice(a, v, 1, a == "--mode" ? 2 : a == "--level" ? 16 : 10, out, error)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(cl.script)) return std::nullopt;
        } else if (a == "--clock") {
            if (!value(v)) return std::nullopt;
            double t = 0;
            // Leftover characters and times out of range are thrown into the same catch that takes
            // stod's own exceptions, so one message covers them all.
            try {
                std::size_t used = 0;
                t = std::stod(v, &used);
                if (used != v.size() || t < 0 || t > 1e11) throw 0;
            } catch (...) {
                error = "--clock takes the time as seconds since 1970-01-01 UTC, not '" + v + "'";
                return std::nullopt;
            }
            cl.clock = t;
        } else if (a == "--record" || a == "--chart") {
            if (!value(a == "--record" ? cl.record : cl.chart)) return std::nullopt;
        } else if (a == "--camera") {
            if (!value(cl.camera)) return std::nullopt;
            if (cl.camera != "follow" && cl.camera != "orbit") {
                // The echoed text is cut to 40 characters to keep the message short.
                error = "--camera takes follow or orbit, not \"" + cl.camera.substr(0, 40) + "\"";
                return std::nullopt;
            }
        } else if (a == "--skill") {
            if (!value(v)) return std::nullopt;
            double s = 0;
            if (!share(v, s)) {
                error = "--skill takes a number from 0 to 1, not '" + v + "'";
                return std::nullopt;
            }
            // The field is optional because 0 is a real skill and could not double as "not given".
            cl.skill = static_cast<float>(s);
        } else if (a == "--autopilot") {
            cl.autopilot = true;
        } else if (a == "--json") {
            cl.json = true;
        } else if (a == "--log") {
            cl.log = true;
        } else if (a == "--fullscreen") {
            cl.fullscreen = true;
        } else if (a == "--fixed-step") {
            cl.fixedStep = true;
        } else if (a == "--screenshot") {
            // The previous file has to be stored before the new name is read: value writes
            // straight into shotFile and would overwrite it, and the old times would go to the new
            // file.
            closeShot();
            if (!value(shotFile)) return std::nullopt;
            // An empty name has to be refused here, since closeShot reads an empty shotFile as "no
            // screenshot held" and would drop the request silently.
            if (shotFile.empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            atShot = true;
        } else if (a == "--at" && atShot) {
            // This branch must stay ahead of the plain --at further down, which would otherwise
            // take the times meant for a screenshot. Times add up here, one picture for each.
            if (!value(v)) return std::nullopt;
            double t = 0;
            if (!positiveSeconds(v, t)) {
                error = "--at takes a positive number of game seconds, not '" + v + "'";
                return std::nullopt;
            }
            shotTimes.push_back(t);
        } else if (a == "--quit-after") {
            if (!value(v)) return std::nullopt;
            if (!positiveSeconds(v, cl.quitAfter)) {
                error = "--quit-after takes a positive number of game seconds, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--profile-frames") {
            if (!value(v)) return std::nullopt;
            // number has to succeed before the limits mean anything; otherwise they would test the
            // value left from before.
            if (!number(v, cl.profileFrames) || cl.profileFrames < 1 || cl.profileFrames > 1000000) {
                error = "--profile-frames takes a whole number of frames from 1 to 1000000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--render-scale") {
            if (!value(v)) return std::nullopt;
            // The lower limit of 25 also keeps a given scale apart from 0, which stands for the
            // stored one.
            if (!number(v, cl.renderScale) || cl.renderScale < 25 || cl.renderScale > 100) {
                error = "--render-scale takes a whole percent from 25 to 100, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--size") {
            cl.sizeGiven = true;
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            // The text is split at the first 'x': "1280x720" gives 1280 and 720. In "1280x720x2"
            // the second part is "720x2", which number refuses. Both sides are limited, to 320 and
            // 200 below and 16384 above.
            if (x == std::string::npos || !number(v.substr(0, x), cl.width) || !number(v.substr(x + 1), cl.height) ||
                cl.width < 320 || cl.height < 200 || cl.width > 16384 || cl.height > 16384) {
                error = "--size takes WIDTHxHEIGHT in pixels, at least 320x200 (like 1280x720), not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--ui-dump") {
            CommandLine::UiDumpRequest d;
            if (!value(d.file)) return std::nullopt;
            if (d.file.empty()) {
                error = "--ui-dump needs a file name";
                return std::nullopt;
            }
            // The request is stored at once with time 0, and a later --at fills in the time of the
            // last one. Clearing atShot sends it there: in `--screenshot a.png --ui-dump b.json
            // --at 3` the dump gets 3 and the screenshot stays at 0.
            cl.uiDumps.push_back(d);
            atShot = false;
        } else if (a == "--at") {
            if (!value(v)) return std::nullopt;
            if (cl.uiDumps.empty()) {
                error = "--at S comes after --ui-dump FILE or --screenshot FILE";
                return std::nullopt;
            }
            // A dump has one time, so a second --at replaces the first instead of adding to it.
            if (!positiveSeconds(v, cl.uiDumps.back().at)) {
                error = "--at takes a positive number of game seconds, not '" + v + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // The last screenshot has no later --screenshot to store it, so it is stored here.
    closeShot();
    // These checks wait until all options are read, so the order of options on the line does not
    // matter. Options without a check here, such as --skill with demo, are simply stored.
    if (cl.command == Command::Race && (cl.mode == 0 || cl.level == 0)) {
        error = "race needs --mode M and --level L";
        return std::nullopt;
    }
    if (cl.command == Command::Play && cl.script.empty()) {
        error = "play needs --script FILE";
        return std::nullopt;
    }
    if (!cl.record.empty() && cl.command != Command::Race) {
        error = "--record goes with race";
        return std::nullopt;
    }
    if (!cl.camera.empty() && cl.command != Command::Race && cl.command != Command::Replay) {
        error = "--camera goes with race or replay";
        return std::nullopt;
    }
    if (!cl.chart.empty() && cl.command != Command::Race && cl.command != Command::Replay) {
        error = "--chart goes with race or replay";
        return std::nullopt;
    }
    return cl;
}

std::string CommandLine::usage() {
    // Limits and defaults in this text are typed by hand. A limit changed in parse, or a default
    // changed in the struct, has to be changed here as well.
    return "usage: mudsnow [COMMAND] [OPTIONS]\n"
           "\n"
           "commands:\n"
           "  (none)        the game in a window, from the first scene (with --headless: the demo)\n"
           "  demo          a small demo scene stepped headless, printing what happens\n"
           "  race          one race straight into the race scene (in a window unless --headless):\n"
           "                  race --mode M --level L [--bike B] [--rider R] [--autopilot [--skill S]]\n"
           "                       [--json]\n"
           "  play          the game from the splash screen, driven by a script of steps:\n"
           "                  play [--headless] --script FILE [--seed S] [--clock T]\n"
           "  replay FILE   a recorded race played back exactly: replay FILE [--headless] [--json] [--chart F]\n"
           "  help          this text\n"
           "\n"
           "options:\n"
           "  --headless    no window: fixed 1/60 s frames, as fast as the machine goes\n"
           "  --seed S      seed of the game's random source (default 1); the same seed gives the same run\n"
           "  --seconds N   how long a demo runs, in game seconds (default 5)\n"
           "  --mode M      race: track mode, 1 (muddy) or 2 (snow)\n"
           "  --level L     race: level 1 to 16\n"
           "  --bike B      race: bike 1 to 10 (default 1)\n"
           "  --rider R     race: rider 1 to 10 (default 1)\n"
           "  --autopilot   race: the autopilot rides the player's bike\n"
           "  --skill S     race: the autopilot's skill, 0 (cautious) to 1 (on the limit); default from\n"
           "                data/autopilot.json\n"
           "  --json        race: print the result as one JSON object\n"
           "  --record FILE race: write the race to FILE as a replay\n"
           "  --chart FILE  race, replay: draw the race as an SVG picture (track, lines by speed, places)\n"
           "  --camera C    race, replay: watch from a spectator camera, follow (trails the bike) or orbit\n"
           "  --log         race: echo the game's developer log to stderr (otherwise only warnings and errors)\n"
           "  --script FILE play: the script to play (its steps are described in the README)\n"
           "  --clock T     play: the daily-reward calendar's time at launch, seconds since 1970-01-01 UTC\n"
           "  --size WxH    the screen size in pixels the UI is laid out on (default 1280x720)\n"
           "  --ui-dump FILE [--at S]\n"
           "                race, play: write every shown widget (path, kind, screen rect, text, interactable) as\n"
           "                JSON lines at game time S\n"
           "  --ads K=V,... behaviour of the simulated ad services (fill rates, load and show times)\n"
           "\n"
           "window options:\n"
           "  --size WxH          also the window's size (default: the last size used, else 1280x720)\n"
           "  --fullscreen        start fullscreen (F11 switches)\n"
           "  --fixed-step        1/60 s frames as headless runs have them (the same race as headless)\n"
           "  --render-scale P    draw the 3D scene at P percent of the window's size and scale it up (the UI\n"
           "                      stays sharp; default: the last choice, else data/render.json's); kept\n"
           "  --screenshot FILE   save a PNG of the frame at game time S of each --at S that follows\n"
           "  --at S              (several: each file gets its time in its name, FILE-Ss.png)\n"
           "  --quit-after S      end the run after S game seconds\n"
           "  --profile-frames N  draw N frames as fast as possible (fixed step, no vsync) and print the\n"
           "                      average fps and the CPU split per frame (with --json: one JSON object)\n"
           "  --version     the game's version\n"
           "  --help        this text\n";
}
