/*
 * Turns the text of a play script into a list of typed steps without touching the game. `load`
 * reads the whole file into memory and hands it to `parse`, which cuts each line into a verb and
 * its arguments, checks them and appends one step. The first line that breaks the grammar ends the
 * parse, so a caller gets either a complete script or nothing plus a message with the line number.
 * The small helpers above `parse` do the cutting and number checking that the verbs share.
 */
#include "app/PlayScript.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// '\r' counts as a blank so that a script saved with Windows line ends parses the same; text of
// blanks alone gives "".
std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

/// Splits off the first word.
std::string word(std::string& rest) {
    // Trimming first puts the word at position 0. "wait-scene MainMenu 5" returns "wait-scene" and
    // leaves "MainMenu 5"; with no blank left, the whole text is the word and `rest` becomes
    // empty.
    rest = trim(rest);
    std::size_t e = rest.find_first_of(" \t");
    std::string w = rest.substr(0, e);
    rest = e == std::string::npos ? "" : trim(rest.substr(e));
    return w;
}

// A checked number from 0 to `max`, used for pixels, hours and bike numbers as well as seconds.
// `out` may have been written even when the answer is false.
bool seconds(const std::string& text, double& out, double max) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        // The whole text must be the number: in "3.5s" only 3 of 4 characters are used, so it
        // fails. `isfinite` turns away "inf" and "nan", which `stod` accepts.
        return used == text.size() && std::isfinite(out) && out >= 0 && out <= max;
    } catch (...) {
        // `stod` throws on empty text, on text that is no number and on one too large for a
        // double; all of these are simply "not a number" here.
        return false;
    }
}

/// "TARGET = VALUE", the value unquoted when it stands in double quotes.
bool assignment(const std::string& rest, std::string& target, std::string& value) {
    // The first '=' with a blank on both sides splits the line, so a name may hold a bare '='. As
    // `rest` comes in trimmed, "KEY =" with nothing after it fails; an empty value is written as
    // "".
    std::size_t eq = rest.find(" = ");
    if (eq == std::string::npos) return false;
    target = trim(rest.substr(0, eq));
    value = trim(rest.substr(eq + 3));
    // Two characters at least, or a lone quote would count as both the opening and the closing
    // one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return !target.empty();
}

}  // namespace

