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
#include <iterator>
#include <vector>

#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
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
bool anyoneHearsStay(Collider& c) {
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
        // The object's components as the message starts (a handler may add or remove some), kept on the
        // stack for the handful an object has: a trigger stay goes out for every pair every step.
        const auto& all = go->components();
        Component* few[16];
        std::vector<Component*> many;
        Component** list = few;
        if (all.size() > std::size(few)) {
            many.resize(all.size());
            list = many.data();
        }
        std::size_t count = 0;
        for (const auto& c : all)
            if (!c->destroyed()) list[count++] = c.get();
        for (std::size_t k = 0; k < count; ++k) {
            Component* comp = list[k];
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
    if (x.serial_ < y.serial_)
        found_.push_back({x.serial_, y.serial_, {&x, &y, trigger, detail}});
    else
        found_.push_back({y.serial_, x.serial_, {&y, &x, trigger, detail}});
}

void ContactTracker::dispatch(const DetailFn& details) {
    // The world lists the pairs of a step in its own order, which stays put while the pairs do: the same list
    // as the last step's, with no pair forgotten since, sorts into the pairs already held, so it is not sorted.
    const auto sameKeys = [](const Keyed& x, const Keyed& y) { return x.ka == y.ka && x.kb == y.kb; };
    const bool asLast = lastHeld_ && found_.size() == lastFound_.size() &&
                        std::equal(found_.begin(), found_.end(), lastFound_.begin(), sameKeys);
    if (!asLast) {
        lastFound_ = found_;
        auto before = [](const Keyed& x, const Keyed& y) { return x.ka < y.ka || (x.ka == y.ka && x.kb < y.kb); };
        std::sort(found_.begin(), found_.end(), before);
        found_.erase(std::unique(found_.begin(), found_.end(), sameKeys), found_.end());
    }

    // Merge the sorted lists: the events in pair order, and the new current list. Events name their pair by
    // its place in the new list (or among the lost ones), so no pair is copied for them.
    pending_.clear();
    collisions_.clear();
    exits_.clear();
    // Most steps find just the pairs of the last one: then the list stands as it is and only stays are due.
    bool unchanged = asLast || found_.size() == current_.size();
    for (std::size_t k = 0; !asLast && unchanged && k < found_.size(); ++k)
        unchanged = found_[k].ka == current_[k].ka && found_[k].kb == current_[k].kb;
    std::vector<Pair>& next = next_;
    next.clear();
    std::size_t i = 0, j = 0;
    if (unchanged) {
        for (std::size_t k = 0; k < current_.size(); ++k)
            if (current_[k].trigger) pending_.push_back({Event::Stay, k});
        i = current_.size();
        j = found_.size();  // as the world gave it, duplicates and all, when it was not sorted
    }
    while (i < current_.size() || j < found_.size()) {
        int order = 1;  // <0: the old pair comes first, 0: the same pair, >0: the found pair comes first
        if (j == found_.size()) {
            order = -1;
        } else if (i < current_.size()) {
            const Pair& o = current_[i];
            const Keyed& f = found_[j];
            order = o.ka != f.ka ? (o.ka < f.ka ? -1 : 1) : o.kb != f.kb ? (o.kb < f.kb ? -1 : 1) : 0;
        }
        // The old list is dropped after the merge, so its pairs move on rather than being copied.
        if (order < 0) {
            if (current_[i].trigger) {
                pending_.push_back({Event::Exit, exits_.size()});
                exits_.push_back(std::move(current_[i]));
            }
            ++i;
        } else if (order == 0) {
            if (current_[i].trigger) pending_.push_back({Event::Stay, next.size()});
            next.push_back(std::move(current_[i]));
            ++i, ++j;
        } else {
            const Keyed& k = found_[j];
            const Found& f = k.found;
            Pending ev{Event::Enter, next.size()};
            next.push_back({k.ka, k.kb, f.a, f.b, f.trigger, false, false});
            if (!f.trigger) {
                ev.collision = collisions_.size();
                collisions_.emplace_back();
                collisions_.emplace_back();
                details(f, collisions_[ev.collision], collisions_[ev.collision + 1]);
            }
            pending_.push_back(ev);
            ++j;
        }
    }
    if (!unchanged) current_.swap(next);
    next.clear();

    // Sending may change everything but the lists themselves: a collider that leaves meanwhile has its pairs
    // marked, and they go once every message is out.
    lastHeld_ = true;
    sending_ = true;
    for (const Pending& e : pending_) {
        // A stay of a pair nobody heard in this epoch still reaches nobody: it is not even looked at.
        if (e.event == Event::Stay) {
            followListeners();
            if (current_[e.pair].quiet == epoch_) continue;
        }
        send(e);
    }
    sending_ = false;
    if (gone_ > 0) {
        std::erase_if(current_, [](const Pair& p) { return p.gone; });
        gone_ = 0;
    }
    exits_.clear();
}

void ContactTracker::followListeners() {
    if (Component::listenersGeneration() != listeners_) {
        listeners_ = Component::listenersGeneration();
        ++epoch_;
    }
}

bool ContactTracker::staysHeard(Collider& c) {
    followListeners();
    Heard& h = heard_[c.serial_ % heard_.size()];
    const void* body = c.attachedRigidbody();
    if (h.serial != c.serial_ || h.epoch != epoch_ || h.body != body)
        h = {c.serial_, epoch_, body, anyoneHearsStay(c)};
    return h.heard;
}

void ContactTracker::send(const Pending& e) {
    Pair& p = e.event == Event::Exit ? exits_[e.pair] : current_[e.pair];
    if (p.gone || !inWorld(p.a) || !inWorld(p.b)) return;  // forgotten by an earlier callback, or left
    if (e.event == Event::Enter) {
        p.announced = true;
    } else if (e.event == Event::Stay) {
        // Most pairs are stays nobody listens for; they need no further checks.
        if (!staysHeard(*p.a) && !staysHeard(*p.b)) {
            p.quiet = epoch_;
            return;
        }
    }
    // The pair stays where it is until every send is done, whatever the callbacks change; what they change
    // may also change who hears stays. A stay's handler that adds, switches or destroys a component or
    // (de)activates an object moves the listener generation on, which the next stay follows; one that
    // re-parents an object may hand a collider to another body, so that drops the answers too. Handlers
    // of stays mostly aim and steer: their answers stand for the rest of the step.
    const std::uint64_t hierarchy = Transform::hierarchyGeneration();
    if (e.event != Event::Stay) ++epoch_;
    const Handle<Collider>& a = p.a;
    const Handle<Collider>& b = p.b;
    auto alive = [&] { return inWorld(a) && inWorld(b); };
    if (p.trigger) {
        Call call = e.event == Event::Enter ? Call::TriggerEnter
                    : e.event == Event::Stay ? Call::TriggerStay
                                              : Call::TriggerExit;
        deliver(*a, *b, call, nullptr, alive);
        if (alive()) deliver(*b, *a, call, nullptr, alive);
        if (Transform::hierarchyGeneration() != hierarchy) ++epoch_;
    } else {
        deliver(*a, *b, Call::CollisionEnter, &collisions_[e.collision], alive);
        if (alive()) deliver(*b, *a, Call::CollisionEnter, &collisions_[e.collision + 1], alive);
    }
}

void ContactTracker::forget(Collider& c, bool notify) {
    std::uint64_t k = c.serial_;
    lastHeld_ = false;  // the pairs held may no longer be the last list's
    std::vector<Pair> due;
    auto leaves = [&](Pair& p) {
        if (p.gone || (p.ka != k && p.kb != k)) return false;
        if (notify && p.trigger && p.announced) due.push_back(p);
        return true;
    };
    if (sending_) {
        for (Pair& p : current_)
            if (leaves(p)) {
                p.gone = true;
                ++gone_;
            }
    } else {
        std::erase_if(current_, leaves);
    }
    Handle<Collider> gone(&c);
    for (const Pair& p : due) {
        Handle<Collider> other = p.ka == k ? p.b : p.a;
        auto alive = [&] { return gone && inWorld(other); };
        if (alive()) deliver(*other, c, Call::TriggerExit, nullptr, alive);
    }
}

}  // namespace eng
