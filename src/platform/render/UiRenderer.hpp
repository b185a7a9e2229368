#pragma once
/// Draws the screen UI over the 3D scene: every shown widget of the layout (UiLayout) in draw order, then
/// the adverts the simulated networks have on screen. Dear ImGui's draw lists and font atlas do the
/// drawing, in a context of their own; the look (plates, dials, bars, text with a dark shadow) is ours.
/// Needs a current OpenGL 3.3 context; reads the scene only.
///
/// Text: DejaVu Sans (Bold for bold text) baked at a few sizes and scaled to the widget's size on the
/// screen, wrapped at word breaks inside its rect, aligned as the widget says, and cut at its rect and
/// at the screen's edges. Sprites: data/resources/ui/<name>.png when there is one, else one of our
/// shapes ("pedal", "button", "card", "round", "dial", "minimap", "spinner", "lock", "frame"; no name
/// is a plain rectangle), else a plain rectangle. A missing font or picture file is named once in the
/// log and the fallback is drawn.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class UiRenderer {
public:
    struct Options {
        std::string fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        std::string boldFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    };

    explicit UiRenderer(Options options);
    UiRenderer() : UiRenderer(Options{}) {}
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// The canvases' layer: every shown widget on a screen of that size.
    void drawCanvases(int width, int height);
    /// The adverts' layer, on top of the canvases.
    void drawAdverts(int width, int height);
    /// Builds the canvases' draw lists and merges them into runs as drawCanvases does but hands nothing to
    /// OpenGL; gives the vertex count. Measures our share of a frame apart from the driver's.
    int buildCanvases(int width, int height);
    /// Whether the real fonts were found (false: the built-in one stands in).
    bool fontsLoaded() const;
    /// Whether a sprite name is drawn as meant: one of our shapes, or a picture that is there. Any other
    /// name falls back to a plain rectangle. Needs no OpenGL.
    static bool drawable(std::string_view sprite);
    /// How many times a layer's vertices went to OpenGL: a frame that looks like the last one sends none.
    std::uint64_t uploads() const;
    /// The draw calls of the canvases' layer in its last frame.
    int canvasDrawCalls() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

}  // namespace eng
