// One frame of a scene with 1,000 objects carrying 3 components each: the cost of the engine's frame and
// late-frame passes with small per-component work and no physics.
#include <benchmark/benchmark.h>

#include "platform/core/Engine.hpp"

using namespace eng;

namespace {

struct Spin : Component {
    float angle = 0;
    void Update() override { angle += 90.0f * Time::deltaTime(); }
};
struct Bob : Component {
    float phase = 0;
    void Update() override { phase += Time::deltaTime(); }
    void LateUpdate() override { phase = phase > 10.0f ? 0.0f : phase; }
};
struct Watch : Component {
    int seen = 0;
    void LateUpdate() override { ++seen; }
};

void BM_Frame1000Objects(benchmark::State& state) {
    Engine engine;
    engine.registerScene("Bench", [](Scene& s) {
        for (int i = 0; i < 1000; ++i) {
            GameObject& o = s.CreateGameObject("o" + std::to_string(i));
            o.AddComponent<Spin>();
            o.AddComponent<Bob>();
            o.AddComponent<Watch>();
        }
    });
    engine.loadSceneNow("Bench");
    engine.step(1.0 / 60);
    for (auto _ : state) engine.step(1.0 / 60);
    state.counters["components"] = 3000;
}
BENCHMARK(BM_Frame1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
