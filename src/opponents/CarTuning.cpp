/*
 * Turns the entries of a car data file into checked CarTuning values and looks up engine torque on
 * the result. LoadAll opens the file and passes each entry of its "cars" list to Parse, which
 * fills one car section by section through the small readers; Load runs LoadAll and picks one car
 * by name. Several limits come from values read just before, so the order of the reads matters. A
 * value that breaks a rule stops the load with an error and is not adjusted.
 */
#include "opponents/CarTuning.hpp"

#include <string>

#include "platform/core/DataFile.hpp"

using eng::DataNode;

namespace {

eng::WheelFrictionCurve readCurve(const DataNode& n) {
    eng::WheelFrictionCurve c;
    c.extremumSlip = n.numberF("extremumSlip", 0.01, 10);
    c.extremumValue = n.numberF("extremumValue", 0.01, 5);
    // The lower limit is the peak's slip read above, so the curve's tail cannot start before its
    // peak: with extremumSlip 0.4, a value of 0.3 is refused.
    c.asymptoteSlip = n.numberF("asymptoteSlip", c.extremumSlip, 20);
    c.asymptoteValue = n.numberF("asymptoteValue", 0.01, 5);
    c.stiffness = n.numberF("stiffness", 0.01, 5);
    return c;
}

// The strict climb in rpm also refuses a repeated rpm, which keeps the divisor in EngineTorque
// above zero.
std::vector<CarTuning::TorquePoint> readTorqueCurve(const DataNode& n) {
    std::vector<CarTuning::TorquePoint> out;
    if (n.size() < 2) n.fail("at least two [rpm, torque] points");
    for (const DataNode& p : n.items(64)) {
        if (!p.isArray() || p.size() != 2) p.fail("an [rpm, torque] pair");
        float rpm = p.at(0).numberF(0, 30000);
        // The curve is looked up by rpm, so its points must climb in rpm.
        if (!out.empty() && rpm <= out.back().rpm) p.at(0).fail("an rpm above the previous point's");
        out.push_back({rpm, p.at(1).numberF(0, 20000)});
    }
    return out;
}

std::vector<float> readRatios(const DataNode& n) {
    std::vector<float> out;
    if (n.size() < 1) n.fail("at least one gear ratio");
    for (const DataNode& r : n.items(12)) {
        float v = r.numberF(0.1, 20);
        // Equal ratios are refused too, so every up-shift lowers the revs.
        if (!out.empty() && v >= out.back()) r.fail("a ratio below the previous gear's");
        out.push_back(v);
    }
    return out;
}

CarTuning::Drive readDrive(const DataNode& n) {
    std::string d = n.string();
    if (d == "front") return CarTuning::Drive::Front;
    if (d == "rear") return CarTuning::Drive::Rear;
    if (d == "all") return CarTuning::Drive::All;
    n.fail("\"front\", \"rear\" or \"all\"");
}

// Needs idleRPM and maxRPM already read into `t`; otherwise the struct's defaults would silently
// serve as the shift limits.
void readGearbox(const DataNode& g, CarTuning& t) {
    t.gearRatios = readRatios(g["ratios"]);
    t.reverseRatio = g.numberF("reverse", 0.1, 20);
    t.finalDrive = g.numberF("finalDrive", 0.5, 20);
    t.shiftUpRPM = g.numberF("shiftUpRPM", t.idleRPM, t.maxRPM);
    // The range alone is not enough, hence the loop below. With shiftUpRPM 6200 and ratios 3.2 and
    // 2.1, gear 2 lands at about 4068 rpm, so 2800 passes and 4100 fails. A single gear skips that
    // check.
    t.shiftDownRPM = g.numberF("shiftDownRPM", t.idleRPM, t.shiftUpRPM);
    t.shiftTime = g.numberF("shiftTime", 0, 2);
    // After an up-shift the revs fall by the ratio step; landing below the down-shift point would make the
    // box shift back at once and hunt between the two gears for ever.
    for (std::size_t i = 1; i < t.gearRatios.size(); ++i)
        if (t.shiftUpRPM * t.gearRatios[i] / t.gearRatios[i - 1] <= t.shiftDownRPM)
            g["shiftDownRPM"].fail("an rpm below what gear " + std::to_string(i + 1) +
                                   " reaches after an up-shift (" +
                                   std::to_string(int(t.shiftUpRPM * t.gearRatios[i] / t.gearRatios[i - 1])) +
                                   ")");
}

}  // namespace

