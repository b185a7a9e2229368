#pragma once
/// What the desktop draws on top of the 3D scene, in order: the UI canvases, the advert overlays, the
/// developer overlay. Each layer is a function the desktop calls once per frame, after the world pass,
/// with the screen's size in pixels. When a layer runs, the whole window is the viewport, depth testing
/// and face culling are off and alpha blending (source alpha, one minus source alpha) is on; a layer may
/// change GL state as it likes (the world pass sets its own each frame).
#include <functional>
#include <string>
#include <vector>

namespace eng {

struct ScreenFrame {
    int width = 0, height = 0;  ///< drawable pixels
};

class ScreenLayers {
public:
    using Draw = std::function<void(const ScreenFrame&)>;
    /// Where a layer sits: lower orders are drawn first (further back).
    static constexpr int kCanvases = 100;
    static constexpr int kAdverts = 200;
    static constexpr int kDeveloper = 1000;

    /// Adds (or replaces, by name) a layer.
    void add(int order, std::string name, Draw draw);
    void remove(const std::string& name);
    /// Runs every layer, lowest order first (same order: the one added first).
    void drawAll(const ScreenFrame& frame) const;
    std::vector<std::string> names() const;

private:
    struct Layer {
        int order;
        std::string name;
        Draw draw;
    };
    std::vector<Layer> layers_;
};

}  // namespace eng
