/*
 * Owns a scene's objects and drives their components through the start, fixed, update and late
 * passes, then frees what was marked for destruction. objects_ holds ownership, while components_
 * and the pass lists hold plain pointers in registration order, and each object or component
 * remembers its own slot. Removal during a frame mostly just empties slots, so indexes held
 * elsewhere stay right; compact later closes the gaps, renumbers the slots and rebuilds the pass
 * lists. destroyPending ends with that compaction, which must happen before another pass reads the
 * lists.
 */
#include "platform/core/Scene.hpp"

#include <algorithm>

#include "platform/core/Engine.hpp"

namespace eng {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Runs before the systems go, so OnDestroy is called while they still exist.
    destroyAll();
    systems_.clear();
}

GameObject& Scene::CreateGameObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& go = *owned;
    go.objectIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        go.transform_->parent_ = parent;
        parent->children_.push_back(go.transform_);
        // Takes the parent's state directly, without notices, since the new object has only its
        // transform so far.
        go.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
        Transform::hierarchyChanged();
    }
    return go;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->transform().parent()) out.push_back(o.get());
    return out;
}

void Scene::registerComponent(Component* c) {
    // The index is both the slot in components_ and the sort key of the pass lists; appending
    // keeps those lists in ascending order.
    c->passIndex_ = components_.size();
    components_.push_back(c);
    if (c->wants_ & Component::kWantsFixed) fixedList_.push_back(c);
    if (c->wants_ & Component::kWantsUpdate) updateList_.push_back(c);
    if (c->wants_ & Component::kWantsLate) lateList_.push_back(c);
    c->listed_ = c->wants_ & Component::kPassBits;
}

void Scene::rebuildPassLists() {
    fixedList_.clear();
    updateList_.clear();
    lateList_.clear();
    // Reads each entry without a null check, so components_ must already be free of empty slots,
    // as compact leaves it.
    for (Component* c : components_) {
        if (c->wants_ & Component::kWantsFixed) fixedList_.push_back(c);
        if (c->wants_ & Component::kWantsUpdate) updateList_.push_back(c);
        if (c->wants_ & Component::kWantsLate) lateList_.push_back(c);
        c->listed_ = c->wants_ & Component::kPassBits;
    }
}

void Scene::relist(Component& c) {
    // The index may be left over from another scene, so the slot must also point back at this
    // component.
    if (c.passIndex_ >= components_.size() || components_[c.passIndex_] != &c) return;  // not (or no longer) ours
    relistIn(fixedList_, Component::kWantsFixed, c);
    relistIn(updateList_, Component::kWantsUpdate, c);
    relistIn(lateList_, Component::kWantsLate, c);
}

void Scene::relistIn(std::vector<Component*>& list, unsigned bit, Component& c) {
    if (!(c.wants_ & bit) || (c.listed_ & bit)) return;
    c.listed_ |= bit;
    // Before the first listed component created after it; the slots a running pass emptied stay put.
    auto at = std::find_if(list.begin(), list.end(), [&](Component* o) { return o && o->passIndex_ > c.passIndex_; });
    std::size_t p = static_cast<std::size_t>(at - list.begin());
    list.insert(at, &c);
    // Inserting shifts the entries of a running pass, so its cursor has to move too. With slots 2,
    // 5, 9 listed and 7 inserted at place 2, a pass at place 2 moves to 3 and stays on 9, while a
    // pass at place 0 only has its end moved from 3 to 4 and still reaches 7.
    if (pass_.list != &list) return;
    if (p <= pass_.at) {
        ++pass_.at;  // behind the pass: reached next frame, as before it left
        ++pass_.end;
    } else if (p <= pass_.end) {
        ++pass_.end;  // ahead of the pass: reached in this one
    }
}

void Scene::endBuild() {
    // Builds nest, and only the outermost end wakes the new components.
    if (--buildDepth_ > 0) return;
    awakeNew();
}

