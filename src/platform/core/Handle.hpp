#pragma once
/// Weak reference to a scene object or component: reads empty once its target has been freed.
#include <memory>

#include "platform/core/Object.hpp"

namespace eng {

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* target) : ptr_(target) {  // NOLINT: implicit on purpose, like a pointer
        if (target) life_ = static_cast<const Object*>(target)->lifeToken();
    }
    Handle(T& target) : Handle(&target) {}  // NOLINT

    /// The target, or nullptr when it is gone.
    T* get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Handle(); }
    bool operator==(const Handle& o) const { return get() == o.get(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const bool> life_;
};

}  // namespace eng
