// libFuzzer targets for every loader and parser of the game, one executable per target (its name is
// compiled in as MUDSNOW_FUZZ_TARGET; `scripts/fuzz` builds and runs them all). The same code, built
// without libFuzzer, replays every input a fuzzer once found (tests/fixtures/fuzz/TARGET/) in the tests. Each input reaches the
// loader as the game would read it: written over the shipped file in a private copy of the data folder,
// then loaded by the game's own function. The only way out allowed is the loader's own error (DataError,
// ModelError, a refusal with a message); anything else (a crash, another exception, a sanitizer report,
// a hang) is a find.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.hpp"
#include "app/PlayScript.hpp"
#include "ads/AdSettings.hpp"
#include "ads/Links.hpp"
#include "bike/BikeTuning.hpp"
#include "opponents/CarTuning.hpp"
#include "opponents/Drovak_Settings.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/Debug.hpp"
#include "platform/kits/DailyRewards.hpp"
#include "platform/prefs/PrefStore.hpp"
#include "platform/render/ModelError.hpp"
#include "platform/render/ModelFile.hpp"
#include "platform/render/RenderLook.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "platform/web/ImageDecoder.hpp"
#include "race/AutopilotTuning.hpp"
#include "race/LevelTable.hpp"
#include "replay/ReplayFile.hpp"
#include "scenes/BikeLayout.hpp"
#include "scenes/CombatSettings.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/MenuData.hpp"
#include "scenes/PropsSettings.hpp"
#include "scenes/TrackCombat.hpp"
#include "scenes/TrackData.hpp"
#include "scenes/TrackOpponents.hpp"
#include "scenes/UiLook.hpp"
#include "state/GameConstants.hpp"
#include "FuzzTargets.hpp"
#include "SqliteSetup.hpp"

namespace fs = std::filesystem;
using eng::DataError;
using eng::DataFile;
using eng::DataNode;

namespace {

fs::path scratch, content;
bool initialized = false;

// Plain system calls: a file stream costs several more per input (and its buffer a copy). The private
// folder is ours: nothing an input does can make these fail.
void writeAll(int fd, std::string_view bytes) {
    if (fd < 0) std::abort();
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
}

void writeFile(const fs::path& p, std::string_view bytes) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    writeAll(fd, bytes);
    ::close(fd);
}

// Writes over the file's bytes in place, then cuts it to length: truncating first would give back every
// page of a memory-backed file only to take new ones for the same bytes. `written` receives what the
// file is once written.
void overwriteFile(const fs::path& p, std::string_view bytes, struct stat& written) {
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    writeAll(fd, bytes);
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fstat(fd, &written) != 0) std::abort();
    ::close(fd);
}

// The preference store's folder for the whole run (making and removing a folder per input cost a tenth of
// each), held open so that emptying it is a read of its entries and a removal each.
struct PrefsFolder {
    fs::path file;
    DIR* dir = nullptr;
};

PrefsFolder prefs;

PrefsFolder& prefsFolder() {
    if (!prefs.dir) {
        const fs::path dir = scratch / "save";
        prefs.file = dir / "prefs.db";
        prefs.dir = ::opendir(dir.c_str());
        if (!prefs.dir) std::abort();
    }
    return prefs;
}

// Removes what the last input left: everything but the file the input is written over and the lock file
// (the store opens it anyway). Nothing here is a folder: the input is a file.
void emptyPrefsFolder(PrefsFolder& f) {
    ::rewinddir(f.dir);
    while (const dirent* e = ::readdir(f.dir)) {
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strcmp(name, "prefs.db") == 0 ||
            std::strcmp(name, "prefs.db.lock") == 0)
            continue;
        ::unlinkat(::dirfd(f.dir), name, 0);
    }
}

// Puts the input in place of one shipped file, runs the loader, and accepts only its own error.
void asFile(std::string_view relative, std::string_view input, const std::function<void()>& load) {
    writeFile(content / relative, input);
    try {
        load();
    } catch (const DataError&) {
    }
}

// Reads every value the way a loader would read that kind of value, through DataNode, as deep as it goes;
// the first values a second way too, as a loader expecting something else would. Each refusal builds a
// message and throws, which costs far more than a read: `refusals` bounds them, so a file of thousands of
// values is still walked whole at the fuzzer's pace.
struct Walk {
    int values = 20000;
    int refusals = 64;
};