void Scene::awakeNew() {
    while (needsAwake_) {
        // Cleared before the sweep, so a request raised by an Awake during it brings another
        // sweep.
        needsAwake_ = false;
        // Index loops: Awake may create more objects and components.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i];
            if (c && !c->awoken_ && !c->destroyed_ && c->gameObject().activeInHierarchy()) c->awake();
        }
    }
}

void Scene::startPass() {
    if (pendingStart_.empty()) return;
    // Start may create components that also want a start in this pass.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        if (c->destroyed_ || !c->isOnNotified_) {
            // Switched off again before its start: it is listed anew when next switched on, so the list
            // never fills with the parts of a scene that wait switched off (unchosen tracks, bikes, panels).
            c->pendingStart_ = false;
            pendingStart_[i] = nullptr;
        } else {
            c->pendingStart_ = false;
            // Set before the call, so the component already counts as started for whatever its
            // Start does.
            c->started_ = true;
            pendingStart_[i] = nullptr;
            c->Start();
        }
    }
    std::erase(pendingStart_, nullptr);
}

// Calls the components of one list that are switched on and started. Entries that no longer belong
// are emptied during the loop and erased after it, so places do not shift under the cursor. The
// end is fixed at the outset: components registered during the pass are appended beyond it and
// wait for the next one.
template <unsigned Bit, class Call> void Scene::runPass(std::vector<Component*>& list, Call call) {
    bool dropped = false;
    auto drop = [&](std::size_t i) {
        // A component that moved to another scene this frame is listed there now.
        if (&list[i]->gameObject().scene() == this) list[i]->listed_ &= ~Bit;
        list[i] = nullptr;
        dropped = true;
    };
    // Shared with relistIn, which moves this cursor when it inserts into the list being run.
    pass_ = {&list, 0, list.size()};
    for (std::size_t& i = pass_.at; i < pass_.end; ++i) {
        // Components live apart on the heap; asking for the next ones early hides most of the wait.
        if (i + 16 < pass_.end) __builtin_prefetch(list[i + 16]);
        Component* c = list[i];
        if (!c) continue;
        if (!(c->wants_ & Bit) || !c->isOnNotified_ || c->destroyed_) {
            drop(i);
            continue;
        }
        // A component that is on but not yet started is passed over and keeps its place.
        if (c->started_) {
            call(c);
            // Uses the cursor afresh, because the call may have inserted entries in front of this
            // one.
            if (!(list[pass_.at]->wants_ & Bit)) drop(pass_.at);
        }
    }
    pass_ = {};
    if (dropped) std::erase(list, nullptr);
}

void Scene::fixedUpdatePass() {
    runPass<Component::kWantsFixed>(fixedList_, [](Component* c) { c->FixedUpdate(); });
}

void Scene::systemsFixedStep(float dt) {
    // Indexed, so a system added during the step does not break the loop.
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->fixedStep(dt);
}

void Scene::updatePass() {
    runPass<Component::kWantsUpdate>(updateList_, [](Component* c) { c->Update(); });
}

void Scene::animationPass() {
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i].second->animationPass();
}

void Scene::lateUpdatePass() {
    runPass<Component::kWantsLate>(lateList_, [](Component* c) { c->LateUpdate(); });
}

// Marks the whole subtree, parents before children. The early return keeps an object from being
// queued twice when both it and its parent are destroyed.
void Scene::markDestroyed(GameObject& object) {
    if (object.destroyed_) return;
    object.destroyed_ = true;
    pendingDestroyObjects_.push_back(&object);
    for (Transform* child : object.transform().children()) markDestroyed(child->gameObject());
}

namespace {
void collectSubtree(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children()) collectSubtree(c->gameObject(), out);
}
}  // namespace

