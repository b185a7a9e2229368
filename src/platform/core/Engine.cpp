/*
 * Runs the game: it owns the scenes, the clock, the scheduled calls and the routines, and `step`
 * advances them all by one frame in a fixed order. Frame hooks come first, then as many fixed
 * steps as the clock asks for, the update pass, due calls, routines, animation, late update and
 * rendering. Destruction and scene changes are only noted during the frame and carried out in
 * `endOfFrame`, so the passes don't lose objects under their feet. Calls and routines hold a life
 * token of their component, which is checked before they run.
 */
#include "platform/core/Engine.hpp"

#include <algorithm>
#include <limits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"

namespace eng {

namespace {
Engine* g_current = nullptr;
}

// Engines can be nested: each remembers the one before it and puts it back when destroyed, so they
// must go in reverse order of creation. `g_current` is set before the scene is made, so code that
// asks for `current` meanwhile finds this engine.
Engine::Engine() : previous_(g_current) {
    g_current = this;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
}

Engine::~Engine() {
    // The scenes go first, while the services and `current` still work for anything that is being
    // torn down. Coroutine frames aren't freed by their handles, so each one left over is
    // destroyed by hand.
    active_.reset();
    persistent_.reset();
    services_.clear();
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    g_current = previous_;
}

Engine& Engine::current() {
    if (!g_current) {
        std::fputs("engine used before one was made\n", stderr);
        std::abort();
    }
    return *g_current;
}

Engine* Engine::currentOrNull() { return g_current; }

// Scenes ------------------------------------------------------------------------------------------

void Engine::registerScene(std::string name, SceneBuilder build) {
    registry_.push_back({std::move(name), std::move(build)});
}

// The position in registration order is the build index. If a name was registered twice, the first
// one is found.
int Engine::findScene(std::string_view name) const {
    for (std::size_t i = 0; i < registry_.size(); ++i)
        if (registry_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Engine::loadSceneNow(std::string_view name) {
    if (!requestScene(name)) return false;
    // Switches on the spot, destroying the active scene, so this belongs between frames.
    // `requestScene` only notes the index, and `endOfFrame` does the switch.
    switchScene();
    return true;
}

bool Engine::requestScene(std::string_view name) {
    int idx = findScene(name);
    if (idx < 0) {
        Debug::LogError("Scene '" + std::string(name) + "' can't be loaded: no scene of that name is registered");
        return false;
    }
    // Only one request is held: a later one in the same frame replaces it.
    pendingScene_ = idx;
    return true;
}

bool Engine::requestScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " can't be loaded: the build has " + std::to_string(sceneCount()) + " scenes");
        return false;
    }
    pendingScene_ = buildIndex;
    return true;
}

std::shared_ptr<AsyncOperation> Engine::requestSceneAsync(std::string_view name) {
    if (!requestScene(name)) return nullptr;
    pendingOp_ = std::make_shared<AsyncOperation>();
    return pendingOp_;
}

Scene& Engine::activeScene() {
    if (!active_) active_ = std::make_unique<Scene>("Untitled", -1);
    return *active_;
}

std::vector<Scene*> Engine::loadedScenes() {
    std::vector<Scene*> out{persistent_.get()};
    if (active_) out.push_back(active_.get());
    return out;
}

template <class F> void Engine::eachScene(F&& f) {
    f(*persistent_);
    if (active_) f(*active_);
}

