// A download never holds up a frame: frames stepped while eight 4 MB pictures and eight 64 KB texts come
// from a local server at full speed; the slowest frame and the handing-over of results are timed.
//   BM_FramesWhileDownloading  per frame; max_frame_ms is the slowest frame of the run, over_1ms the frames
//   that took longer than a millisecond. The worker threads need cores of their own: run it on two quiet
//   cores, e.g. taskset -c 1,2 build/web
#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "../tests/platform/web/LocalServer.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Scene.hpp"
#include "platform/web/WebClient.hpp"
#include "platform/web/WebRequest.hpp"

namespace {

// A 960 x 960 picture of noise: about 3.7 MB as PNG, near the biggest one allowed (4 MB).
std::string bigPng() {
    std::vector<unsigned char> px(960 * 960 * 4);
    unsigned x = 12345;
    for (auto& p : px) p = static_cast<unsigned char>((x = x * 1103515245u + 12345u) >> 24);
    std::string out;
    stbi_write_png_compression_level = 0;
    stbi_write_png_to_func(
        [](void* into, void* data, int size) { static_cast<std::string*>(into)->append(static_cast<char*>(data), size); },
        &out, 960, 960, 4, px.data(), 960 * 4);
    if (out.size() > 4 * 1024 * 1024) out.clear();
    return out;
}

void BM_FramesWhileDownloading(benchmark::State& state) {
    LocalServer server;
    const std::string png = bigPng();
    server.route("/big.png", [&](LocalServer&, int fd) { LocalServer::answer(fd, 200, png); });
    server.route("/text", [](LocalServer&, int fd) { LocalServer::answer(fd, 200, std::string(60 * 1024, 'x')); });
    double slowest = 0;
    long frames = 0, over = 0;
    for (auto _ : state) {
        eng::Engine engine;
        engine.registerScene("Empty", [](eng::Scene&) {});
        engine.loadSceneNow("Empty");
        std::vector<std::shared_ptr<eng::WebRequest>> requests;
        for (int i = 0; i < 8; ++i) {
            requests.push_back(eng::WebRequest::GetTexture(server.url("/big.png")));
            requests.push_back(eng::WebRequest::Get(server.url("/text")));
        }
        auto done = [&] {
            return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->isDone; });
        };
        const auto t0 = std::chrono::steady_clock::now();
        long n = 0;
        while (!done()) {
            const auto f0 = std::chrono::steady_clock::now();
            engine.step(1.0 / 60);
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
            slowest = std::max(slowest, took);
            over += took > 1e-3;
            ++n;
            std::this_thread::sleep_for(std::chrono::microseconds(200));  // the rest of a frame's work
        }
        for (auto& r : requests)
            if (!r->downloaded()) state.SkipWithError("a download failed");
        frames += n;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                               static_cast<double>(std::max(1L, n)));
    }
    state.counters["max_frame_ms"] = slowest * 1000.0;
    state.counters["over_1ms"] = static_cast<double>(over);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}

}  // namespace

BENCHMARK(BM_FramesWhileDownloading)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);
BENCHMARK_MAIN();
