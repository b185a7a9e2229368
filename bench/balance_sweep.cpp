// The progression sweep: the autopilot rides every level of both modes on bikes 1, 5 and 10, at full skill
// and at the data's default skill, and the results are checked against the game's promises (see
// src/app/BalanceSweep.hpp). Races are independent, so each runs in a process of its own, several at once.
//   build/balance_sweep [--jobs N] [--bikes 1,5,10] [--skills 1,0.85] [--table FILE]
// Prints the table (Markdown) and every broken promise; exits 1 when any is broken, 2 on a usage error.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/BalanceSweep.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/Debug.hpp"
#include "race/AutopilotTuning.hpp"
#include "state/GameConstants.hpp"

namespace {

template <class T> std::vector<T> list(const std::string& text) {
    std::vector<T> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        std::stringstream v(item);
        T x{};
        if (!(v >> x)) throw std::invalid_argument("not a number: '" + item + "'");
        out.push_back(x);
    }
    return out;
}

struct Running {
    pid_t pid;
    std::string file;
    std::size_t index;
};

/// Runs the race of `c` in a child process that writes its outcome to `file`.
pid_t start(const BalanceSweep::Case& c, const std::string& file) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid != 0) return pid;
    int code = 0;
    try {
        eng::Debug::setEcho(false);
        GameConstants::loadStoreLinks();
        std::ofstream(file) << BalanceSweep::toJson(BalanceSweep::race(c)) << "\n";
    } catch (const std::exception& e) {
        std::fprintf(stderr, "balance_sweep: mode %d level %d bike %d: %s\n", c.mode, c.level, c.bike, e.what());
        code = 1;
    }
    std::fflush(nullptr);
    _exit(code);
}

}  // namespace

int main(int argc, char** argv) {
    int jobs = 8;
    std::vector<int> bikes = {1, 5, 10};
    std::vector<float> skills;
    std::string tableFile;
    float defaultSkill = 0;
    try {
        defaultSkill = AutopilotTuning::load().skill;
        for (int i = 1; i < argc; ++i) {
            std::string a = argv[i];
            auto value = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
                return argv[++i];
            };
            if (a == "--jobs")
                jobs = std::max(1, std::stoi(value()));
            else if (a == "--bikes")
                bikes = list<int>(value());
            else if (a == "--skills")
                skills = list<float>(value());
            else if (a == "--table")
                tableFile = value();
            else
                throw std::invalid_argument("unknown option '" + a + "'");
        }
    } catch (const eng::DataError& e) {
        std::fprintf(stderr, "balance_sweep: bad data: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "balance_sweep: %s\n", e.what());
        return 2;
    }
    if (skills.empty()) skills = {1.0f, defaultSkill};

    const std::vector<BalanceSweep::Case> cases = BalanceSweep::fullTable(bikes, skills);
    char dirPattern[] = "/tmp/mudsnow-sweep-XXXXXX";
    if (!mkdtemp(dirPattern)) {
        std::fprintf(stderr, "balance_sweep: no temporary folder\n");
        return 2;
    }
    const std::string dir = dirPattern;
    std::vector<BalanceSweep::Outcome> outcomes;
    std::vector<Running> running;
    std::size_t next = 0, done = 0;
    bool failed = false;
    while (done < cases.size()) {
        while (next < cases.size() && static_cast<int>(running.size()) < jobs) {
            std::string file = dir + "/" + std::to_string(next) + ".json";
            running.push_back({start(cases[next], file), file, next});
            ++next;
        }
        int status = 0;
        pid_t pid = wait(&status);
        if (pid < 0) break;
        for (std::size_t k = 0; k < running.size(); ++k) {
            if (running[k].pid != pid) continue;
            std::ifstream in(running[k].file);
            std::string line;
            std::getline(in, line);
            auto o = BalanceSweep::fromJson(line);
            if (o) {
                outcomes.push_back(*o);
            } else {
                const BalanceSweep::Case& c = cases[running[k].index];
                std::fprintf(stderr, "balance_sweep: no result for mode %d level %d bike %d\n", c.mode, c.level, c.bike);
                failed = true;
            }
            std::remove(running[k].file.c_str());
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(k));
            ++done;
            if (done % 24 == 0 || done == cases.size()) std::fprintf(stderr, "%zu of %zu races\n", done, cases.size());
            break;
        }
    }
    std::fprintf(stderr, "\n");
    rmdir(dir.c_str());

    // The table in the order of the cases, whatever order the races ended in.
    std::sort(outcomes.begin(), outcomes.end(), [](const auto& a, const auto& b) {
        return std::tie(a.race.mode, a.race.level, a.race.bike, a.race.skill) <
               std::tie(b.race.mode, b.race.level, b.race.bike, b.race.skill);
    });
    const std::string table = BalanceSweep::table(outcomes);
    std::cout << table;
    if (!tableFile.empty()) std::ofstream(tableFile) << table;
    const std::vector<std::string> broken = BalanceSweep::check(outcomes, defaultSkill);
    std::cout << "\n" << (broken.empty() && !failed ? "every promise holds" : "broken:") << "\n";
    for (const std::string& b : broken) std::cout << "  " << b << "\n";
    return broken.empty() && !failed ? 0 : 1;
}
