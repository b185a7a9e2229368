// The game as a player runs it, fed bad data files, a bad command line and a data folder it cannot save in:
// every case ends in a clear message and the documented exit status, never a crash or a silent loss.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "platform/prefs/PrefStore.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct GameRun {
    int status = -1;
    std::string out, err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class BadInputTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "mudsnow-badinput-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        fs::create_directories(dir / "save");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Runs the game with `args`, its data from `content` (default: the shipped data) and saves in `save`.
    GameRun game(const std::string& args, const fs::path& content = MUDSNOW_CONTENT_ROOT, fs::path save = {}) const {
        if (save.empty()) save = dir / "save";
        std::string cmd = "MUDSNOW_DATA_DIR='" + save.string() + "' MUDSNOW_CONTENT_DIR='" + content.string() + "' '" +
                          MUDSNOW_EXE + "' " + args + " >'" + (dir / "out").string() + "' 2>'" + (dir / "err").string() + "'";
        GameRun r;
        int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        r.out = slurp(dir / "out");
        r.err = slurp(dir / "err");
        return r;
    }
};

// The first number (or, in a file of texts, the first text) that sits in an object, in file order, and the
// field that holds it.
json* firstNumberField(json& j, std::string& field, bool text = false) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (text ? it->is_string() : it->is_number()) {
                field = it.key();
                return &*it;
            }
            if (json* found = firstNumberField(*it, field, text)) return found;
        }
    } else if (j.is_array()) {
        for (auto& e : j)
            if (json* found = firstNumberField(e, field, text)) return found;
    }
    return text ? nullptr : firstNumberField(j, field, true);
}

json* firstArray(json& j) {
    if (j.is_array()) return &j;
    if (j.is_object())
        for (auto& e : j)
            if (json* found = firstArray(e)) return found;
    return nullptr;
}

// A table of data files × kinds of bad value. Each file is one that a race reads; its first numeric field
// (or its first list) is made bad.
TEST_F(BadInputTest, EveryDataFileGivesTheMessageAndStatusOneForEveryKindOfBadValue) {
    const std::array<const char*, 11> files = {"bikes.json",      "cars.json",     "levels.json",  "opponents.json",
                                              "race.json",       "sdk.json",      "autopilot.json",
                                              "tracks/track_00.json", "settings.json",
                                              "resources/Drovak Assets/Drovak_Settings.json", "ui.json"};
    struct Kind {
        const char* name;
        // Returns the file's new text and the field the message must name ("" when the text has none).
        std::function<std::string(json, std::string&)> make;
        const char* expected;
    };
    const Kind kinds[] = {
        {"nested 100,000 deep", [](json, std::string& f) { f = ""; return std::string(100000, '[') + std::string(100000, ']'); },
         "nested at most 64 levels deep"},
        {"beyond double range", [](json j, std::string& f) { *firstNumberField(j, f) = 0; return std::regex_replace(j.dump(), std::regex("\"" + f + "\":0"), "\"" + f + "\":1e400", std::regex_constants::format_first_only); },
         "expected a number within"},
        {"not UTF-8", [](json j, std::string& f) { json* n = firstNumberField(j, f); *n = "\x01"; std::string t = j.dump(); t.replace(t.find("\\u0001"), 6, "\xff\xfe"); return t; }, "not valid JSON at"},
        {"wrong type", [](json j, std::string& f) {
             json* n = firstNumberField(j, f);
             *n = n->is_string() ? json(5) : json("x");
             return j.dump();
         }, "expected"},
        {"out of range", [](json j, std::string& f) {
             json* n = firstNumberField(j, f);
             *n = n->is_string() ? json(std::string(5000, 'x')) : json(1e39);
             return j.dump();
         }, "expected"},
        {"missing", [](json j, std::string& f) {
             json* n = firstNumberField(j, f);
             // Remove the field from the object that holds it: find that object again by walking.
             std::function<bool(json&)> drop = [&](json& o) {
                 if (o.is_object()) {
                     for (auto it = o.begin(); it != o.end(); ++it) {
                         if (&*it == n) { o.erase(it); return true; }
                         if (drop(*it)) return true;
                     }
                 } else if (o.is_array()) {
                     for (auto& e : o)
                         if (drop(e)) return true;
                 }
                 return false;
             };
             drop(j);
             return j.dump();
         }, "missing"},
        {"too long", [](json j, std::string& f) {
             f = "";
             json* a = firstArray(j);
             if (!a || a->empty()) return std::string();
             json first = a->front();
             while (a->size() <= 1000) a->push_back(first);
             return j.dump();
         }, "expected a list of"},
    };
    for (const char* file : files) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(file) + ", " + kind.name);
            fs::path content = dir / "data";
            fs::remove_all(content);
            fs::copy(MUDSNOW_CONTENT_ROOT, content, fs::copy_options::recursive);
            std::string field;
            std::string text = kind.make(json::parse(slurp(content / file)), field);
            if (text.empty()) continue;  // a file without a list has nothing to make too long
            // The car controller's settings are all optional: a missing one takes its default.
            if (std::string(kind.name) == "missing" && std::string(file).starts_with("resources/")) continue;
            std::ofstream(content / file, std::ios::binary | std::ios::trunc) << text;
            GameRun r = game("race --mode 1 --level 1 --headless --autopilot", content);
            EXPECT_EQ(r.status, 1) << r.err;
            // Resources are named without their ending, as the game asks for them.
            std::string shown = std::string(file).starts_with("resources/") ? fs::path(file).replace_extension().string() : file;
            EXPECT_NE(r.err.find("mudsnow: bad data: data/" + shown), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(kind.expected), std::string::npos) << r.err;
            if (!field.empty()) {
                EXPECT_NE(r.err.find(field), std::string::npos) << r.err;
            }
        }
    }
}

