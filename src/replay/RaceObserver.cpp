/*
 * Watches a running race and records it for the chart and the ghost. Attaching finds the racers
 * and the finish and copies the track's layout; each observe call then notes new checkpoints and
 * takes ghost and chart samples when they fall due. `racers` and `objects_` run in parallel, so an
 * index means the same racer in both, and `along_` matches the waypoint list in the same way.
 * Without a GamePlayManager at attach, observing does nothing.
 */
#include "replay/RaceObserver.hpp"

#include <algorithm>
#include <numeric>

#include "platform/core/Engine.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Time.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/TerrainCollider.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "race/GamePlayManager.hpp"
#include "race/LevelManager.hpp"
#include "race/PlayerCheckPoints.hpp"
#include "race/TrackPoint.hpp"
#include "race/WaypointsManager.hpp"
#include "race/enemyTimer.hpp"
#include "state/GameConstants.hpp"

namespace {
constexpr float kKmh = 3.6f;
}

// Appends without clearing, so it is meant to run once per observer, after the waypoints have been
// gathered: from an empty list `along_` stays empty and progress reads 0 until a racer finishes.
void RaceObserver::attach(int trackIndex) {
    gpm_ = eng::Object::FindObjectOfType<GamePlayManager>();
    for (PlayerCheckPoints* p : eng::Object::FindObjectsOfType<PlayerCheckPoints>())
        if (p->CompareTag("Finish")) finish_ = p;
    if (!gpm_) return;
    // The player goes in first, so it also comes first among equals in the stable sort of
    // sample().
    if (gpm_->player) {
        racers.push_back({eng::PlayerPrefs::GetString(GameConstants::playerName, "You"), true, {}});
        objects_.emplace_back(gpm_->player);
    }
    LevelManager* lm = gpm_->lm;
    if (lm && trackIndex >= 0 && trackIndex < static_cast<int>(lm->enemies.size()) && lm->enemies[trackIndex])
        for (eng::Transform* car : lm->enemies[trackIndex]->transform().children()) {
            racers.push_back({car->gameObject().name, false, {}});
            objects_.emplace_back(&car->gameObject());
        }
    if (WaypointsManager::instance) {
        float sum = 0;
        const auto& w = WaypointsManager::instance->waypoints;
        // along_[i] is the distance from the first waypoint to waypoint i: legs of 30 and 40 m
        // give 0, 30, 70.
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (i > 0) sum += eng::Vector3::Distance(w[i - 1]->position(), w[i]->position());
            along_.push_back(sum);
            track.road.push_back({w[i]->position().x, w[i]->position().z});
        }
    }
    for (eng::GameObject* c : eng::GameObject::FindGameObjectsWithTag("CheckPoint"))
        track.checkpoints.push_back({c->transform().position().x, c->transform().position().z});
    // The first terrain sets the bounds and later ones widen them; starting from the existing
    // values could wrongly pull them in.
    bool first = true;
    for (eng::TerrainCollider* land : eng::Object::FindObjectsOfType<eng::TerrainCollider>()) {
        eng::Bounds b = land->bounds();
        track.minX = first ? b.min().x : std::min(track.minX, b.min().x);
        track.minZ = first ? b.min().z : std::min(track.minZ, b.min().z);
        track.maxX = first ? b.max().x : std::max(track.maxX, b.max().x);
        track.maxZ = first ? b.max().z : std::max(track.maxZ, b.max().z);
        first = false;
    }
}

// Share of the course covered, 0 to 1. With distances 0, 30, 70, a racer 14 m past waypoint 1 has
// done 44 of 70, about 0.63.
float RaceObserver::progress(eng::GameObject& racer) const {
    auto* clock = racer.GetComponent<enemyTimer>();
    if (clock && clock->completeTimeCheck) return 1;
    auto* tp = racer.GetComponent<TrackPoint>();
    if (!tp || !tp->trackPoint || along_.size() < 2 || !WaypointsManager::instance) return 0;
    const auto& w = WaypointsManager::instance->waypoints;
    // The distances were summed at attach; a waypoint list of another length no longer matches
    // them by index.
    if (w.size() != along_.size()) return 0;
    int i = std::clamp(tp->activeWaypointIndex, 0, static_cast<int>(along_.size()) - 1);
    float done = along_[i] + eng::Vector3::Distance(w[i]->position(), tp->trackPoint->transform().position());
    return std::clamp(done / along_.back(), 0.0f, 1.0f);
}

