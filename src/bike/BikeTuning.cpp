/*
 * Turns the bike list of the JSON tuning file into BikeTuning values and gives up at the first bad
 * field. A request for a single bike goes through the same full load, so a mistake in another
 * bike's entry stops it too. Entries are read in order: place number, name and body first, then
 * wheels, then the riding settings. An error raised inside an entry is caught and thrown again
 * with that bike's number in it.
 */
#include "bike/BikeTuning.hpp"

#include <string_view>

#include "platform/core/DataFile.hpp"

using namespace eng;

namespace {
constexpr std::string_view kFile = "bikes.json";

// Puts the bike's number into a field error, so a designer sees which bike to fix.
[[noreturn]] void rethrowForBike(const DataFile& file, int number, const DataError& e) {
    std::string msg = e.what();
    std::string head = file.name() + ": ";
    std::string bike = "bike " + std::to_string(number) + ": ";
    // rfind with position 0 is a prefix test. The bike goes in after the file name: "F: text" for
    // bike 3 becomes "F: bike 3: text".
    if (msg.rfind(head, 0) == 0) throw DataError(head + bike + msg.substr(head.size()));
    throw DataError(bike + msg);
}
}  // namespace

std::vector<BikeTuning> BikeTuning::loadAll() { return loadAll(DataFile::load(kFile)); }

BikeTuning BikeTuning::load(int number) {
    // Checked before the load because number - 1 is used as an index below.
    if (number < 1 || number > kBikeCount)
        throw DataError("data/bikes.json: there is no bike " + std::to_string(number) + " (bikes are 1 to 10)");
    return loadAll()[static_cast<std::size_t>(number - 1)];
}

std::vector<BikeTuning> BikeTuning::loadAll(const DataFile& file) {
    DataNode list = file.root()["bikes"];
    if (list.size() != kBikeCount) list.fail("an array of exactly 10 bikes");
    std::vector<BikeTuning> out;
    for (int n = 1; n <= kBikeCount; ++n) {
        DataNode bike = list.at(static_cast<std::size_t>(n - 1));
        try {
            out.push_back(read(bike, n));
        } catch (const DataError& e) {
            rethrowForBike(file, n, e);
        }
    }
    return out;
}

BikeTuning BikeTuning::read(const DataNode& bike, int number) {
    BikeTuning t;
    DataNode id = bike["bike"];
    // The type test comes first, so a text or a fraction fails here and is never converted.
    // Matching the number to the place is what lets load() index the list directly.
    if (!id.raw().is_number_integer() || id.raw().get<long long>() != number)
        id.fail(std::to_string(number) + ", the bike's place in the list");
    t.number = number;
    t.name = bike["name"].string();
    t.mass = bike["mass"].numberF(20.0, 20000.0);
    t.drag = bike["drag"].numberF(0.0, 5.0);
    DataNode w = bike["wheels"];
    t.wheels.Radius = w["Radius"].numberF(0.1, 1.0);
    t.wheels.Weight = w["Weight"].numberF(1.0, 5000.0);
    t.wheels.Distance = w["Distance"].numberF(0.02, 1.0);
    readSetting(bike, t.setting);
    return t;
}

void BikeTuning::readSetting(const DataNode& b, BikeSetting& s) {
    s.maxWheelie = b["maxWheelie"].numberF(0.0, 90.0);
    s.speedWheelie = b["speedWheelie"].numberF(0.0, 360.0);
    s.slipBrake = b["slipBrake"].numberF(1.0, 20.0);
    s.springs = b["springs"].numberF(1000.0, 1000000.0);
    s.dampers = b["dampers"].numberF(0.0, 200000.0);
    s.bikePower = b["bikePower"].numberF(1.0, 10000.0);
    s.shiftPower = b["shiftPower"].numberF(1.0, 10000.0);
    s.brakePower = b["brakePower"].numberF(0.0, 200000.0);
    s.shiftCentre = b["shiftCentre"].vector3(-5, 5);
    // Holds each component to 3 either way, with -3 and 3 themselves accepted.
    for (int i = 0; i < 3; ++i)
        if (s.shiftCentre[i] < -3.0f || s.shiftCentre[i] > 3.0f)
            b["shiftCentre"].fail("three numbers [x, y, z], each from -3 to 3");
    s.maxSteerAngle = b["maxSteerAngle"].numberF(1.0, 60.0);
    s.maxTurn = b["maxTurn"].numberF(0.0, 5.0);
    s.idleRPM = b["idleRPM"].numberF(0.0, 3000.0);
    s.shiftUpRPM = b["shiftUpRPM"].numberF(500.0, 5500.0);
    // The automatic box would hunt between two gears if it shifted down above where it shifts up.
    DataNode down = b["shiftDownRPM"];
    s.shiftDownRPM = down.numberF(0.0, 5500.0);
    // Needs shiftUpRPM to be read already. Equal values fail too: with 4000 up, 4000 down is
    // refused and 3999 passes.
    if (s.shiftDownRPM >= s.shiftUpRPM) down.fail("an engine speed below shiftUpRPM (" + std::to_string(int(s.shiftUpRPM)) + ")");
    s.stiffness = b["stiffness"].numberF(0.1, 10.0);
    s.automaticGear = b["automaticGear"].boolean();
    s.tractionControl = b["tractionControl"].boolean();
    DataNode gears = b["gears"];
    if (gears.size() != s.gears.size()) gears.fail("six gear ratios: reverse, then five forward gears");
    // Reverse has to be negative and the forward ratios positive, so no gear can have a ratio of
    // zero.
    s.gears[0] = gears.at(0).numberF(-100.0, -0.1);
    for (std::size_t i = 1; i < s.gears.size(); ++i) s.gears[i] = gears.at(i).numberF(0.1, 100.0);
    s.LimitBackwardSpeed = b["LimitBackwardSpeed"].numberF(1.0, 500.0);
    s.LimitForwardSpeed = b["LimitForwardSpeed"].numberF(1.0, 1000.0);
}
