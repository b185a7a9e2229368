#pragma once
/// Slots by number, whose freed numbers are handed out again last-freed first. The physics world keeps its
/// colliders and bodies this way: a slot's number is what Bullet's objects carry, and reuse in a fixed order
/// keeps runs alike.
#include <cstddef>
#include <vector>

namespace eng {

template <class Slot>
class SlotPool {
public:
    /// A slot to fill: the last one given back, else a new one at the end.
    int take() {
        if (!free_.empty()) {
            int s = free_.back();
            free_.pop_back();
            return s;
        }
        slots_.emplace_back();
        return static_cast<int>(slots_.size()) - 1;
    }
    /// Hands a slot back once the caller has emptied it.
    void give(int slot) { free_.push_back(slot); }

    Slot& operator[](std::size_t i) { return slots_[i]; }
    const Slot& operator[](std::size_t i) const { return slots_[i]; }
    std::size_t size() const { return slots_.size(); }
    Slot* data() { return slots_.data(); }
    const Slot* data() const { return slots_.data(); }
    auto begin() { return slots_.begin(); }
    auto end() { return slots_.end(); }
    auto begin() const { return slots_.begin(); }
    auto end() const { return slots_.end(); }

private:
    std::vector<Slot> slots_;
    std::vector<int> free_;
};

}  // namespace eng