void walk(const DataNode& n, Walk& w) {
    if (--w.values < 0) return;
    const bool refuse = w.refusals > 0;
    try {
        const auto& j = n.raw();
        if (j.is_number()) {
            n.number();
            if (refuse) n.numberF(-10, 10);
        } else if (j.is_string()) {
            n.string();
        } else if (j.is_boolean()) {
            n.boolean();
        } else if (j.is_array()) {
            if (refuse && j.size() == 3) n.vector3();
            for (const DataNode& e : n.items()) walk(e, w);
            if (refuse) n.numbers(0, 1, 1, 4);
        } else if (j.is_object()) {
            for (const std::string& k : n.keys()) walk(n[k], w);
            if (refuse) n.size3(0.1, 10);
        }
        if (refuse) n.integer(-5, 5);
    } catch (const DataError&) {
        --w.refusals;
    }
}

std::vector<std::string> splitArgs(std::string_view input) {
    std::vector<std::string> args;
    std::string cur;
    for (char c : input) {
        if (c == '\0' || c == '\n') {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) args.push_back(cur);
    if (args.size() > 64) args.resize(64);
    return args;
}

}  // namespace

const std::vector<std::string>& fuzz::targets() {
    static const std::vector<std::string> names = {"datafile", "bikes", "cars", "levels", "opponents", "race",
                                                   "sdk", "autopilot", "settings", "drovak", "combat", "track",
                                                   "dailyreward", "commandline", "playscript", "prefs", "model", "ui",
                                                   "menus", "props", "crosspromo", "render", "replay", "picture"};
    return names;
}

