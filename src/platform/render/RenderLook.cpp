/*
 * Reads render.json once into a RenderLook and answers the renderer's questions by name from maps.
 * load() checks ranges and cross-references as it goes, so a bad entry fails at start-up rather
 * than in mid-frame. The sky and environment lookups depend on that: their fallback uses at(),
 * which throws on an object that load() did not fill.
 */
#include "platform/render/RenderLook.hpp"

#include <algorithm>

#include "platform/core/DataFile.hpp"

namespace eng {

namespace {

// 0 and 4 bound each value, not how many there are; the count is checked here. Alpha defaults to
// 1, fully opaque.
Color colour(const DataNode& n) {
    std::vector<float> v = n.numbers(0, 4);
    if (v.size() != 3 && v.size() != 4) n.fail("a colour [r, g, b] or [r, g, b, a]");
    return {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f};
}

RenderLook::Look look(const DataNode& n) {
    const std::string s = n.string();
    using L = RenderLook::Look;
    if (s == "plain") return L::Plain;
    if (s == "ground") return L::Ground;
    if (s == "mudRoad") return L::MudRoad;
    if (s == "snowRoad") return L::SnowRoad;
    if (s == "water") return L::Water;
    if (s == "skid") return L::Skid;
    n.fail("one of plain, ground, mudRoad, snowRoad, water, skid");
    return L::Plain;
}

}  // namespace

RenderLook RenderLook::load() {
    DataFile file = DataFile::load("render.json");
    DataNode root = file.root();
    RenderLook l;
    DataNode skies = root["skies"];
    for (const std::string& name : skies.keys()) {
        DataNode s = skies[name];
        Sky sky;
        sky.zenith = colour(s["zenith"]);
        sky.horizon = colour(s["horizon"]);
        sky.sunColor = colour(s["sunColor"]);
        sky.sunDirection = s["sunDirection"].vector3().normalized();
        // Tested after normalising, so this counts on normalized() giving zero for a vector that
        // has no direction.
        if (sky.sunDirection.sqrMagnitude() == 0) s["sunDirection"].fail("a direction that is not zero");
        sky.sunIntensity = s.numberF("sunIntensity", 0, 10);
        sky.fogDensity = s.numberF("fogDensity", 0, 1);
        l.skies_[name] = sky;
    }
    l.defaultSky_ = root.string("defaultSky");
    // sky() falls back to this name, so it must exist.
    if (!l.skies_.count(l.defaultSky_)) root["defaultSky"].fail("the name of one of the skies");
    DataNode envs = root["environments"];
    for (const std::string& name : envs.keys()) {
        DataNode e = envs[name];
        Environment env{colour(e["ground"]), colour(e["skyAmbient"]), colour(e["groundAmbient"]),
                        colour(e["fogTint"])};
        if (e.has("skid")) {
            env.hasSkid = true;
            env.skid = colour(e["skid"]);
        }
        l.environments_[name] = env;
    }
    if (!l.environments_.count("mud")) envs.fail("an environment named mud");
    DataNode weathers = root["weathers"];
    for (const std::string& name : weathers.keys()) {
        DataNode w = weathers[name];
        Weather x;
        x.fogScale = w.numberF("fogScale", 0, 20);
        x.light = w.numberF("light", 0, 2);
        x.particle = colour(w["particle"]);
        // The renderer draws a particle as a streak along its fall when length is more than twice
        // width: 0.02 by 0.5 streaks, 0.05 by 0.05 does not.
        std::vector<float> size = w["size"].numbers(0.001, 10);
        if (size.size() != 2) w["size"].fail("[width, length] in metres");
        x.width = size[0];
        x.length = size[1];
        x.fall = w.numberF("fall", 0, 100);
        x.perSecond = w.numberF("perSecond", 0, 20000);
        x.radius = w.numberF("radius", 1, 200);
        l.weathers_[name] = x;
    }
    DataNode mats = root["materials"];
    for (const std::string& name : mats.keys()) {
        DataNode m = mats[name];
        Material mat;
        mat.look = look(m["look"]);
        if (m.has("color")) {
            mat.hasColor = true;
            mat.color = colour(m["color"]);
        }
        mat.seeThrough = m.booleanOr("seeThrough", false);
        l.materials_[name] = mat;
    }
    if (root.has("renderScale")) {
        DataNode rs = root["renderScale"];
        l.renderScale = rs.numberF("gpu", 0.25, 1);
        l.softwareRenderScale = rs.numberF("software", 0.25, 1);
    }
    DataNode sh = root["shadows"];
    l.shadowMapSize = sh.integer("mapSize", 256, 8192);
    l.shadowReach = sh.numberF("reach", 5, 1000);
    // With a reach of 70 m on 1536 texels, one texel is about 0.046 m, so a value of 2 lets
    // casters use copies with cells up to about 0.09 m.
    l.shadowLodTexels = sh.numberOr("lodTexels", 1, 0.1, 16);
    DataNode lod = root["terrainLod"];
    l.chunkCells = lod.integer("chunkCells", 4, 256);
    // Kept in file order, which must be nearest first: drawLand takes the first distance not
    // exceeded, else the last step. With [100, 1], [300, 2], [600, 4], a chunk at 250 m gets step
    // 2 and one at 900 m gets 4.
    for (const DataNode& s : lod["steps"].items()) {
        std::vector<float> v = s.numbers(0, 1e9);
        // A step below 1 would truncate to 0, and buildLand's loops would never advance.
        if (v.size() != 2 || v[1] < 1) s.fail("[distance, grid step ≥ 1]");
        l.lodSteps.emplace_back(v[0], static_cast<int>(v[1]));
    }
    if (l.lodSteps.empty()) lod["steps"].fail("at least one [distance, grid step]");
    if (root.has("modelLod")) {
        DataNode ml = root["modelLod"];
        l.modelLodCells = ml["cells"].numbers(0.001, 10);
        // Finest first, because Item::detail keeps the last cell that fits and coarseCopies
        // compares each copy with the previous one kept.
        std::sort(l.modelLodCells.begin(), l.modelLodCells.end());
        l.modelLodPixels = ml.numberF("pixels", 0.1, 16);
    }
    for (const DataNode& c : root["racerColors"].items()) l.racerColors.push_back(colour(c));
    // The first colour is the player's; the other racers cycle through the rest.
    if (l.racerColors.empty()) root["racerColors"].fail("at least one colour");
    return l;
}

const RenderLook::Sky& RenderLook::sky(const std::string& name) const {
    auto it = skies_.find(name);
    return it != skies_.end() ? it->second : skies_.at(defaultSky_);
}

const RenderLook::Environment& RenderLook::environment(const std::string& name) const {
    auto it = environments_.find(name);
    return it != environments_.end() ? it->second : environments_.at("mud");
}

// The pointer refers into this object's map, so it must not outlive the RenderLook.
const RenderLook::Weather* RenderLook::weather(const std::string& name) const {
    auto it = weathers_.find(name);
    return it != weathers_.end() ? &it->second : nullptr;
}

// An unknown name gives a plain, opaque material without a colour, so the mesh renderer's own
// colour is used.
RenderLook::Material RenderLook::material(const std::string& name) const {
    auto it = materials_.find(name);
    return it != materials_.end() ? it->second : Material{};
}

}  // namespace eng
