// How long the window takes to read the game's models: every file of data/models/ read from disk into
// triangle data (what a first race frame waits for at most), and the mixer's cost for one audio buffer
// with the bike's engine notes playing. Prints each model's triangle count once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "platform/core/Paths.hpp"
#include "platform/render/AudioMixer.hpp"
#include "platform/render/ModelLibrary.hpp"

namespace {

void BM_LoadEveryModel(benchmark::State& state) {
    const auto folder = eng::Paths::content("models");
    const std::vector<std::string> names = eng::ModelLibrary::namesIn(folder);
    std::size_t triangles = 0;
    for (auto _ : state) {
        eng::ModelLibrary library(folder);
        triangles = 0;
        for (const std::string& n : names) triangles += library.load(n).triangleCount();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["models"] = static_cast<double>(names.size());
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(BM_LoadEveryModel)->Unit(benchmark::kMillisecond);

void BM_MixOneBuffer(benchmark::State& state) {
    eng::AudioMixer mixer(44100);
    std::vector<eng::AudioSourceState> sources;
    const char* clips[] = {"IdleEngine", "LowEngine", "HighEngine", "mud-roll", "music", "nitro"};
    for (std::size_t i = 0; i < 6; ++i) {
        eng::AudioSourceState s;
        s.source = i + 1;
        s.clip = clips[i];
        s.playing = true;
        s.loop = true;
        s.plays = 1;
        s.pitch = 1.0f + 0.2f * static_cast<float>(i);
        sources.push_back(s);
    }
    mixer.update(sources, false, 1.0f);
    std::vector<float> buffer(2 * 1024);
    for (auto _ : state) {
        mixer.mix(buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_MixOneBuffer)->Unit(benchmark::kMicrosecond);

void printTriangles() {
    const auto folder = eng::Paths::content("models");
    eng::ModelLibrary library(folder);
    for (const std::string& n : eng::ModelLibrary::namesIn(folder))
        std::printf("%-18s %5zu triangles\n", n.c_str(), library.load(n).triangleCount());
}

}  // namespace

int main(int argc, char** argv) {
    printTriangles();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