std::optional<PlayScript> PlayScript::parse(const std::string& text, const std::string& file, std::string& error) {
    PlayScript script;
    script.file = file;
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    // Holds `line` by reference, so the message names the line being read at the time of the call.
    auto fail = [&](const std::string& what) {
        error = file + ":" + std::to_string(line) + ": " + what;
        return std::nullopt;
    };
    using K = PlayStep::Kind;
    while (std::getline(in, raw)) {
        // Counted before blank lines and remarks are skipped, so that the numbers match those in
        // an editor.
        ++line;
        std::string rest = trim(raw);
        if (rest.empty() || rest.front() == '#') continue;
        PlayStep st;
        st.line = line;
        std::string verb = word(rest);
        if (verb == "press") {
            // All the rest is the name, so button names may contain blanks without quotes.
            if (rest.empty()) return fail("press needs a button name or path, as in \"press Play\"");
            st.kind = K::Press;
            st.target = rest;
        } else if (verb == "tap") {
            st.kind = K::Tap;
            // The whole argument is kept for the message below, before `word` takes the x off it.
            st.target = rest;
            std::string x = word(rest);
            double px = 0, py = 0;
            if (!seconds(x, px, 100000) || !seconds(rest, py, 100000))
                return fail("tap needs a screen point in pixels, as in \"tap 640 360\", not \"" + st.target + "\"");
            // A tap has no fields of its own: "tap 640 360" stores x as the number 640 in
            // `seconds` and y as the text "360" in `value`.
            st.seconds = px;
            st.value = rest;
        } else if (verb == "close-advert") {
            st.kind = K::CloseAdvert;
            if (!rest.empty()) return fail("close-advert takes nothing after it");
        } else if (verb == "wait") {
            st.kind = K::Wait;
            if (!seconds(rest, st.seconds, 24 * 3600))
                return fail("wait needs a number of game seconds, as in \"wait 3.5\", not \"" + rest + "\"");
        } else if (verb == "wait-scene") {
            st.kind = K::WaitScene;
            st.target = word(rest);
            // The default stands unless a number follows the scene name.
            st.seconds = 10;
            if (st.target.empty()) return fail("wait-scene needs a scene name, as in \"wait-scene MainMenu\"");
            if (!rest.empty() && !seconds(rest, st.seconds, 24 * 3600))
                return fail("wait-scene takes a scene name and at most a number of seconds, not \"" + rest + "\"");
        } else if (verb == "race") {
            st.kind = K::Race;
            st.value = rest;
            if (!rest.empty() && rest != "won" && rest != "lost")
                return fail("race takes nothing, \"won\" or \"lost\", not \"" + rest + "\"");
        } else if (verb == "key") {
            st.kind = K::Key;
            st.target = rest;
            if (rest != "back") return fail("key knows only \"back\", not \"" + rest + "\"");
        } else if (verb == "clock") {
            st.kind = K::Clock;
            std::string h = rest;
            // The unit is optional: "+25h" and "+25" both become 25 hours, stored as 90000
            // seconds.
            if (!h.empty() && h.back() == 'h') h.pop_back();
            // The sign is required and the number after it cannot be negative, so a script can
            // only move the clock forward, by at most 3650 days.
            if (h.empty() || h.front() != '+' || !seconds(h.substr(1), st.seconds, 24 * 3650))
                return fail("clock needs a number of hours to move on, as in \"clock +25\", not \"" + rest + "\"");
            st.seconds *= 3600;
        } else if (verb == "expect") {
            std::string what = word(rest);
            if (what == "scene") {
                st.kind = K::ExpectScene;
                st.target = rest;
                if (rest.empty()) return fail("expect scene needs a scene name");
            } else if (what == "shown" || what == "hidden") {
                st.kind = what == "shown" ? K::ExpectShown : K::ExpectHidden;
                st.target = rest;
                if (rest.empty()) return fail("expect " + what + " needs an object name or path");
            } else if (what == "text" || what == "stored") {
                st.kind = what == "text" ? K::ExpectText : K::ExpectStored;
                if (!assignment(rest, st.target, st.value))
                {
                    std::string message = "expect " + what + " needs \"";
                    message += what == "text" ? "NAME-OR-PATH" : "KEY";
                    message += " = VALUE\", not \"" + rest + "\"";
                    return fail(message);
                }
            } else if (what == "bike") {
                st.kind = K::ExpectBike;
                st.value = rest;
                double n = 0;
                // `n` serves only this check; the step keeps the text in `value`.
                if (!seconds(rest, n, 10) || n < 1 || n != std::floor(n))
                    return fail("expect bike needs a bike number from 1 to 10, not \"" + rest + "\"");
            } else if (what == "advert") {
                st.kind = K::ExpectAdvert;
                if (!rest.empty()) return fail("expect advert takes nothing after it");
            } else if (what == "quit") {
                st.kind = K::ExpectQuit;
                if (!rest.empty()) return fail("expect quit takes nothing after it");
            } else {
                return fail("expect needs one of scene, shown, hidden, text, stored, bike, advert, quit; not \"" + what + "\"");
            }
        } else {
            return fail("unknown step \"" + verb +
                        "\"; expected one of press, tap, close-advert, wait, wait-scene, race, key, clock, expect");
        }
        // Reached only when the line passed its checks; a failed one has already returned.
        script.steps.push_back(st);
    }
    return script;
}

std::optional<PlayScript> PlayScript::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    // No line number here, as no line has been read yet.
    if (!in) {
        error = path + ": cannot read the script";
        return std::nullopt;
    }
    std::stringstream all;
    all << in.rdbuf();
    return parse(all.str(), path, error);
}