void fuzz::run(std::string_view target, std::string_view in) {
    if (target == "datafile") {
        try {
            DataFile f = DataFile::parse(in, "fuzz.json");
            Walk w;
            walk(f.root(), w);
        } catch (const DataError&) {
        }
    } else if (target == "bikes") {
        asFile("bikes.json", in, [] {
            BikeTuning::loadAll();
            BikeLayout::load();
        });
    } else if (target == "cars") {
        asFile("cars.json", in, [] { CarTuning::LoadAll("cars.json"); });
    } else if (target == "levels") {
        asFile("levels.json", in, [] {
            // The game reads the file once (LevelTable::get); parsing the same text takes the same path.
            std::ifstream f(content / "levels.json", std::ios::binary);
            std::string t((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
            LevelTable::parse(t, "data/levels.json");
        });
    } else if (target == "opponents") {
        asFile("opponents.json", in, [] { TrackOpponents::load(); });
    } else if (target == "race") {
        asFile("race.json", in, [] { GamePlayScene::loadSceneData(); });
    } else if (target == "sdk") {
        asFile("sdk.json", in, [] { eng::SdkSettings::load(); });
    } else if (target == "autopilot") {
        asFile("autopilot.json", in, [] { AutopilotTuning::load(); });
    } else if (target == "settings") {
        asFile("settings.json", in, [] {
            GameConstants::loadStoreLinks();
            AdSettings::load();
        });
    } else if (target == "drovak") {
        asFile("resources/Drovak Assets/Drovak_Settings.json", in, [] {
            Drovak_Settings::Unload();
            Drovak_Settings::Instance();
        });
    } else if (target == "ui") {
        asFile("ui.json", in, [] { UiLook::read(DataFile::load("ui.json")); });
    } else if (target == "combat") {
        asFile("combat.json", in, [] { CombatSettings::load(); });
    } else if (target == "track") {
        // The track's own fields and the combat entries it carries, read against it.
        asFile("tracks/track_00.json", in, [] {
            DataFile f = DataFile::load("tracks/track_00.json");
            TrackData t = TrackData::Parse(f);
            TrackCombat::Parse(f.root(), t);
        });
    } else if (target == "dailyreward") {
        asFile("dailyreward.json", in, [] {
            eng::DailyRewards kit;
            kit.load(DataFile::load("dailyreward.json"));
        });
    } else if (target == "commandline") {
        std::string error;
        auto cl = CommandLine::parse(splitArgs(in), error);
        if (cl && !cl->ads.empty()) {
            static const eng::SdkSettings base = eng::SdkSettings::load();
            try {
                base.withOverrides(cl->ads);
            } catch (const DataError&) {
            }
        }
    } else if (target == "playscript") {
        std::string error;
        PlayScript::parse(std::string(in), "fuzz.play", error);
    } else if (target == "prefs") {
        // The input is what the game finds in its preference file. The store moves a damaged one aside and
        // starts a fresh file.
        PrefsFolder& folder = prefsFolder();
        const fs::path& file = folder.file;
        emptyPrefsFolder(folder);
        struct stat written {};
        overwriteFile(file, in, written);
        const long long held = fuzz::sqliteMemoryInUse();
        {
            eng::PrefStore s(file);
            s.GetInt("currency", 0);
            s.GetString("playerName", "");
            s.AddInt("currency", 1000);
            s.SetString("playerName", "Me");
            // Saving writes into the input's own file when the store kept it (where a file that passed the
            // check may still turn out damaged). A store that set the input aside saves into a fresh file,
            // the same whatever the input was, so that save is left out.
            struct stat now {};
            if (::stat(file.c_str(), &now) == 0 && now.st_ino == written.st_ino) s.Save();
        }
        // A closed store gives back everything SQLite held for it: more means a connection or a statement
        // left open on some path.
        if (fuzz::sqliteMemoryInUse() != held) {
            std::fprintf(stderr, "prefs: SQLite holds %lld bytes more after the store was closed\n",
                         fuzz::sqliteMemoryInUse() - held);
            std::abort();
        }
    } else if (target == "model") {
        fs::path file = scratch / "model.glb";
        writeFile(file, in);
        try {
            eng::ModelFile::load(file, "fuzz");
        } catch (const eng::ModelError&) {
        }
    } else if (target == "menus") {
        asFile("menus.json", in, [] { MenuData::load(); });
    } else if (target == "props") {
        asFile("props.json", in, [] { PropsSettings::load(); });
    } else if (target == "crosspromo") {
        asFile("crosspromo.json", in, [] { Links::load(); });
    } else if (target == "render") {
        asFile("render.json", in, [] { eng::RenderLook::load(); });
    } else if (target == "replay") {
        // A kept race as the replay library reads it; `decode` never throws, so any exception is a find.
        ReplayFile::decode({reinterpret_cast<const std::uint8_t*>(in.data()), in.size()});
    } else if (target == "picture") {
        // A downloaded picture (the main menu's promotion tiles). At most 1024 pixels a side, a quarter of
        // the downloads' limit: a picture at the full limit is 64 MB of pixels, which the sanitizers cannot
        // fill within the second an input may take.
        std::string error;
        eng::ImageDecoder::decode({reinterpret_cast<const unsigned char*>(in.data()), in.size()}, 1024, error);
    } else {
        std::abort();  // a target this file does not know
    }
    eng::Debug::clear();
}

void fuzz::initialize() {
    if (initialized) return;
    initialized = true;
    // A private copy of the shipped data, so each input can stand in for one file while the rest stay valid.
    // It lives in memory where the system offers a memory-backed folder: on a disk, every input rewritten
    // over a file costs a flush (the file system writes a truncated file out when it is closed), and the
    // preference store's syncs reach the disk, which slows fuzzing tenfold.
    std::error_code ec;
    const fs::path memory = "/dev/shm";
    const fs::path base = fs::is_directory(memory, ec) && access(memory.c_str(), W_OK) == 0 ? memory
                                                                                          : fs::temp_directory_path();
    std::string pattern = (base / "mudsnow-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    scratch = pattern;
    content = scratch / "data";
    fs::copy(MUDSNOW_CONTENT_ROOT, content, fs::copy_options::recursive);
    fs::create_directories(scratch / "save");
    setenv("MUDSNOW_CONTENT_DIR", content.c_str(), 1);
    setenv("MUDSNOW_DATA_DIR", (scratch / "save").c_str(), 1);
    eng::Debug::setEcho(false);
}

void fuzz::finish() {
    if (prefs.dir) ::closedir(prefs.dir);
    prefs.dir = nullptr;
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
}

#ifdef MUDSNOW_FUZZ_TARGET
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzz::setUpSqlite()) std::abort();
    fuzz::initialize();
    std::atexit(fuzz::finish);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::run(MUDSNOW_FUZZ_TARGET, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
#endif