TEST_F(BadInputTest, AMistakeInTheAdsOptionIsAUsageError) {
    GameRun r = game("race --mode 1 --level 1 --headless --ads nonsense=1");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("nonsense"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("mudsnow [COMMAND]"), std::string::npos) << "the usage follows the message";
}

// A race's JSON says whether what it won was saved: not when the folder cannot hold a file, nor when
// another copy of the game holds the folder (that copy's progress is left alone).
TEST_F(BadInputTest, TheJsonSaysWhetherTheProgressWasSaved) {
    GameRun saved = game("race --mode 1 --level 1 --headless --autopilot --json");
    ASSERT_EQ(saved.status, 0) << saved.err;
    json j = json::parse(saved.out);
    EXPECT_EQ(j["result"], "won");
    EXPECT_EQ(j["progressSaved"], true);

    std::ofstream(dir / "a-file") << "x";
    GameRun unusable = game("race --mode 1 --level 1 --headless --autopilot --json", MUDSNOW_CONTENT_ROOT, dir / "a-file" / "sub");
    ASSERT_EQ(unusable.status, 0) << unusable.err;
    j = json::parse(unusable.out);
    EXPECT_EQ(j["levelUnlocked"], true);
    EXPECT_EQ(j["progressSaved"], false);
    EXPECT_NE(j.value("progressNote", "").find("cannot create its folder"), std::string::npos) << j.dump();

    eng::PrefStore firstCopy(dir / "save" / "prefs.db");
    firstCopy.SetInt("currency", 5);
    ASSERT_TRUE(firstCopy.Save());
    GameRun second = game("race --mode 1 --level 1 --headless --autopilot --json");
    ASSERT_EQ(second.status, 0) << second.err;
    j = json::parse(second.out);
    EXPECT_EQ(j["progressSaved"], false);
    EXPECT_NE(j.value("progressNote", "").find("another copy of the game"), std::string::npos) << j.dump();
    firstCopy.SetInt("rateUs", 1);
    EXPECT_TRUE(firstCopy.Save());
    EXPECT_EQ(firstCopy.GetInt("currency"), 5);
}

}  // namespace

// Models are for the window only: a headless race runs the same with the models folder gone.
TEST_F(BadInputTest, AHeadlessRaceNeedsNoModelFile) {
    fs::path content = dir / "data";
    fs::copy(MUDSNOW_CONTENT_ROOT, content, fs::copy_options::recursive);
    fs::remove_all(content / "models");
    fs::create_directories(dir / "save-bare");
    GameRun bare = game("race --mode 1 --level 2 --headless --autopilot --json", content, dir / "save-bare");
    ASSERT_EQ(bare.status, 0) << bare.err;
    GameRun full = game("race --mode 1 --level 2 --headless --autopilot --json");
    ASSERT_EQ(full.status, 0) << full.err;
    json a = json::parse(bare.out), b = json::parse(full.out);
    a.erase("wallSeconds");
    b.erase("wallSeconds");
    EXPECT_EQ(a, b) << "the models change nothing in a headless race";
    EXPECT_EQ(bare.err.find(".glb"), std::string::npos) << bare.err;
}

// A replay or a chart that cannot be written is said plainly and makes the status 4, after the race's result
// has been printed; a replay file that is not one (damaged, cut short, from elsewhere) is refused with its
// reason and status 5, whatever its bytes.
TEST_F(BadInputTest, UnwritableOutputsAndUnplayableReplaysAreClearErrors) {
    std::ofstream(dir / "file") << "x";  // a file where a folder should be
    const std::string nowhere = (dir / "file").string();
    GameRun r = game("race --mode 1 --level 1 --headless --autopilot --record '" + nowhere + "/r.replay' --chart '" +
                     nowhere + "/c.svg'");
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.out.find("result: won"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("cannot write " + nowhere + "/r.replay"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot write the chart to " + nowhere + "/c.svg"), std::string::npos) << r.err;
    GameRun j = game("race --mode 1 --level 1 --headless --autopilot --json --record '" + nowhere + "/r.replay'");
    EXPECT_EQ(j.status, 4);
    json result = json::parse(j.out);
    EXPECT_EQ(result["result"], "won");
    EXPECT_TRUE(result["replay"].contains("error")) << j.out;

    GameRun good = game("race --mode 1 --level 1 --headless --autopilot --record '" + (dir / "good.replay").string() + "'");
    ASSERT_EQ(good.status, 0) << good.err;
    const std::string bytes = slurp(dir / "good.replay");
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"cut short", bytes.substr(0, bytes.size() / 2), "truncated"},
        {"a byte changed", [&] { std::string b = bytes; b[b.size() / 2] ^= 0x5a; return b; }(), "damaged"},
        {"not a replay", "<svg></svg>", "not a mudsnow replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / "bad.replay", std::ios::binary | std::ios::trunc) << c.bytes;
        GameRun p = game("replay '" + (dir / "bad.replay").string() + "' --headless");
        EXPECT_EQ(p.status, 5) << p.err;
        EXPECT_NE(p.err.find(c.reason), std::string::npos) << p.err;
    }
}
