/*
 * Turns the autopilot's data file into a checked set of riding values. Opening the file is kept
 * apart from reading it, so an already loaded eng::DataFile goes through the same bounds. Each
 * field is assigned from the root node, so the defaults in the struct do not outlast a successful
 * read; a new field needs its own line here, or it keeps its default whatever the file says.
 */
#include "race/AutopilotTuning.hpp"

#include "platform/core/DataFile.hpp"

AutopilotTuning AutopilotTuning::load(std::string_view file) { return read(eng::DataFile::load(file)); }

AutopilotTuning AutopilotTuning::read(const eng::DataFile& file) {
    eng::DataNode r = file.root();
    AutopilotTuning t;
    t.skill = r.numberF("skill", 0, 1);
    t.lookAhead = r.numberF("lookAhead", 0.5, 100);
    t.lookAheadPerSpeed = r.numberF("lookAheadPerSpeed", 0, 10);
    t.fullSteerAngle = r.numberF("fullSteerAngle", 1, 90);
    t.fullLockSpeed = r.numberF("fullLockSpeed", 0.1, 200);
    t.lowSpeedLock = r.numberF("lowSpeedLock", 0.05, 1);
    t.gripSteerAngle = r.numberF("gripSteerAngle", 1, 90);
    t.brakeLookAhead = r.numberF("brakeLookAhead", 1, 500);
    t.cornerGrip = r.numberF("cornerGrip", 0.1, 50);
    t.slowCornerSpeed = r.numberF("slowCornerSpeed", 1, 100);
    // Must come after slowCornerSpeed, whose value is the lower bound here: with 7 read above, the
    // range is 7 to 200, which keeps straights no slower than slow corners.
    t.straightSpeed = r.numberF("straightSpeed", t.slowCornerSpeed, 200);
    t.wheelieLimit = r.numberF("wheelieLimit", 1, 90);
    t.brakeMargin = r.numberF("brakeMargin", 0, 50);
    t.skidAngle = r.numberF("skidAngle", 0, 180);
    t.brakeDecel = r.numberF("brakeDecel", 0.5, 50);
    t.skillFloor = r.numberF("skillFloor", 0, 1);
    t.lineMargin = r.numberF("lineMargin", 0, 50);
    t.lineSpacing = r.numberF("lineSpacing", 1, 100);
    t.lineTolerance = r.numberF("lineTolerance", 0, 50);
    t.wideSlowing = r.numberF("wideSlowing", 0, 1);
    t.boostAngle = r.numberF("boostAngle", 0, 90);
    // The height of a unit up axis is the cosine of its tilt, hence −1 to 1: 0.35 is about 70
    // degrees from upright.
    t.uprightLimit = r.numberF("uprightLimit", -1, 1);
    t.fallenFor = r.numberF("fallenFor", 0, 30);
    t.stuckSpeed = r.numberF("stuckSpeed", 0, 20);
    t.stuckFor = r.numberF("stuckFor", 0.1, 60);
    t.reverseFor = r.numberF("reverseFor", 0, 10);
    t.jumpSpeed = r.numberF("jumpSpeed", 1, 200);
    t.restuckWithin = r.numberF("restuckWithin", 0, 600);
    t.offCourse = r.numberF("offCourse", 1, 1000);
    t.turnBackAngle = r.numberF("turnBackAngle", 1, 180);
    t.trafficLookAhead = r.numberF("trafficLookAhead", 0, 200);
    t.passClearance = r.numberF("passClearance", 0, 20);
    return t;
}
