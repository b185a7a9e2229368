/*
 * Reads the menus' JSON data into one MenuData value. load() opens the file that MenuParts names
 * and passes it to read(), which takes the fields in turn, giving each number its allowed range.
 * The showroom lists go through two helpers that insist on exactly kShowroomEntries items, so the
 * bike and rider lists share one length.
 */
#include "scenes/MenuData.hpp"

#include "platform/core/DataFile.hpp"
#include "scenes/MenuParts.hpp"

using eng::DataFile;
using eng::DataNode;

namespace {

// The length is checked before any item is read; a list of nine or eleven goes to fail() with
// `what` as the expected content.
std::vector<std::string> names(const DataNode& list, const char* what) {
    if (!list.isArray() || list.size() != MenuData::kShowroomEntries) list.fail(what);
    std::vector<std::string> out;
    for (const DataNode& n : list.items()) out.push_back(n.string());
    return out;
}

std::vector<int> prices(const DataNode& list) {
    if (!list.isArray() || list.size() != MenuData::kShowroomEntries)
        list.fail("ten prices in coins, 0 for an entry that is never locked");
    std::vector<int> out;
    // The upper bound of 100 million fits a 32-bit int.
    for (const DataNode& n : list.items()) out.push_back(n.integer(0, 100000000));
    return out;
}

}  // namespace

MenuData MenuData::load() { return read(DataFile::load(MenuParts::dataFile())); }

MenuData MenuData::read(const DataFile& file) {
    const DataNode root = file.root();
    MenuData d;
    d.privacyLink = root.string("privacyLink");
    const DataNode music = root["music"];
    d.music.clip = music.string("clip");
    d.music.length = music.numberF("length", 1, 3600);
    d.music.volume = music.numberF("volume", 0, 1);
    const DataNode rooms = root["showrooms"];
    d.bikeModels = names(rooms["bikeModels"], "ten bike model names");
    d.riderModels = names(rooms["riderModels"], "ten rider model names");
    d.bikePrices = prices(rooms["bikePrices"]);
    d.riderPrices = prices(rooms["riderPrices"]);
    // At 360 a turntable goes round once a second; at 0 it stands still.
    d.turntableSpeed = rooms.numberF("turntableSpeed", 0, 360);
    const DataNode vehicles = root["vehicles"];
    d.largeVehicle = vehicles.string("large");
    d.smallVehicle = vehicles.string("small");
    return d;
}
