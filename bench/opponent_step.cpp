// One physics step of one opponent: its car controller, then its AI driver (navigation, the six obstacle
// rays, feeding the car, stuck recovery) and the driver's frame upkeep, which runs once per step at 50
// frames a second. The four cars of the test loop race meanwhile. The measured car's two components are
// switched off so the engine does not run them a second time, and their steps are called by hand in the
// order the driver's FixedUpdate runs them, each timed:
//   time      car controller + whole driver step + upkeep (what one opponent costs per physics step)
//   rays_us   the six obstacle rays, nearly all of it the physics engine's ray queries
//   own_us    everything else: the controller and driver code itself
//   frame_us  the rest of the frame: the physics world with its four cars, and the other three drivers
#include <benchmark/benchmark.h>

#include <chrono>

#include "opponents/Drovak_AICarController.hpp"
#include "opponents/Drovak_CarControllerV3.hpp"
#include "platform/core/Engine.hpp"
#include "scenes/OpponentTestTrack.hpp"

using namespace eng;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kStep = 0.02;  // one frame = one physics step

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void BM_OpponentStep(benchmark::State& state) {
    Engine engine;
    OpponentTestTrack::registerIn(engine);
    engine.loadSceneNow(OpponentTestTrack::name);
    Drovak_AICarController* driver = Object::FindObjectsOfType<Drovak_AICarController>().front();
    engine.run(5.0, kStep);  // under way, past the start
    Drovak_CarControllerV3* car = driver->carController;
    driver->setEnabled(false);
    car->setEnabled(false);

    double own = 0, rays = 0, frame = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        car->FixedUpdate();
        driver->Navigation();
        auto t1 = Clock::now();
        driver->FixedRaycasts();
        auto t2 = Clock::now();
        driver->FeedDrovak();
        driver->Resetting();
        driver->Update();
        auto t3 = Clock::now();
        engine.step(kStep);
        auto t4 = Clock::now();
        state.SetIterationTime(seconds(t0, t3));
        own += seconds(t0, t1) + seconds(t2, t3);
        rays += seconds(t1, t2);
        frame += seconds(t3, t4);
    }
    using benchmark::Counter;
    state.counters["own_us"] = Counter(own * 1e6, Counter::kAvgIterations);
    state.counters["rays_us"] = Counter(rays * 1e6, Counter::kAvgIterations);
    state.counters["frame_us"] = Counter(frame * 1e6, Counter::kAvgIterations);
    state.counters["laps"] = driver->lap;
}
BENCHMARK(BM_OpponentStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