void Engine::switchScene() {
    // The request is taken out before anything runs, so a scene that asks for another one while it
    // is built leaves a new request that isn't overwritten. The index was checked when the request
    // was made.
    int idx = std::exchange(pendingScene_, -1);
    auto op = std::exchange(pendingOp_, nullptr);
    if (active_) {
        active_->destroyAll();
        active_.reset();
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
    std::erase_if(calls_, [](const Call& c) { return c.cancelled || c.life.expired(); });
    const SceneEntry& entry = registry_[static_cast<std::size_t>(idx)];
    // Made active before it is built, so a builder that calls `activeScene` gets the new scene.
    active_ = std::make_unique<Scene>(entry.name, idx);
    clock_.levelLoadTime = clock_.time;
    active_->beginBuild();
    if (entry.build) entry.build(*active_);
    active_->endBuild();
    if (op) {
        op->progress = 1.0f;
        op->isDone = true;
    }
}

// Frame loop --------------------------------------------------------------------------------------

void Engine::step(double unscaledDt) {
    Clock& c = clock_;
    ++c.frameCount;
    c.unscaledDeltaTime = static_cast<float>(unscaledDt);
    c.unscaledTime += unscaledDt;
    // The cap applies before the scale: with a maximum of 0.1 and a scale of 0.5, a frame of 0.4 s
    // moves game time by 0.05 s, while `unscaledTime` moves by the full 0.4.
    double scaled = std::min<double>(unscaledDt, c.maximumDeltaTime) * c.timeScale;
    c.deltaTime = static_cast<float>(scaled);
    c.frameStep = scaled;
    c.time += scaled;

    // A hook may register another one (a service made on first use); run a copy, so the list can grow.
    for (std::size_t i = 0; i < frameHooks_.size(); ++i) {
        auto hook = frameHooks_[i].second;
        hook();
    }
    eachScene([](Scene& s) { s.startPass(); });

    // Fixed steps are whole ticks of scaled time, so nothing but the inputs decides how many run.
    auto target = static_cast<std::uint64_t>(std::floor(c.time / c.fixedDeltaTime + 1e-7));
    while (c.fixedTicks < target) {
        ++c.fixedTicks;
        // Computed from the tick count, not summed up, so rounding errors don't build up.
        c.fixedTime = static_cast<double>(c.fixedTicks) * c.fixedDeltaTime;
        c.inFixedStep = true;
        eachScene([](Scene& s) { s.fixedUpdatePass(); });
        eachScene([&](Scene& s) { s.systemsFixedStep(c.fixedDeltaTime); });
        c.inFixedStep = false;
        // Repeated after each fixed step, so that what one step adds can be started before the
        // next step or the update pass.
        eachScene([](Scene& s) { s.startPass(); });
    }

    eachScene([](Scene& s) { s.startPass(); });
    eachScene([](Scene& s) { s.updatePass(); });
    runCalls();
    runRoutines();
    eachScene([](Scene& s) { s.animationPass(); });
    eachScene([](Scene& s) { s.lateUpdatePass(); });
    if (renderHook_) renderHook_();
    endOfFrame();
}

void Engine::run(double seconds, double dt) {
    // Half a step is taken off so that rounding can't add a frame: 1 s in steps of 0.25 ends at
    // 0.875, which gives four frames. `dt` must be above 0, or the loop ends only by `quit`.
    double end = clock_.unscaledTime + seconds - dt * 0.5;
    while (clock_.unscaledTime < end && !quitting_) step(dt);
}

int Engine::addFrameStartHook(std::function<void()> hook) {
    frameHooks_.emplace_back(++hookSeq_, std::move(hook));
    return hookSeq_;
}

void Engine::removeFrameStartHook(int id) {
    std::erase_if(frameHooks_, [id](auto& h) { return h.first == id; });
}

void Engine::destroyLater(GameObject& object, float delay) {
    // The delay counts in scaled game time and is looked at in `endOfFrame`, so even a delay of 0
    // lasts until the end of the frame. The handle copes with an object destroyed earlier by other
    // means.
    delayedDestroys_.emplace_back(Handle<GameObject>(object), clock_.time + delay);
}

void Engine::endOfFrame() {
    if (!delayedDestroys_.empty()) {
        for (auto& [h, due] : delayedDestroys_)
            if (GameObject* o = h.get(); o && due <= clock_.time) {
                // Marking comes before `destroyPending` below, so an object that is due goes in
                // this same frame. Resetting the handle lets one erase remove both these entries
                // and those whose object was already gone.
                o->scene().markDestroyed(*o);
                h.reset();
            }
        std::erase_if(delayedDestroys_, [](auto& d) { return !d.first; });
    }
    eachScene([](Scene& s) { s.destroyPending(); });
    eachScene([](Scene& s) {
        for (std::size_t i = 0; i < s.systems_.size(); ++i) s.systems_[i].second->endOfFrame();
    });
    // Last of all, when no pass is still walking the old scene.
    if (pendingScene_ >= 0) switchScene();
}

// Scheduled calls ---------------------------------------------------------------------------------

void Engine::scheduleCall(Component& owner, Component::Method method, float delay, float rate) {
    // An infinite or NaN delay would give a due time that can't be ordered, so it counts as 0;
    // negative delays do too. A negative `rate` marks a call that runs once.
    if (!std::isfinite(delay)) delay = 0;
    calls_.push_back({&owner, owner.lifeToken(), method, clock_.time + std::max(0.0f, delay), rate, ++callSeq_});
    nextCallDue_ = std::min(nextCallDue_, calls_.back().due);
}

void Engine::cancelCalls(const Component& owner, const Component::Method* method) {
    // Calls are only marked, because `runCalls` may be holding indices into the list.
    // `nextCallDue_` may then be too early, which at worst costs one needless check.
    for (auto& c : calls_)
        if (c.owner == &owner && (!method || c.method == *method)) c.cancelled = true;
}

bool Engine::hasCalls(const Component& owner, const Component::Method* method) const {
    for (auto& c : calls_)
        if (c.owner == &owner && !c.cancelled && !c.life.expired() && (!method || c.method == *method)) return true;
    return false;
}

void Engine::runCalls() {
    const double now = clock_.time;
    // Most frames have nothing due: the calls wait for their time untouched. A call whose component has gone
    // meanwhile waits too, harmlessly (it never runs and asks nothing), until the next frame that runs calls.
    if (calls_.empty() || now < nextCallDue_) return;
    // The due calls are picked before any of them runs, so one scheduled by a running call waits
    // for a later frame. They run by due time, and in order of scheduling where the times are
    // equal.
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < calls_.size(); ++i)
        if (!calls_[i].cancelled && calls_[i].due <= now) due.push_back(i);
    std::sort(due.begin(), due.end(), [this](std::size_t a, std::size_t b) {
        return calls_[a].due != calls_[b].due ? calls_[a].due < calls_[b].due : calls_[a].seq < calls_[b].seq;
    });
    for (std::size_t i : due) {
        // Calls added while running only append, so the index stays valid; re-read it after each call.
        for (int guard = 0; guard < 1000; ++guard) {
            Call& c = calls_[i];
            if (c.cancelled || c.life.expired() || c.due > now) break;
            Component* owner = c.owner;
            Component::Method m = c.method;
            // The entry is updated before the method runs, because the method may schedule calls
            // and so move the list, leaving `c` dangling. The smallest rate makes sure that the
            // due time moves on even for a rate of 0.
            if (c.rate < 0)
                c.cancelled = true;
            else
                c.due += std::max(c.rate, 1e-4f);
            (owner->*m)();
        }
    }
    std::erase_if(calls_, [](const Call& c) { return c.cancelled || c.life.expired(); });
    nextCallDue_ = std::numeric_limits<double>::infinity();
    for (const Call& c : calls_) nextCallDue_ = std::min(nextCallDue_, c.due);
}