// An empty curve gives no torque. With points (1000, 200) and (4000, 300), 2500 rpm lies halfway
// and gives 250.
float CarTuning::EngineTorque(float rpm) const {
    if (torqueCurve.empty()) return 0.0f;
    if (rpm <= torqueCurve.front().rpm) return torqueCurve.front().torque;
    for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
        const TorquePoint& a = torqueCurve[i - 1];
        const TorquePoint& b = torqueCurve[i];
        // Because the points climb, the first one at or above `rpm` closes the right segment.
        if (rpm <= b.rpm) return a.torque + (b.torque - a.torque) * (rpm - a.rpm) / (b.rpm - a.rpm);
    }
    return torqueCurve.back().torque;
}

CarTuning CarTuning::Parse(const DataNode& n) {
    CarTuning t;
    t.name = n.string("name");
    DataNode body = n["body"];
    t.mass = body.numberF("mass", 100, 20000);
    // Metres from the car's origin: a car is a few metres long.
    t.centerOfMass = body["centerOfMass"].vector3(-10, 10);
    t.bodySize = body["size"].size3(0.1, 20);
    t.bodyCenter = body["center"].vector3(-10, 10);

    DataNode w = n["wheels"];
    t.frontAxle = w.numberF("frontAxle", 0.1, 10);
    // The negative range keeps the rear axle behind the car's origin, as the positive one keeps
    // the front axle ahead of it.
    t.rearAxle = w.numberF("rearAxle", -10, -0.1);
    t.halfTrack = w.numberF("halfTrack", 0.1, 5);
    t.wheelHeight = w.numberF("mountHeight", -5, 5);
    t.wheelRadius = w.numberF("radius", 0.05, 3);
    t.wheelMass = w.numberF("mass", 1, 500);
    t.suspensionDistance = w.numberF("suspensionDistance", 0.01, 3);
    t.spring = w.numberF("spring", 100, 1e7);
    t.damper = w.numberF("damper", 0, 1e6);
    t.targetPosition = w.numberF("targetPosition", 0, 1);
    t.forwardFriction = readCurve(w["forwardFriction"]);
    t.sidewaysFriction = readCurve(w["sidewaysFriction"]);

    DataNode e = n["engine"];
    t.torqueCurve = readTorqueCurve(e["torqueCurve"]);
    t.idleRPM = e.numberF("idleRPM", 100, 5000);
    // At least 500 rpm above idle, which leaves the shift points room between the two.
    t.maxRPM = e.numberF("maxRPM", t.idleRPM + 500, 30000);
    t.drive = readDrive(e["drive"]);
    readGearbox(n["gearbox"], t);

    DataNode c = n["control"];
    t.brakeTorque = c.numberF("brakeTorque", 0, 1e5);
    t.frontBrakeShare = c.numberF("frontBrakeShare", 0, 1);
    t.idleBrake = c.numberF("idleBrake", 0.05, 1);
    t.maxSteerAngle = c.numberF("maxSteerAngle", 1, 60);
    // Capped by the standstill angle, so steering cannot widen with speed.
    t.highSpeedSteerAngle = c.numberF("highSpeedSteerAngle", 0, t.maxSteerAngle);
    t.highSpeedSteerAt = c.numberF("highSpeedSteerAt", 1, 1000);
    t.maxSpeed = c.numberF("maxSpeed", 10, 1000);
    // The AI backs out of a jam until it reaches 25 km/h; a car that cannot reverse that fast would back
    // out for good.
    t.maxReverseSpeed = c.numberF("maxReverseSpeed", 30, 200);
    t.antiRoll = c.numberF("antiRoll", 0, 1e6);
    t.downforce = c.numberF("downforce", 0, 100);
    // These last three settings may be left out: each passes its own default as the fallback.
    t.tractionControl = c.booleanOr("tractionControl", t.tractionControl);
    t.antiLockBrakes = c.booleanOr("antiLockBrakes", t.antiLockBrakes);
    t.rightingTime = c.numberOr("rightingTime", t.rightingTime, 0, 600);
    return t;
}

std::vector<CarTuning> CarTuning::LoadAll(std::string_view file) {
    eng::DataFile f = eng::DataFile::load(file);
    DataNode cars = f.root()["cars"];
    std::vector<CarTuning> out;
    for (const DataNode& car : cars.items(64)) {
        out.push_back(Parse(car));
        // Compares the new car with the earlier ones only; the bound leaves out the last element,
        // which would match itself.
        for (std::size_t i = 0; i + 1 < out.size(); ++i)
            if (out[i].name == out.back().name) car["name"].fail("a name no other car of the file has");
    }
    return out;
}

CarTuning CarTuning::Load(std::string_view name, std::string_view file) {
    // The whole file is parsed first, so a mistake in another car's entry also makes this fail.
    // The match is returned as a copy, since the list ends with the call.
    for (CarTuning& t : LoadAll(file))
        if (t.name == name) return t;
    throw eng::DataError("data/" + std::string(file) + ": cars: no car named \"" + std::string(name) + "\"");
}
