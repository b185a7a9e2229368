#pragma once
/// Watches a race from outside, between frames, and keeps what a chart and a ghost need: every racer's
/// place, position and speed once a second, the player's path five times a second, the times at which the
/// player passed its checkpoints, and the track seen from above. It only reads the scene, so a race with
/// an observer runs exactly as one without.
#include <string>
#include <vector>

#include "platform/core/Handle.hpp"
#include "replay/ReplayFile.hpp"

namespace eng {
class GameObject;
}
class GamePlayManager;
class PlayerCheckPoints;

struct ChartPoint {
    double t = 0;     ///< race time, s
    float x = 0, z = 0;
    float speed = 0;  ///< km/h
    int place = 0;    ///< 1 = leading
};

struct ChartRacer {
    std::string name;
    bool player = false;
    std::vector<ChartPoint> points;
};

/// The track from above, in world metres.
struct ChartTrack {
    std::vector<std::pair<float, float>> road;         ///< the course's waypoints, start to finish
    std::vector<std::pair<float, float>> checkpoints;  ///< in course order
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;      ///< the land's bounds
};

class RaceObserver {
public:
    /// Finds the racers and the track; call once the level has been set up (after the first frame).
    void attach(int trackIndex);
    /// After every frame.
    void observe();

    std::vector<ChartRacer> racers;  ///< the player first, then the opponents in their order
    ChartTrack track;
    std::vector<double> checkpointTimes;
    std::vector<GhostSample> ghost;

    struct Finisher {
        std::string name, time;  ///< time as the racer's clock shows it
        float seconds = 0;
        bool player = false;
    };
    /// The racers home so far, in their order.
    std::vector<Finisher> finishers() const;
    /// Every opponent is home.
    bool allHome() const;

    /// Share of the course a racer has covered, 0..1 (1 once home).
    float progress(eng::GameObject& racer) const;

private:
    void sample(double t);
    int finishRow(const eng::GameObject& racer) const;

    GamePlayManager* gpm_ = nullptr;
    PlayerCheckPoints* finish_ = nullptr;
    std::vector<eng::Handle<eng::GameObject>> objects_;  ///< parallel to racers
    std::vector<float> along_;
    std::vector<const eng::GameObject*> passed_;  ///< checkpoints the player has passed
    double nextSample_ = 0, nextGhost_ = 0;
};