// Routines ----------------------------------------------------------------------------------------

namespace detail {
// Notes the frame of the suspension, which `runRoutines` compares so as to resume the routine in a
// later frame only.
void markSuspended(Routine::promise_type& p) { p.suspendedFrame = Engine::current().clock().frameCount; }
double gameTimeNow() { return Engine::current().clock().time; }
}  // namespace detail

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrowing is how the handlers below get at the exception in flight. Once it is logged,
        // the coroutine goes on to its final suspend point, so an error ends this routine and not
        // the frame.
        throw;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("routine stopped by an error: ") + e.what());
    } catch (...) {
        Debug::LogError("routine stopped by an unknown error");
    }
}

RoutineId Engine::startRoutine(Component& owner, Routine routine) {
    // From here on the handle is owned by this function, so each way out must store or destroy it.
    // The routine runs at once, inside this call, up to its first suspension; an id of 0 means
    // that it never started.
    Routine::Handle h = routine.release();
    if (!h) return 0;
    if (!owner.gameObject().activeInHierarchy() || owner.destroyed_) {
        Debug::LogError("Routine can't start: object '" + owner.name() + "' is inactive");
        h.destroy();
        return 0;
    }
    RoutineId id = ++routineSeq_;
    routines_.push_back({&owner, owner.lifeToken(), h, id});
    // The entry is found again by index after `resume`, since the routine may start others and
    // move the list.
    std::size_t i = routines_.size() - 1;
    routines_[i].running = true;
    h.resume();
    RoutineEntry& e = routines_[i];
    e.running = false;
    if (h.done() || e.cancelled) {
        h.destroy();
        e.handle = {};
    }
    return id;
}