void Scene::destroyPending() {
    Engine& engine = Engine::current();
    // OnDestroy may queue more, so batches are taken until both queues are empty. Each batch is
    // moved out first, and new requests land in the emptied queue.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        auto comps = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (Component* c : comps) {
            GameObject& go = c->gameObject();
            if (go.destroyed_) continue;  // goes with its object below
            c->destroyed_ = true;
            c->refreshEnabled();
            if (c->awoken_) c->OnDestroy();
            engine.stopRoutines(*c);
            engine.cancelCalls(*c, nullptr);
            // Must precede the erase below, which frees the component. The pass lists may still
            // point at it until compact rebuilds them.
            components_[c->passIndex_] = nullptr;
            needsCompact_ = true;
            auto& list = go.components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
            go.componentsChanged();
        }

        auto objs = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        // Notices first, for the whole batch, while every object of it still answers calls.
        for (GameObject* o : objs)
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->destroyed_) continue;
                c->destroyed_ = true;
                c->refreshEnabled();
                if (c->awoken_ && c != o->transform_) c->OnDestroy();
                engine.stopRoutines(*c);
                engine.cancelCalls(*c, nullptr);
            }
        for (GameObject* o : objs) {
            for (auto& c : o->components_)
                if (c.get() != o->transform_) components_[c->passIndex_] = nullptr;
            o->transform_->detachFromParent();
            // A child outside this batch, such as one created under the object after it was
            // marked, lives on as a root object.
            for (Transform* child : o->transform_->children()) {
                child->parent_ = nullptr;
                child->forgetWorld();
            }
            o->transform_->children_.clear();
            Transform::hierarchyChanged();
        }
        // Freed only after every object of the batch is unlinked, since unlinking follows pointers
        // between them.
        for (GameObject* o : objs) objects_[o->objectIndex_].reset();
        if (!objs.empty()) needsCompact_ = true;
    }
    compact();
}

void Scene::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase(components_, nullptr);
    // With slots A, empty, C, the entry C moves from index 2 to 1. Order is kept, so the rebuilt
    // pass lists run as before.
    for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->passIndex_ = i;
    std::erase(objects_, nullptr);
    for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->objectIndex_ = i;
    std::erase_if(pendingStart_, [](Component* c) { return c == nullptr; });
    rebuildPassLists();
}

void Scene::destroyAll() {
    // Marking the roots is enough, as markDestroyed goes down to the children.
    for (auto& o : objects_)
        if (o && !o->transform().parent()) markDestroyed(*o);
    // destroyPending needs a current engine to stop routines and calls; without one the objects
    // are freed with no OnDestroy notices.
    if (Engine::currentOrNull()) {
        destroyPending();
    } else {
        objects_.clear();
        components_.clear();
    }
}

void Scene::sendApplicationQuit() {
    // Indexed and null-checked, because a quit notice may add components and slots may be empty
    // until the next compaction.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]; c && c->awoken_ && !c->destroyed_) c->OnApplicationQuit();
}

// Takes a subtree's components out of this scene's lists without freeing them. Their pendingStart_
// flags stay set, which is how adopt knows which ones still wait for Start.
void Scene::unregisterObject(GameObject& root) {
    std::vector<GameObject*> subtree;
    collectSubtree(root, subtree);
    for (GameObject* o : subtree)
        for (auto& c : o->components_)
            if (c.get() != o->transform_) {
                components_[c->passIndex_] = nullptr;
                // Emptied, not erased, so a startPass in progress keeps its place.
                std::replace(pendingStart_.begin(), pendingStart_.end(), c.get(), static_cast<Component*>(nullptr));
            }
    needsCompact_ = true;
}

// Takes over a subtree given up by another scene, root first and the rest in the order given. The
// components keep their awoken and started state, so no Awake is sent again.
void Scene::adopt(std::unique_ptr<GameObject> root, std::vector<std::unique_ptr<GameObject>> rest) {
    auto take = [this](std::unique_ptr<GameObject> o) {
        o->scene_ = this;
        o->objectIndex_ = objects_.size();
        for (auto& c : o->components_) {
            if (c.get() == o->transform_) continue;
            // Gives the component a new slot and new pass entries here, replacing the index from
            // its former scene.
            registerComponent(c.get());
            if (c->pendingStart_) pendingStart_.push_back(c.get());
        }
        objects_.push_back(std::move(o));
    };
    take(std::move(root));
    for (auto& o : rest) take(std::move(o));
}

}  // namespace eng
