#pragma once
/// How the autopilot rides, from data/autopilot.json: its skill (0..1), how far ahead it aims and looks
/// for turns, the speeds it takes turns and straights at, and when it counts the bike as fallen or stuck.
#include <string_view>

namespace eng {
class DataFile;
}

struct AutopilotTuning {
    float skill = 0.85f;            ///< 0 cautious and slow .. 1 on the limit
    float lookAhead = 7;            ///< m ahead of the bike's place on the course it steers at
    float lookAheadPerSpeed = 0.45f;///< extra m of aim per m/s of speed
    float fullSteerAngle = 50;      ///< degrees off the aim that give full lock
    float fullLockSpeed = 20;       ///< m/s from which it may turn the bars to full lock
    float lowSpeedLock = 0.4f;      ///< share of the lock it uses at a standstill
    float gripSteerAngle = 9;       ///< degrees of front wheel angle beyond which it never turns the bars
    float brakeLookAhead = 45;      ///< m ahead it looks for turns to brake for
    float cornerGrip = 4;           ///< m/s² of sideways grip it counts on in a turn (speed² / radius) at full
                                    ///< skill, per unit of the bike's tyre grip (its `stiffness`)
    float slowCornerSpeed = 7;      ///< m/s it never slows below for a turn
    float straightSpeed = 28;       ///< m/s on a straight when it rides no bike of its own (else the bike's limit)
    float wheelieLimit = 12;        ///< degrees nose-up at which it eases off the throttle
    float brakeMargin = 1.5f;       ///< m/s over the wanted speed before it brakes rather than coasts
    float skidAngle = 8;            ///< degrees between heading and travel beyond which it lets the brake off
    float brakeDecel = 6;           ///< m/s² it counts on when braking for a turn ahead, at full skill, per unit
                                    ///< of the bike's tyre grip
    float skillFloor = 0.7f;        ///< share of that grip and braking it dares at skill 0 (all of it at 1)
    float lineMargin = 1.5f;        ///< m its racing line keeps from the road's edges
    float lineSpacing = 8;          ///< m between the points of its racing line
    float lineTolerance = 2.5f;     ///< m off its line it rides on unworried
    float wideSlowing = 0.04f;      ///< share of its speed it gives up per m further off its line (half at most)
    float boostAngle = 6;           ///< degrees of turn ahead below which it boosts
    float uprightLimit = 0.35f;     ///< the bike's up axis below this height counts as fallen
    float fallenFor = 1;            ///< s fallen before it resets the bike
    float stuckSpeed = 1;           ///< m/s below which a racing bike counts as stuck
    float stuckFor = 3;             ///< s stuck before it resets and backs off
    float reverseFor = 1.2f;        ///< s of reversing after a reset for being stuck
    float jumpSpeed = 30;           ///< m/s at most over a jump's lip, so the bike lands on the landing
    float restuckWithin = 12;       ///< s: stuck again this soon, near the same place, it puts the bike back
                                    ///< on its line
    float offCourse = 12;           ///< m from the course beyond which it heads straight back
    float turnBackAngle = 70;       ///< degrees off its aim beyond which it slows to the slow corner speed
    float trafficLookAhead = 25;    ///< m ahead it watches for opponents in its path
    float passClearance = 3;        ///< m sideways it keeps from an opponent it passes

    /// Reads the file of the content folder; throws eng::DataError naming the file and field.
    static AutopilotTuning load(std::string_view file = "autopilot.json");
    static AutopilotTuning read(const eng::DataFile& file);
};
