#pragma once
/// A class-wide notice about AI drivers (spawned, destroyed) that any number of listeners can follow.
/// Listeners run in the order they subscribed; one that unsubscribes (itself or another) while the notice
/// is being raised is not called after that.
#include <functional>
#include <utility>
#include <vector>

class Drovak_AICarController;

class AIDriverNotice {
public:
    using Listener = std::function<void(Drovak_AICarController&)>;

    /// Adds a listener; the id it returns removes it again.
    int Subscribe(Listener listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    /// Removes a listener; unknown ids are ignored.
    void Unsubscribe(int id) {
        for (auto& l : listeners_)
            if (l.id == id) l.id = 0;
        if (raising_ == 0) compact();
    }
    /// Calls every listener with `driver`.
    void Raise(Drovak_AICarController& driver) {
        ++raising_;
        // Indexes, not iterators: a listener may subscribe others while we walk the list.
        for (std::size_t i = 0; i < listeners_.size(); ++i)
            if (listeners_[i].id != 0) {
                Listener copy = listeners_[i].call;  // the entry may move if the list grows meanwhile
                copy(driver);
            }
        if (--raising_ == 0) compact();
    }
    std::size_t listenerCount() const {
        std::size_t n = 0;
        for (auto& l : listeners_) n += l.id != 0;
        return n;
    }

private:
    struct Entry {
        int id;
        Listener call;
    };
    void compact() { std::erase_if(listeners_, [](const Entry& e) { return e.id == 0; }); }

    std::vector<Entry> listeners_;
    int lastId_ = 0;
    int raising_ = 0;
};
