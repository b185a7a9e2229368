#pragma once
/// A report of an ad object that game code subscribes to (`ad.OnAdClosed += handler`). Raised by the
/// network, possibly on its worker thread, so the handler list is guarded.
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    /// Adds a handler; handlers run in the order they were added.
    SdkEvent& operator+=(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
        return *this;
    }
    /// Runs every handler with `args` (outside the lock, so a handler may subscribe more).
    void raise(Args... args) const {
        std::vector<Handler> copy;
        {
            std::lock_guard lock(mutex_);
            copy = handlers_;
        }
        for (auto& h : copy)
            if (h) h(args...);
    }
    std::size_t count() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

}  // namespace eng
