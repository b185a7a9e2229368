#pragma once
/// The time this thread spends inside the GL calls where a driver that draws on the CPU (llvmpipe) does the
/// GPU's work on the calling thread: draws, buffer and texture uploads, clears, flushes, read-backs and
/// swaps. Each such call is made inside a `Scope`; a `Stretch` splits a stretch of work into this thread's
/// CPU time, the part of it spent inside those calls (the driver's) and the rest (ours: the scene walk,
/// culling, sorting, matrices, uniforms, state changes, the screen layers' building).
///
/// The calls are timed with the monotonic clock (tens of nanoseconds a read; the thread CPU clock costs
/// about a microsecond a read on these machines, too dear for every draw). A driver call may also wait for
/// the driver's own threads (a render target sampled, a full queue): that wall time is not CPU time. So a
/// stretch counts as ours the wall time outside the calls (our code does not wait), at most its CPU time,
/// and the driver's share is its CPU time less ours. When the thread is preempted in our code, ours reads
/// high, never low.
#include <cstdint>
#include <initializer_list>

namespace eng {

/// A stretch of this thread's work: its CPU time, split into the driver's share and ours (ms).
struct CpuSplit {
    double cpuMs = 0, driverMs = 0, ownMs = 0;
    CpuSplit& operator+=(const CpuSplit& o) {
        cpuMs += o.cpuMs, driverMs += o.driverMs, ownMs += o.ownMs;
        return *this;
    }
};

class DriverTime {
public:
    /// Counts the wall time while it lives as the driver's (nested scopes count once).
    class Scope {
    public:
        Scope() noexcept;
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::int64_t start_ = 0;
        bool outer_ = false;
    };

    /// Splits the work from its start (or its last lap) to now.
    class Stretch {
    public:
        Stretch() noexcept { restart(); }
        /// The split since the start or the last lap; the next lap starts now.
        CpuSplit lap() noexcept;
        void restart() noexcept;

    private:
        std::int64_t wall_ = 0, driver_ = 0, cpu_ = 0;
    };

    /// A stretch's split taken with the finer splits of its parts: a part's own time is held to its own CPU
    /// time, so a preemption in one part cannot pass for own time of another. CPU time of the stretch
    /// outside the parts counts as ours.
    static CpuSplit finer(const CpuSplit& whole, std::initializer_list<CpuSplit> parts);
    /// Nanoseconds spent inside scopes on this thread so far.
    static std::int64_t inside() noexcept;
    /// The monotonic clock, ns.
    static std::int64_t now() noexcept;
    /// This thread's CPU clock, ns.
    static std::int64_t threadCpu() noexcept;
};

}  // namespace eng
