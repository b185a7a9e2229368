/*
 * Runs a job on a thread of its own while the caller waits. `run` fills the single slot, sets
 * `busy_` and sleeps; `loop` takes the job, runs it unlocked, then clears `busy_` and wakes the
 * caller. The mutex guards the slot and both flags.
 */
#include "platform/sdk/SdkWorker.hpp"

#include <exception>
#include <string>

#include "platform/core/Debug.hpp"

namespace eng {

SdkWorker::~SdkWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool SdkWorker::onWorker() const {
    std::lock_guard lock(mutex_);
    return thread_.joinable() && std::this_thread::get_id() == id_;
}

void SdkWorker::run(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    if (thread_.joinable() && std::this_thread::get_id() == id_) {
        // A report raised from inside another report: already on the worker.
        lock.unlock();
        // Waiting here would never end, as this very thread is the one that clears `busy_`.
        job();
        return;
    }
    if (!thread_.joinable()) {
        // The new thread's first lock waits for the one held here, so `id_` and the job are set
        // before it looks.
        thread_ = std::thread([this] { loop(); });
        id_ = thread_.get_id();
    }
    job_ = std::move(job);
    busy_ = true;
    wake_.notify_all();
    finished_.wait(lock, [this] { return !busy_; });
}

void SdkWorker::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return busy_ || stop_; });
        // Tested before `stop_`, so a job already handed over still runs on shutdown.
        if (busy_) {
            auto job = std::move(job_);
            job_ = nullptr;
            lock.unlock();
            // A report handler that throws must not take the thread (and with it the app) down.
            try {
                job();
            } catch (const std::exception& e) {
                Debug::LogError(std::string("ad network report failed: ") + e.what());
            } catch (...) {
                Debug::LogError("ad network report failed with an unknown error");
            }
            lock.lock();
            busy_ = false;
            finished_.notify_all();
            continue;
        }
        if (stop_) return;
    }
}

}  // namespace eng
