// soak: races again and again in one process, as a player who keeps racing would: each race a random mode,
// level, bike, rider and seed, loaded as a scene after the last one in the same engine. Prints the
// resident memory after chosen races so a leak or a growing cache shows (scripts/soak runs it under
// AddressSanitizer with leak checking).
//   soak N [SEED]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "app/RaceRunner.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "state/GameConstants.hpp"

namespace {

long residentKiB() {
    std::ifstream in("/proc/self/status");
    std::string key;
    long value = 0;
    while (in >> key) {
        if (key == "VmRSS:") {
            in >> value;
            return value;
        }
        in.ignore(4096, '\n');
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: soak N [SEED]\n");
        return 2;
    }
    const int races = std::atoi(argv[1]);
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1);
    eng::Debug::setEcho(true, eng::LogLevel::Error);
    eng::Engine engine;
    eng::SdkRuntime::get().configure(eng::SdkSettings::load());
    GameConstants::loadStoreLinks();
    int decided = 0;
    for (int i = 1; i <= races; ++i) {
        RaceRunner::Options o;
        o.mode = std::uniform_int_distribution<int>(1, 2)(random);
        o.level = std::uniform_int_distribution<int>(1, 16)(random);
        o.bike = std::uniform_int_distribution<int>(1, 10)(random);
        o.rider = std::uniform_int_distribution<int>(1, 10)(random);
        o.seed = random();
        o.autopilot = true;
        o.quitAfter = false;
        RaceRunner runner(engine, o);
        RaceRunner::Result r = runner.run([](const std::string&) {});
        if (r.decided) ++decided;
        std::printf("race %d: mode %d level %d bike %d rider %d: %s, rss %ld KiB\n", i, o.mode, o.level, o.bike,
                    o.rider, r.decided ? (r.won ? "won" : "lost") : "no result", residentKiB());
        std::fflush(stdout);
    }
    engine.quit();
    std::printf("soak: %d races, %d decided\n", races, decided);
    return decided == races ? 0 : 3;
}
