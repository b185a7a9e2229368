#pragma once
/// Draws the loaded scenes from the active camera with OpenGL 3.3: the sky of the scene's sky entry, every
/// active mesh renderer (terrain in chunks with coarser far detail, roads and other big meshes in culled
/// batches), a sun with a shadow map, fog and light by weather, racers without a model as boxes of their
/// colliders, glowing lamps and particles. It only reads the scene. GL headers stay in the .cpp.
#include <cstdint>
#include <functional>
#include <string>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "platform/math/Color.hpp"
#include "platform/render/DriverTime.hpp"
#include "platform/render/Mat4.hpp"
#include "platform/render/ModelLibrary.hpp"
#include "platform/render/RenderLook.hpp"

namespace eng {

class Camera;
class Engine;
class GameObject;
struct Mesh;

struct RenderStats {
    int triangles = 0;
    int drawCalls = 0;
    int objects = 0;        ///< mesh renderers drawn (after culling)
    int culled = 0;         ///< pieces left out by the view volume
    double submitMs = 0;    ///< wall time spent issuing the frame
    /// This thread's CPU time in each step, split into the driver's share and ours (a software driver does
    /// the vertex work on the calling thread): collecting what the frame draws (with the uploads of what
    /// changed) and clearing, the sun's shadow map, the world (with the sky and the see-through things), the
    /// effects, the scale-up.
    CpuSplit collect, shadow, world, effects, scale;
};

/// Where the active camera looked in the last frame (tests project points with it).
struct ViewInfo {
    bool valid = false;
    Mat4 viewProj;
    Vector3 eye;
    int width = 0, height = 0;
    /// Pixel (from the top left) where a world point lands; false when behind the eye.
    bool project(Vector3 world, float& px, float& py) const;
};

class Renderer {
public:
    /// Needs the window's GL context to be current.
    explicit Renderer(RenderLook look);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Draws the frame into framebuffer `target` (0: the window's), `width` × `height` pixels. Asks the driver
    /// nothing back on the way (no state queries, no error checks), so a threaded driver never stalls.
    RenderStats draw(Engine& engine, int width, int height, unsigned target = 0);
    const ViewInfo& lastView() const { return view_; }
    bool shadows = true;
    /// The share of the target's width and height the 3D scene is drawn at, then scaled up to fill it
    /// (0.25..1). A software rasteriser's cost follows the pixels shaded; the UI on top stays sharp.
    float renderScale = 1;

    /// The models named by mesh filters (data/models/ unless a test points it elsewhere).
    ModelLibrary& models() { return *models_; }

private:
    struct Gpu;
    struct Frame;
    struct Particle {
        Vector3 position, velocity;
        Color color;
        float size, age, life;
        bool streak;  ///< drawn stretched along its velocity (rain)
    };
    void collect(Engine& engine, Frame& f);
    /// Points the frame at the smaller scene framebuffer when the render scale asks for one.
    bool useSceneTarget(Frame& f);
    void drawSky(const Frame& f);
    void shadowPass(Frame& f);
    void worldPass(Frame& f);
    void seeThroughPass(const Frame& f);
    void effectsPass(Frame& f);
    void updateParticles(Frame& f);

    RenderLook look_;
    std::unique_ptr<ModelLibrary> models_;
    std::unique_ptr<Gpu> gpu_;
    ViewInfo view_;
    std::vector<Particle> particles_;
    std::map<const void*, float> emitCarry_;
    float weatherCarry_ = 0;
    std::minstd_rand rng_{12345};  // the look's own randomness: never the game's
    RenderStats stats_;
};

}  // namespace eng