// A routine that is running right now is only marked; it is freed once it has suspended again.
template <class Match> void Engine::stopRoutinesWhere(Match match) {
    for (auto& r : routines_)
        if (r.handle && match(r)) {
            r.cancelled = true;
            if (!r.running) {
                r.handle.destroy();
                r.handle = {};
            }
        }
}

void Engine::stopRoutine(const Component& owner, RoutineId id) {
    stopRoutinesWhere([&](const RoutineEntry& r) { return r.owner == &owner && r.id == id; });
}

void Engine::stopRoutines(const Component& owner) {
    stopRoutinesWhere([&](const RoutineEntry& r) { return r.owner == &owner; });
}

void Engine::stopRoutines(const GameObject& object) {
    stopRoutinesWhere(
        [&](const RoutineEntry& r) { return !r.life.expired() && &r.owner->gameObject() == &object; });
}

std::size_t Engine::routineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(),
                                                  [](const RoutineEntry& r) { return r.handle && !r.cancelled; }));
}

void Engine::runRoutines() {
    if (routines_.empty()) return;
    using Wait = Routine::promise_type::Wait;
    const std::uint64_t frame = clock_.frameCount;
    const double now = clock_.time;
    // The length is fixed beforehand, so routines started during the pass wait their turn, and
    // finished entries are only emptied until the loop is over, which keeps the indices valid.
    for (std::size_t i = 0, n = routines_.size(); i < n; ++i) {
        Routine::Handle h = routines_[i].handle;
        if (!h) continue;
        if (routines_[i].life.expired()) {
            h.destroy();
            routines_[i].handle = {};
            continue;
        }
        auto& p = h.promise();
        if (p.suspendedFrame >= frame) continue;  // never twice in the frame it waited in
        // An `Until` wait without a condition counts as ready; otherwise the condition is asked
        // once in each frame.
        bool ready = p.wait == Wait::Frame || p.wait == Wait::None || (p.wait == Wait::Seconds && now >= p.wakeTime) ||
                     (p.wait == Wait::Until && (!p.until || p.until()));
        if (!ready) continue;
        routines_[i].running = true;
        h.resume();
        RoutineEntry& e = routines_[i];
        e.running = false;
        if (h.done() || e.cancelled) {
            h.destroy();
            e.handle = {};
        }
    }
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

// App ---------------------------------------------------------------------------------------------

void Engine::quit() {
    if (quitting_) return;
    // Set before anyone is told, so a handler that calls `quit` again returns at once. The current
    // frame still finishes, and `run` starts no further one.
    quitting_ = true;
    eachScene([](Scene& s) { s.sendApplicationQuit(); });
    Application::runQuitHooks();
}

}  // namespace eng
