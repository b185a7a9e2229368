#pragma once
/// What the window's world looks like, as data/render.json sets it: the skies by name, the environments
/// (mud, snow), the weathers, the looks of the surface materials, shadow and terrain detail.
#include <map>
#include <string>
#include <vector>

#include "platform/math/Color.hpp"
#include "platform/math/Vector3.hpp"

namespace eng {

class RenderLook {
public:
    struct Sky {
        Color zenith, horizon, sunColor;
        Vector3 sunDirection{0, 1, 0};  ///< towards the sun, unit
        float sunIntensity = 1, fogDensity = 0.002f;
    };
    struct Environment {
        Color ground, skyAmbient, groundAmbient, fogTint{1, 1, 1};
        /// Colour of the skid marks on this ground (alpha: their strongest cover); unset, the skid material's.
        bool hasSkid = false;
        Color skid{};
    };
    struct Weather {
        float fogScale = 1, light = 1;
        Color particle;
        float width = 0.05f, length = 0.05f;  ///< particle size, m
        float fall = 1;                       ///< m/s
        float perSecond = 100;                ///< particles made each second around the eye
        float radius = 25;                    ///< around the eye, m
    };
    enum class Look { Plain, Ground, MudRoad, SnowRoad, Water, Skid };
    struct Material {
        Look look = Look::Plain;
        bool hasColor = false;
        Color color;
        /// Drawn over the finished world, blended by its colour's alpha; it casts no shadow.
        bool seeThrough = false;
    };

    /// Reads data/render.json; a damaged file throws DataError naming the place.
    static RenderLook load();

    const Sky& sky(const std::string& name) const;
    const Environment& environment(const std::string& name) const;
    /// Null for no weather (or one the file does not know).
    const Weather* weather(const std::string& name) const;
    Material material(const std::string& name) const;

    /// The 3D scene's share of the window's size when the player has not chosen one (0.25..1), on a GPU
    /// and on a driver that draws on the CPU.
    float renderScale = 1, softwareRenderScale = 1;
    int shadowMapSize = 1536;
    float shadowReach = 70;
    /// How many texels of the shadow map one cell of a model's coarser copy may cover when it casts: the
    /// map is filtered, so a caster's shadow keeps its shape from a coarser copy than its picture needs.
    float shadowLodTexels = 1;
    int chunkCells = 32;
    /// (distance up to which, grid step) pairs, nearest first.
    std::vector<std::pair<float, int>> lodSteps;
    /// Coarser copies of each model: the grid cells (m, finest first) its vertices are merged on, and how
    /// many pixels (or shadow texels) one cell may cover before the finer copy is drawn.
    std::vector<float> modelLodCells;
    float modelLodPixels = 1;
    std::vector<Color> racerColors;

private:
    std::map<std::string, Sky, std::less<>> skies_;
    std::string defaultSky_;
    std::map<std::string, Environment, std::less<>> environments_;
    std::map<std::string, Weather, std::less<>> weathers_;
    std::map<std::string, Material, std::less<>> materials_;
};

}  // namespace eng
