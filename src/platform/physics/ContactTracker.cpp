// Pair bookkeeping for trigger and collision messages.
//
// Each step the world reports every touching pair it found (in any order, duplicates allowed). Pairs are
// keyed by the creation serials of their two colliders, sorted, and merged against the last step's sorted
// list, which gives enters, stays and exits in a stable order whatever order the simulation listed them in.
//
// Callbacks may disable, deactivate or destroy anything. So every send re-checks that both colliders still
// exist and are still in the world, and that the receiving object is active and not being destroyed. When a
// collider leaves the world in the middle of this, `forget` sends the exits of the pairs whose enter was
// already announced and drops the rest, so nothing exits without having entered.
#include "platform/physics/ContactTracker.hpp"

#include <algorithm>

#include "platform/core/GameObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace eng {

namespace {

bool inWorld(const Handle<Collider>& c) { return c && c->registered(); }

bool canReceive(const GameObject& go) { return go.activeInHierarchy() && !go.destroyed(); }

/// Whether a stay in a trigger can matter to any component of `go`; most only listen for enter and exit.
bool hearsStay(const GameObject& go) {
    for (const auto& c : go.components())
        if (c->hearsTriggerStay()) return true;
    return false;
}

/// The objects whose components hear about a collider: its own, then its body's when that is another.
int receivers(Collider& c, GameObject* out[2]) {
    out[0] = &c.gameObject();
    Rigidbody* rb = c.attachedRigidbody();
    if (rb && &rb->gameObject() != out[0]) {
        out[1] = &rb->gameObject();
        return 2;
    }
    return 1;
}

/// Whether a stay in a trigger pair has anyone to reach on `c`'s side.
bool staysHeard(Collider& c) {
    GameObject* objects[2];
    int n = receivers(c, objects);
    for (int i = 0; i < n; ++i)
        if (canReceive(*objects[i]) && hearsStay(*objects[i])) return true;
    return false;
}

enum class Call { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

/// Sends one message to the components of the objects that hear about `self`, re-checking after each call.
/// `alive` says whether the pair still stands; it is asked before every callback.
template <class Alive>
void deliver(Collider& self, Collider& other, Call call, const Collision* collision, Alive&& alive) {
    GameObject* objects[2];
    int n = receivers(self, objects);
    for (int i = 0; i < n; ++i) {
        Handle<GameObject> go(objects[i]);
        if (!go || !canReceive(*go)) continue;
        if (call == Call::TriggerStay && !hearsStay(*go)) continue;
        for (Component* comp : go->GetComponents<Component>()) {
            Handle<Component> keep(comp);
            if (!alive() || !go || !canReceive(*go) || !keep) return;
            switch (call) {
                case Call::TriggerEnter: comp->OnTriggerEnter(other); break;
                case Call::TriggerStay: comp->OnTriggerStay(other); break;
                case Call::TriggerExit: comp->OnTriggerExit(other); break;
                case Call::CollisionEnter: comp->OnCollisionEnter(*collision); break;
            }
        }
    }
}

}  // namespace

void ContactTracker::add(Collider& x, Collider& y, bool trigger, int detail) {
    if (x.serial() < y.serial())
        found_.push_back({&x, &y, trigger, detail});
    else
        found_.push_back({&y, &x, trigger, detail});
}

ContactTracker::Pair* ContactTracker::findCurrent(std::uint64_t ka, std::uint64_t kb) {
    auto it = std::lower_bound(current_.begin(), current_.end(), std::pair(ka, kb),
                               [](const Pair& p, std::pair<std::uint64_t, std::uint64_t> k) {
                                   return std::pair(p.ka, p.kb) < k;
                               });
    return it != current_.end() && it->ka == ka && it->kb == kb ? &*it : nullptr;
}

void ContactTracker::dispatch(const DetailFn& details) {
    auto key = [](const Found& f) { return std::pair(f.a->serial(), f.b->serial()); };
    std::sort(found_.begin(), found_.end(), [&](const Found& x, const Found& y) { return key(x) < key(y); });
    found_.erase(std::unique(found_.begin(), found_.end(), [&](const Found& x, const Found& y) { return key(x) == key(y); }),
                 found_.end());

    // Merge the sorted lists: the events in pair order, and the new current list.
    pending_.clear();
    collisions_.clear();
    std::vector<Pair>& next = next_;
    next.clear();
    std::size_t i = 0, j = 0;
    while (i < current_.size() || j < found_.size()) {
        bool takeOld = j == found_.size() ||
                       (i < current_.size() && std::pair(current_[i].ka, current_[i].kb) < key(found_[j]));
        bool same = !takeOld && i < current_.size() && std::pair(current_[i].ka, current_[i].kb) == key(found_[j]);
        // The old list is dropped after the merge, so its pairs move on rather than being copied.
        if (takeOld) {
            if (current_[i].trigger) pending_.push_back({Event::Exit, std::move(current_[i]), -1});
            ++i;
        } else if (same) {
            if (current_[i].trigger) pending_.push_back({Event::Stay, current_[i], -1});
            next.push_back(std::move(current_[i]));
            ++i, ++j;
        } else {
            const Found& f = found_[j];
            Pair p{f.a->serial(), f.b->serial(), f.a, f.b, f.trigger, false};
            next.push_back(p);
            Pending ev{Event::Enter, p, f.detail};
            if (!f.trigger) {
                ev.collision = collisions_.size();
                collisions_.emplace_back();
                collisions_.emplace_back();
                details(f, collisions_[ev.collision], collisions_[ev.collision + 1]);
            }
            pending_.push_back(std::move(ev));
            ++j;
        }
    }
    current_.swap(next);
    next.clear();

    // Sending may change everything; work on our own copy of the list (and hand its room back after).
    std::vector<Pending> events;
    events.swap(pending_);
    for (const Pending& e : events) send(e);
    events.clear();
    if (pending_.empty()) pending_.swap(events);
}

void ContactTracker::send(const Pending& e) {
    const Pair& p = e.pair;
    if (!inWorld(p.a) || !inWorld(p.b)) return;
    if (e.event == Event::Enter) {
        Pair* live = findCurrent(p.ka, p.kb);
        if (!live) return;  // forgotten by an earlier callback
        live->announced = true;
    } else if (e.event == Event::Stay) {
        // Most pairs are stays nobody listens for; they need no further checks.
        if (!staysHeard(*p.a) && !staysHeard(*p.b)) return;
        if (!findCurrent(p.ka, p.kb)) return;
    }
    // `e` lives in the dispatch's own list until every send is done, whatever the callbacks change.
    const Handle<Collider>& a = p.a;
    const Handle<Collider>& b = p.b;
    auto alive = [&] { return inWorld(a) && inWorld(b); };
    if (p.trigger) {
        Call call = e.event == Event::Enter ? Call::TriggerEnter
                    : e.event == Event::Stay ? Call::TriggerStay
                                              : Call::TriggerExit;
        deliver(*a, *b, call, nullptr, alive);
        if (alive()) deliver(*b, *a, call, nullptr, alive);
    } else {
        deliver(*a, *b, Call::CollisionEnter, &collisions_[e.collision], alive);
        if (alive()) deliver(*b, *a, Call::CollisionEnter, &collisions_[e.collision + 1], alive);
    }
}

void ContactTracker::forget(Collider& c, bool notify) {
    std::uint64_t k = c.serial();
    std::vector<Pair> due;
    std::erase_if(current_, [&](const Pair& p) {
        if (p.ka != k && p.kb != k) return false;
        if (notify && p.trigger && p.announced) due.push_back(p);
        return true;
    });
    Handle<Collider> gone(&c);
    for (const Pair& p : due) {
        Handle<Collider> other = p.ka == k ? p.b : p.a;
        auto alive = [&] { return gone && inWorld(other); };
        if (alive()) deliver(*other, c, Call::TriggerExit, nullptr, alive);
    }
}

}  // namespace eng