// Index in the finish's list of entered racers, 0 for the first home, or -1 when not in it. Both
// `count` and the list's size bound the search.
int RaceObserver::finishRow(const eng::GameObject& racer) const {
    if (!finish_) return -1;
    for (int i = 0; i < finish_->count && i < static_cast<int>(finish_->EnteredPlayers.size()); ++i)
        if (finish_->EnteredPlayers[i].get() == &racer) return i;
    return -1;
}

// Keeps the order of entry and passes over entries whose object is gone.
std::vector<RaceObserver::Finisher> RaceObserver::finishers() const {
    std::vector<Finisher> out;
    if (!finish_) return out;
    for (int i = 0; i < finish_->count && i < static_cast<int>(finish_->EnteredPlayers.size()); ++i)
        if (eng::GameObject* racer = finish_->EnteredPlayers[i].get()) {
            auto* clock = racer->GetComponent<enemyTimer>();
            const bool player = racer->CompareTag("Player");
            out.push_back({player ? eng::PlayerPrefs::GetString(GameConstants::playerName, "You") : racer->name,
                           clock ? clock->enemyTime : "", clock ? clock->timeCheck : 0.0f, player});
        }
    return out;
}

// Asks about the opponents alone: the player is skipped, and with no opponents the answer is true.
bool RaceObserver::allHome() const {
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (racers[i].player) continue;
        eng::GameObject* o = objects_[i].get();
        auto* clock = o ? o->GetComponent<enemyTimer>() : nullptr;
        if (!clock || !clock->completeTimeCheck) return false;
    }
    return true;
}

void RaceObserver::observe() {
    if (!gpm_) return;
    const double t = eng::Time::timeSinceLevelLoad();
    // The manager's checkpoint stays set between passes, so the search stamps each one once, at
    // its first sighting.
    if (gpm_->checkPoint && std::find(passed_.begin(), passed_.end(), gpm_->checkPoint) == passed_.end()) {
        passed_.push_back(gpm_->checkPoint);
        checkpointTimes.push_back(t);
    }
    if (t >= nextGhost_ && gpm_->player) {
        const eng::Transform& p = gpm_->player->transform();
        ghost.push_back({p.position().x, p.position().y, p.position().z, p.rotation().eulerY()});
        // Stepping from the due time rather than from `t` keeps frame delays from adding up;
        // GhostRider::at relies on even spacing, as it finds samples by index. A late frame is
        // made up one sample per call.
        nextGhost_ += 1.0 / ReplayFile::kGhostRate;
    }
    if (t >= nextSample_) {
        sample(t);
        nextSample_ += 1.0;
    }
}

void RaceObserver::sample(double t) {
    // Places: the finishers in their order, then the rest by how much of the course they have covered.
    struct Standing {
        std::size_t racer;
        int row;
        float covered;
    };
    std::vector<Standing> order;
    // A racer whose object is gone gets no point, and those behind it move up a place.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (eng::GameObject* o = objects_[i].get()) order.push_back({i, finishRow(*o), progress(*o)});
    // Finishers have a row of 0 or more and lead by it; the others follow by distance covered.
    // Rows 1, -1, 0 thus take places 2, 3, 1.
    std::stable_sort(order.begin(), order.end(), [](const Standing& a, const Standing& b) {
        if ((a.row >= 0) != (b.row >= 0)) return a.row >= 0;
        if (a.row >= 0) return a.row < b.row;
        return a.covered > b.covered;
    });
    for (std::size_t k = 0; k < order.size(); ++k) {
        eng::GameObject& o = *objects_[order[k].racer].get();
        // Without a Rigidbody the speed is recorded as 0.
        auto* body = o.GetComponent<eng::Rigidbody>();
        eng::Vector3 at = o.transform().position();
        racers[order[k].racer].points.push_back(
            {t, at.x, at.z, body ? body->velocity().magnitude() * kKmh : 0.0f, static_cast<int>(k) + 1});
    }
}
