/*
 * Keeps a per-thread total of the wall time spent inside driver calls and uses it to split CPU
 * time. The outermost `Scope` adds to the total when it ends, and a `Stretch` compares that total
 * and two clocks with the readings it took at its start or last lap.
 */
#include "platform/render/DriverTime.hpp"

#include <algorithm>
#include <ctime>

namespace eng {

namespace {
thread_local std::int64_t tInside = 0;
thread_local int tDepth = 0;

std::int64_t read(clockid_t clock) noexcept {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}
}  // namespace

std::int64_t DriverTime::now() noexcept { return read(CLOCK_MONOTONIC); }
std::int64_t DriverTime::threadCpu() noexcept { return read(CLOCK_THREAD_CPUTIME_ID); }
std::int64_t DriverTime::inside() noexcept { return tInside; }

DriverTime::Scope::Scope() noexcept : outer_(tDepth++ == 0) {
    if (outer_) start_ = now();
}

DriverTime::Scope::~Scope() {
    // Added only when the outermost scope ends, so `inside()` leaves out a call still running.
    if (outer_) tInside += now() - start_;
    --tDepth;
}

void DriverTime::Stretch::restart() noexcept {
    cpu_ = threadCpu();
    driver_ = tInside;
    wall_ = now();
}

CpuSplit DriverTime::Stretch::lap() noexcept {
    const std::int64_t wall = now(), driver = tInside, cpu = threadCpu();
    const std::int64_t cpuNs = std::max<std::int64_t>(0, cpu - cpu_);
    // With 10 ms of wall time, 4 of it in the driver, and 7 of CPU time, ours is 6 and the
    // driver's 1.
    const std::int64_t ownNs = std::clamp<std::int64_t>((wall - wall_) - (driver - driver_), 0, cpuNs);
    wall_ = wall, driver_ = driver, cpu_ = cpu;
    CpuSplit s;
    s.cpuMs = static_cast<double>(cpuNs) / 1e6;
    s.ownMs = static_cast<double>(ownNs) / 1e6;
    s.driverMs = s.cpuMs - s.ownMs;
    return s;
}

CpuSplit DriverTime::finer(const CpuSplit& whole, std::initializer_list<CpuSplit> parts) {
    CpuSplit sum;
    for (const CpuSplit& p : parts) sum += p;
    CpuSplit s = whole;
    // Held to the whole's own time, so the parts can lower that figure but not raise it.
    s.ownMs = std::clamp(sum.ownMs + std::max(0.0, whole.cpuMs - sum.cpuMs), 0.0, whole.ownMs);
    s.driverMs = s.cpuMs - s.ownMs;
    return s;
}

}  // namespace eng
