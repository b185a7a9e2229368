#pragma once
/// The trigger and collision pairs of the physics steps and the messages they give: this step's pairs are
/// compared with the last step's; new pairs enter, kept trigger pairs stay, lost trigger pairs exit. Messages
/// go out after the step in creation order of the colliders, and both ends are checked again after every
/// callback, since a handler may disable or destroy either of them.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Handle.hpp"
#include "platform/physics/Collision.hpp"

namespace eng {

class Collider;

class ContactTracker {
public:
    /// A pair as the step found it; `a` was created before `b`.
    struct Found {
        Collider* a;
        Collider* b;
        bool trigger;
        int detail;  // the world's own reference to the contact, for collision details
    };
    /// Builds the collision-enter payloads of a new contact: `forA` as `a` sees it, `forB` as `b` sees it.
    using DetailFn = std::function<void(const Found&, Collision& forA, Collision& forB)>;

    /// Starts collecting the pairs of a step.
    void begin() { found_.clear(); }
    /// Adds a touching pair (either order; duplicates are fine).
    void add(Collider& x, Collider& y, bool trigger, int detail);
    /// Compares with the last step and sends the messages.
    void dispatch(const DetailFn& details);
    /// Sends the exits due when `c` leaves the world (disabled, its object deactivated or destroyed) to the
    /// other side of each pair that was announced, and forgets its pairs.
    void forget(Collider& c, bool notify = true);
    /// Pairs currently touching (for tests and tools).
    std::size_t pairCount() const { return current_.size() - gone_; }

private:
    struct Pair {
        std::uint64_t ka, kb;
        Handle<Collider> a, b;
        bool trigger;
        bool announced;  // its enter was sent (or due to be sent before anything else could happen)
        bool gone;       // forgotten while the step's messages go out; dropped once they are all sent
        std::uint64_t quiet = 0;  // the epoch in which neither side had anyone to hear its stays
    };
    /// A found pair with its key, for sorting.
    struct Keyed {
        std::uint64_t ka, kb;
        Found found;
    };
    enum class Event { Enter, Stay, Exit };
    struct Pending {
        Event event;
        std::size_t pair;           // into current_ (enter, stay) or exits_ (exit)
        std::size_t collision = 0;  // index into collisions_ pairs, for collision enters
    };

    void send(const Pending& p);
    /// Whether a stay of `c` has anyone to reach. The answer is remembered from step to step, and so is a
    /// pair's finding that neither side has: either only turns when the components' listener generation
    /// moves on (the answer also keeps the body it was worked out for). Every answer is dropped after an
    /// enter, exit or collision callback, and after a stay callback that re-parented anything.
    bool staysHeard(Collider& c);
    /// Starts a new epoch of answers when the components' listener generation moved on.
    void followListeners();

    std::vector<Keyed> found_;
    std::vector<Keyed> lastFound_;  // the last sorted list as the world gave it
    bool lastHeld_ = false;         // current_ holds exactly the pairs of lastFound_
    std::vector<Pair> current_;
    std::vector<Pair> next_;   // the list being merged, kept for its room
    std::vector<Pair> exits_;  // this step's lost trigger pairs, until their exits are sent
    std::vector<Pending> pending_;
    std::vector<Collision> collisions_;
    struct Heard {
        std::uint64_t serial = ~std::uint64_t{0};
        std::uint64_t epoch = 0;
        const void* body = nullptr;  // the collider's body when the answer was worked out
        bool heard = false;
    };
    std::array<Heard, 256> heard_{};  // by serial, the low bits picking the place
    std::uint64_t epoch_ = 1;         // answers of another epoch are stale
    std::uint64_t listeners_ = ~std::uint64_t{0};  // the listener generation epoch_ was taken under
    bool sending_ = false;   // current_ holds still while the messages go out: forgetting only marks pairs
    std::size_t gone_ = 0;   // pairs marked so
};

}  // namespace eng
