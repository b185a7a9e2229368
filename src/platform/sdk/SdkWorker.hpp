#pragma once
/// The simulated networks' own thread. Reports that a real network would raise on its background thread
/// run here; the main thread hands one job over and waits for it, so a run stays repeatable.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

class SdkWorker {
public:
    SdkWorker() = default;
    ~SdkWorker();
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    /// Runs `job` on the worker thread and returns once it has finished (the thread starts on first use).
    void run(std::function<void()> job);
    /// Whether the calling thread is the worker.
    bool onWorker() const;

private:
    void loop();

    std::thread thread_;
    std::thread::id id_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::function<void()> job_;
    bool busy_ = false;
    bool stop_ = false;
};

}  // namespace eng
