#pragma once
/// How a designer dresses the tracks with moving props, from data/props.json: where the barrier, the arrow
/// chasers, the blinking lights, the siren and the drifting and pulsing markers stand relative to the road,
/// and which tracks hold the machine yard and the breakable chain. A bad file stops with the file, the field
/// and what was expected.
#include <vector>

namespace eng {
class DataFile;
}

struct PropsSettings {
    struct Barrier {
        float ahead = 12, height = 1.2f, swingSeconds = 4, gateDepth = 2;
    } barrier;
    struct TurnArrows {
        float minTurn = 60, before = 25, offset = 2.5f, spacing = 3, interval = 0.7f;
        int perTrack = 6;
    } turnArrows;
    struct Lights {
        float offset = 3, height = 3, frequency = 0.5f;
    } checkpointLights;
    struct Siren {
        float behind = 10, offset = 9;
    } siren;
    struct Markers {
        float height = 7, startSize = 3, minSize = 1, maxSize = 6, speed = 2;
    } markers;
    struct Birds {
        float height = 18, radius = 14, speedMod = 4, offset = 30;
    } birds;
    struct Clouds {
        int count = 3;
        float height = 45, drift = 0.6f;
    } clouds;
    struct Yard {
        std::vector<int> tracks;  ///< 1 to 16
        float at = 0.35f;         ///< share of the race distance from the start
        float offset = 28;        ///< metres right of the road centre
        float body = 0.2f, hand = 0.3f, tool = 0.4f, scoop = 0.3f;  ///< the arms' rotation settings
    } yard;
    struct Chain {
        std::vector<int> tracks;
        float at = 0.5f, offset = 16;
        int links = 6;
        float breakForce = 3000;  ///< newtons
    } chain;

    static PropsSettings load();
    static PropsSettings read(const eng::DataFile& file);
    static bool holds(const std::vector<int>& tracks, int trackNumber);
};
