#include "platform/render/UiRenderer.hpp"

// One ImGui context of our own holds the font atlas; each layer is one ImGui frame whose foreground draw
// list receives the widgets' shapes. The widgets come from the layout in draw order, so a later widget
// paints over an earlier one as the hit testing assumes.
//
// The hand-over to OpenGL is ours, not ImGui's backend: a software driver pays for every call, so each
// layer keeps one vertex and one index buffer of its own, uploaded only when the draw lists differ from
// the last frame's; ImGui's commands are merged into runs (one draw call per texture, and per clip rect
// only where a clip really cuts something off); state is set once per layer, the projection only when
// the screen size changes, and nothing is read back from the driver.
// Text is laid out line by line (word wrap from the font, then each line aligned) and clipped to the
// widget's rect and the screen, so nothing a designer writes can spill out.

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include <imgui.h>
#include <stb_image.h>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Paths.hpp"
#include "platform/render/DriverTime.hpp"
#include "platform/kits/MinimapMarker.hpp"
#include "platform/kits/MinimapTrack.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/Texture.hpp"
#include "platform/sdk/AdOverlay.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/EventSystem.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/PointerEvents.hpp"
#include "platform/ui/RawImage.hpp"
#include "platform/ui/Slider.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiLayout.hpp"
#include "platform/ui/WorldBars.hpp"

namespace eng {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kBaked[] = {24.0f, 48.0f, 96.0f};  // pixel sizes baked per weight
constexpr float kDigits = 200.0f;                   // countdown digits, bold only
constexpr int kMaxSpriteSide = 4096;                // pixels a side of a UI picture

ImU32 rgba(Color c, float alpha = 1.0f) {
    auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha));
}

ImVec2 v(float x, float y) { return {x, y}; }

struct Gl {
    GLuint id = 0;
    int w = 0, h = 0;
};

Gl upload(const unsigned char* rgbaBytes, int w, int h) {
    Gl t;
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    {
        DriverTime::Scope driver;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgbaBytes);
    }
    t.w = w;
    t.h = h;
    return t;
}

const std::set<std::string, std::less<>> kShapes = {"",     "pedal", "button",  "card", "round",
                                                    "dial", "minimap", "spinner", "lock", "frame"};

std::optional<std::filesystem::path> picturePath(std::string_view name) {
    return Paths::inside(Paths::content("resources/ui"), std::string(name) + ".png");
}

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x * 2.0 / uScreen.x - 1.0, 1.0 - aPos.y * 2.0 / uScreen.y, 0.0, 1.0);
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = vColor * texture(uTexture, vUv); }
)";

GLuint compile(GLenum kind, const char* source) {
    GLuint sh = glCreateShader(kind);
    glShaderSource(sh, 1, &source, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(sh, sizeof log, nullptr, log);
        Debug::LogError(std::string("UI: a shader does not compile: ") + log);
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

}  // namespace

/// Says when the lists a layer finds by walking the scene (minimap markers and courses, world bars, the
/// cameras) must be found again. The engine's generations move whenever objects or components come or go,
/// but also whenever any object is switched on or off (a siren's lamps blink every few frames), which
/// changes none of these lists: they hold inactive things too and are filtered every frame. So a moved
/// generation is acted on at once when the number of objects changed (something made or destroyed) or the
/// scene did, and otherwise within a quarter of a second (a component added to an object already there).
class SceneWatch {
public:
    bool changed() {
        const bool moved = hierarchy_ != Transform::hierarchyGeneration() || listeners_ != Component::listenersGeneration();
        if (!moved) return false;
        Engine* engine = Engine::currentOrNull();
        const Scene* active = engine && engine->hasActiveScene() ? &engine->activeScene() : nullptr;
        std::size_t objects = 0;
        if (engine)
            for (const Scene* s : engine->loadedScenes()) objects += s->objects().size();
        if (objects == objects_ && active == scene_ && ++waited_ < kRecheckFrames) return false;
        hierarchy_ = Transform::hierarchyGeneration();
        listeners_ = Component::listenersGeneration();
        objects_ = objects;
        scene_ = active;
        waited_ = 0;
        return true;
    }

private:
    static constexpr int kRecheckFrames = 15;
    std::uint64_t hierarchy_ = ~0ull, listeners_ = ~0ull;
    std::size_t objects_ = ~std::size_t{0};
    const Scene* scene_ = nullptr;
    int waited_ = 0;
};

/// One run of triangles drawn with one call: a texture, the scissor it needs (the whole screen when
/// nothing in the run is cut off) and its range of the layer's index buffer.
struct UiBatch {
    GLuint texture = 0;
    int clip[4] = {};  // x, y from the bottom, width, height: OpenGL's scissor box
    GLsizei first = 0, count = 0;
    bool operator==(const UiBatch&) const = default;
};

/// What one layer handed to OpenGL last: its buffers, and the copy the next frame is compared with.
struct UiLayerBuffers {
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::size_t vboBytes = 0, eboBytes = 0;
    std::vector<ImDrawVert> vertices;
    std::vector<GLuint> indices;
    std::vector<UiBatch> batches;
    std::vector<ImDrawVert> nextVertices;
    std::vector<GLuint> nextIndices;
    std::vector<UiBatch> nextBatches;
    std::uint64_t uploads = 0;
};

namespace {

}  // namespace

struct UiRenderer::State {
    Options options;
    ImGuiContext* context = nullptr;
    bool backend = false;
    bool fonts = false;
    ImFont* regular[3] = {};
    ImFont* bold[3] = {};
    ImFont* digits = nullptr;
    ImFont* fallback = nullptr;
    std::map<std::string, Gl, std::less<>> sprites;  // loaded PNGs; id 0: no such file (warned once)
    std::map<const Texture*, std::pair<Gl, std::size_t>> raw;  // raw images, with the byte count seen
    float boundsMin[2] = {1e9f, 1e9f}, boundsMax[2] = {-1e9f, -1e9f};  // minimap extent seen so far
    const Scene* boundsScene = nullptr;
    const MinimapTrack* boundsTrack = nullptr;   // the course the extent was started from
    std::vector<Handle<MinimapMarker>> markers;  // found again only when the scene's make-up changes
    std::vector<Handle<MinimapTrack>> courses;   // likewise
    SceneWatch markersWatch;
    std::vector<Handle<Slider>> worldBars;  // the same for the bars that stand in the world
    std::vector<Handle<Camera>> cameras;    // found with them: the bars stand where the viewing camera sees
    SceneWatch barsWatch;
    ImDrawList* dl = nullptr;
    ImVec2 screen;
    // The drawing's own OpenGL objects.
    GLuint program = 0, fontTexture = 0;
    GLint uScreen = -1;
    float programScreen[2] = {0, 0};  // the size uScreen holds
    UiLayerBuffers layers[2];         // the canvases, the adverts

    bool makeDevice();
    bool begin(int w, int h);
    void end(UiLayerBuffers& layer);
    void collect(const ImDrawData& data, UiLayerBuffers& layer) const;
    void submit(UiLayerBuffers& layer);
    ImFont* font(bool wantBold, float px) const;
    void widget(const UiLayout::Widget& w);
    void image(const UiLayout::Widget& w, const Image& img, float alpha);
    void shape(const std::string& sprite, ImVec2 a, ImVec2 b, ImU32 col, float radius, const UiLayout::Widget& w);
    void text(const Rect& r, const std::string& s, int size, bool wantBold, TextAnchor align, bool wrap,
              bool shadow, Color color, float scale, float alpha, Color edge = {0, 0, 0, 0.8f});
    void slider(const UiLayout::Widget& w);
    void minimap(const Rect& r, float scale);
    void worldBarsLayer();
    const Gl* sprite(std::string_view name);
    void clip(const Rect& r);
};

UiRenderer::UiRenderer(Options options) : s_(std::make_unique<State>()) {
    s_->options = std::move(options);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    s_->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(s_->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    ImFontAtlas& atlas = *io.Fonts;
    atlas.Flags |= ImFontAtlasFlags_NoMouseCursors;
    // Text a player can type or that data holds: Latin with its accents, dashes and quotes; the arrows and
    // bars of the controls.
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2013, 0x2026, 0x25B2, 0x25C0, 0x275A, 0x275A, 0};
    static const ImWchar kDigitRanges[] = {0x0030, 0x0039, 0x0021, 0x0021, 0x0047, 0x0047, 0x004F, 0x004F, 0};
    auto load = [&](const std::string& file, float px, const ImWchar* ranges) -> ImFont* {
        std::error_code ec;
        if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return nullptr;
        ImFontConfig cfg;
        cfg.OversampleH = px > 40 ? 1 : 2;
        cfg.OversampleV = 1;
        return atlas.AddFontFromFileTTF(file.c_str(), px, &cfg, ranges);
    };
    bool missing = false;
    for (int i = 0; i < 3; ++i) {
        s_->regular[i] = load(s_->options.fontFile, kBaked[i], kRanges);
        s_->bold[i] = load(s_->options.boldFontFile, kBaked[i], kRanges);
        missing = missing || !s_->regular[i] || !s_->bold[i];
    }
    s_->digits = load(s_->options.boldFontFile, kDigits, kDigitRanges);
    if (!s_->regular[0])
        Debug::LogWarning("UI: font file '" + s_->options.fontFile + "' is missing; using the built-in font");
    if (!s_->bold[0])
        Debug::LogWarning("UI: font file '" + s_->options.boldFontFile + "' is missing; using the built-in font");
    s_->fallback = atlas.AddFontDefault();
    s_->fonts = !missing;
    io.BackendRendererName = "mudsnow-ui";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // a layer may pass 64K vertices
    // Circles get as many segments as their size needs (a software driver pays for every triangle):
    // at most a third of a pixel off the true curve, which the eye does not see.
    ImGui::GetStyle().CircleTessellationMaxError = 0.35f;
    s_->backend = s_->makeDevice();
    if (!s_->backend) Debug::LogError("UI: the OpenGL 3.3 drawing could not start; the UI is not drawn");
    ImGui::SetCurrentContext(previous ? previous : s_->context);
}

UiRenderer::~UiRenderer() {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(s_->context);
    for (auto& [name, t] : s_->sprites)
        if (t.id) glDeleteTextures(1, &t.id);
    for (auto& [tex, t] : s_->raw)
        if (t.first.id) glDeleteTextures(1, &t.first.id);
    for (UiLayerBuffers& l : s_->layers) {
        if (l.vao) glDeleteVertexArrays(1, &l.vao);
        if (l.vbo) glDeleteBuffers(1, &l.vbo);
        if (l.ebo) glDeleteBuffers(1, &l.ebo);
    }
    if (s_->fontTexture) glDeleteTextures(1, &s_->fontTexture);
    if (s_->program) glDeleteProgram(s_->program);
    ImGui::DestroyContext(s_->context);
    ImGui::SetCurrentContext(previous == s_->context ? nullptr : previous);
}

bool UiRenderer::fontsLoaded() const { return s_->fonts; }

bool UiRenderer::drawable(std::string_view sprite) {
    if (kShapes.contains(sprite)) return true;
    auto path = picturePath(sprite);
    std::error_code ec;
    return path && std::filesystem::is_regular_file(*path, ec);
}

int UiRenderer::canvasDrawCalls() const { return static_cast<int>(s_->layers[0].batches.size()); }

std::uint64_t UiRenderer::uploads() const { return s_->layers[0].uploads + s_->layers[1].uploads; }

bool UiRenderer::State::makeDevice() {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader), fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program);
        program = 0;
        return false;
    }
    uScreen = glGetUniformLocation(program, "uScreen");
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uTexture"), 0);
    glUseProgram(0);

    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    fontTexture = upload(pixels, w, h).id;
    ImGui::GetIO().Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(fontTexture)));

    for (UiLayerBuffers& l : layers) {
        glGenVertexArrays(1, &l.vao);
        glGenBuffers(1, &l.vbo);
        glGenBuffers(1, &l.ebo);
        glBindVertexArray(l.vao);
        glBindBuffer(GL_ARRAY_BUFFER, l.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, l.ebo);  // part of the vertex array's state
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                              reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

void UiRenderer::State::collect(const ImDrawData& data, UiLayerBuffers& layer) const {
    auto& verts = layer.nextVertices;
    auto& idx = layer.nextIndices;
    auto& runs = layer.nextBatches;
    verts.clear();
    idx.clear();
    runs.clear();
    const int fbW = static_cast<int>(screen.x), fbH = static_cast<int>(screen.y);
    const int whole[4] = {0, 0, fbW, fbH};
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        const auto base = static_cast<GLuint>(verts.size());
        verts.insert(verts.end(), list.VtxBuffer.Data, list.VtxBuffer.Data + list.VtxBuffer.Size);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;  // we add no callbacks of our own
            ImVec4 c = cmd.ClipRect;
            float x0 = std::max(c.x, 0.0f), y0 = std::max(c.y, 0.0f);
            float x1 = std::min(c.z, screen.x), y1 = std::min(c.w, screen.y);
            if (x1 <= x0 || y1 <= y0) continue;  // wholly cut off
            // The command's own extent: when its clip rect cuts nothing off, the run needs no scissor of
            // its own and merges with its neighbours.
            float bx0 = 1e30f, by0 = 1e30f, bx1 = -1e30f, by1 = -1e30f;
            const auto first = static_cast<GLsizei>(idx.size());
            const ImDrawIdx* src = list.IdxBuffer.Data + cmd.IdxOffset;
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                GLuint k = src[i] + cmd.VtxOffset;
                const ImVec2& p = list.VtxBuffer.Data[k].pos;
                bx0 = std::min(bx0, p.x);
                by0 = std::min(by0, p.y);
                bx1 = std::max(bx1, p.x);
                by1 = std::max(by1, p.y);
                idx.push_back(base + k);
            }
            UiBatch b;
            b.texture = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.TextureId));
            bool cuts = bx0 < x0 || by0 < y0 || bx1 > x1 || by1 > y1;
            if (cuts) {
                b.clip[0] = static_cast<int>(std::floor(x0));
                b.clip[1] = fbH - static_cast<int>(std::ceil(y1));
                b.clip[2] = static_cast<int>(std::ceil(x1)) - b.clip[0];
                b.clip[3] = static_cast<int>(std::ceil(y1)) - static_cast<int>(std::floor(y0));
            } else {
                std::copy(std::begin(whole), std::end(whole), b.clip);
            }
            b.first = first;
            b.count = static_cast<GLsizei>(cmd.ElemCount);
            if (!runs.empty() && runs.back().texture == b.texture &&
                std::equal(std::begin(b.clip), std::end(b.clip), runs.back().clip) &&
                runs.back().first + runs.back().count == b.first)
                runs.back().count += b.count;
            else
                runs.push_back(b);
        }
    }
}

void UiRenderer::State::submit(UiLayerBuffers& layer) {
    // Upload only what changed since this layer's last frame; an unchanged frame draws from the buffers
    // already on the driver's side.
    // An empty vector's data() may be null, which memcmp must never be given, even for no bytes.
    auto sameBytes = [](const auto& a, const auto& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a.front())) == 0);
    };
    bool same = layer.nextBatches == layer.batches && sameBytes(layer.nextVertices, layer.vertices) &&
                sameBytes(layer.nextIndices, layer.indices);
    if (layer.nextBatches.empty()) {
        layer.vertices.swap(layer.nextVertices);
        layer.indices.swap(layer.nextIndices);
        layer.batches.swap(layer.nextBatches);
        return;
    }
    glUseProgram(program);
    glBindVertexArray(layer.vao);
    if (!same) {
        layer.vertices.swap(layer.nextVertices);
        layer.indices.swap(layer.nextIndices);
        layer.batches.swap(layer.nextBatches);
        const std::size_t vb = layer.vertices.size() * sizeof(ImDrawVert), ib = layer.indices.size() * sizeof(GLuint);
        glBindBuffer(GL_ARRAY_BUFFER, layer.vbo);
        // Fresh storage each time (the driver may still read the old one), sized with room to grow.
        if (vb > layer.vboBytes) layer.vboBytes = vb + vb / 2;
        if (ib > layer.eboBytes) layer.eboBytes = ib + ib / 2;
        {
            DriverTime::Scope driver;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(layer.vboBytes), nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), layer.vertices.data());
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(layer.eboBytes), nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), layer.indices.data());
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        ++layer.uploads;
    }
    if (programScreen[0] != screen.x || programScreen[1] != screen.y) {
        glUniform2f(uScreen, screen.x, screen.y);
        programScreen[0] = screen.x;
        programScreen[1] = screen.y;
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    GLuint bound = ~0u;
    int scissor[4] = {-1, -1, -1, -1};
    for (const UiBatch& b : layer.batches) {
        if (b.texture != bound) {
            glBindTexture(GL_TEXTURE_2D, b.texture);
            bound = b.texture;
        }
        if (!std::equal(std::begin(b.clip), std::end(b.clip), scissor)) {
            glScissor(b.clip[0], b.clip[1], b.clip[2], b.clip[3]);
            std::copy(std::begin(b.clip), std::end(b.clip), scissor);
        }
        DriverTime::Scope driver;
        glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.first) * sizeof(GLuint)));
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glUseProgram(0);
}

bool UiRenderer::State::begin(int w, int h) {
    if (!backend || w <= 0 || h <= 0) return false;
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    dl = ImGui::GetForegroundDrawList();
    screen = io.DisplaySize;
    return true;
}

void UiRenderer::State::end(UiLayerBuffers& layer) {
    ImGui::Render();
    collect(*ImGui::GetDrawData(), layer);
    submit(layer);
    dl = nullptr;
}

void UiRenderer::drawCanvases(int width, int height) {
    State& st = *s_;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    if (st.begin(width, height)) {
        st.worldBarsLayer();
        for (const UiLayout::Widget& w : UiLayout::get().widgets(width, height)) st.widget(w);
        st.end(st.layers[0]);
    }
    ImGui::SetCurrentContext(previous ? previous : st.context);
}

int UiRenderer::buildCanvases(int width, int height) {
    State& st = *s_;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    int vertices = 0;
    if (st.begin(width, height)) {
        st.worldBarsLayer();
        for (const UiLayout::Widget& w : UiLayout::get().widgets(width, height)) st.widget(w);
        ImGui::Render();
        st.collect(*ImGui::GetDrawData(), st.layers[0]);
        vertices = static_cast<int>(st.layers[0].nextVertices.size());
        st.dl = nullptr;
    }
    ImGui::SetCurrentContext(previous ? previous : st.context);
    return vertices;
}

void UiRenderer::drawAdverts(int width, int height) {
    State& st = *s_;
    Engine* engine = Engine::currentOrNull();
    if (!engine) return;
    std::vector<AdOverlay::Part> parts = AdOverlay::parts(SdkRuntime::get(), width, height);
    if (parts.empty()) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    if (st.begin(width, height)) {
        float s = AdOverlay::pointScale(width, height);
        for (const AdOverlay::Part& p : parts) {
            ImVec2 a = v(p.rect.x, p.rect.y), b = v(p.rect.xMax(), p.rect.yMax());
            using K = AdOverlay::Part::Kind;
            switch (p.kind) {
                case K::FullScreen: {
                    // A bright advert card of its own over a dark sheet: plainly not the game.
                    st.dl->AddRectFilled(a, b, IM_COL32(12, 14, 20, 250));
                    Rect card{p.rect.x + p.rect.width * 0.2f, p.rect.y + p.rect.height * 0.22f, p.rect.width * 0.6f,
                              p.rect.height * 0.56f};
                    st.dl->AddRectFilledMultiColor(v(card.x, card.y), v(card.xMax(), card.yMax()),
                                                   IM_COL32(255, 196, 40, 255), IM_COL32(255, 120, 40, 255),
                                                   IM_COL32(200, 60, 120, 255), IM_COL32(120, 70, 200, 255));
                    st.text(card, p.text, 48, true, TextAnchor::MiddleCenter, true, true, Color::white(), s, 1);
                    Rect tag{card.x, card.yMax() + 12 * s, card.width, 30 * s};
                    st.text(tag, "Ad - " + p.network, 22, false, TextAnchor::MiddleCenter, false, true,
                            {0.8f, 0.8f, 0.85f, 1}, s, 1);
                    break;
                }
                case K::Countdown:
                    st.dl->AddRectFilled(a, b, IM_COL32(0, 0, 0, 170), 12 * s);
                    st.text(p.rect, p.text, 26, true, TextAnchor::MiddleCenter, false, false, Color::white(), s, 1);
                    break;
                case K::CloseButton:
                    st.dl->AddCircleFilled(v(p.rect.center().x, p.rect.center().y), p.rect.width * 0.5f,
                                           IM_COL32(0, 0, 0, 200));
                    st.dl->AddCircle(v(p.rect.center().x, p.rect.center().y), p.rect.width * 0.5f,
                                     IM_COL32(255, 255, 255, 230), 0, 2.0f * s);
                    st.text(p.rect, p.text, 30, true, TextAnchor::MiddleCenter, false, false, Color::white(), s, 1);
                    break;
                case K::Banner:
                case K::MediumRectangle:
                    st.dl->AddRectFilled(a, b, IM_COL32(245, 245, 240, 255));
                    st.dl->AddRect(a, b, IM_COL32(40, 120, 220, 255), 0, 0, 2.0f * s);
                    st.text(p.rect, p.text, 22, true, TextAnchor::MiddleCenter, true, false, {0.1f, 0.2f, 0.4f, 1},
                            s, 1);
                    break;
            }
        }
        st.end(st.layers[1]);
    }
    ImGui::SetCurrentContext(previous ? previous : st.context);
}

ImFont* UiRenderer::State::font(bool wantBold, float px) const {
    ImFont* const* set = wantBold ? bold : regular;
    for (int i = 0; i < 3; ++i)
        if (set[i] && (kBaked[i] >= px || i == 2)) return set[i];
    return fallback;
}

void UiRenderer::State::clip(const Rect& r) {
    float x0 = std::max(0.0f, r.x), y0 = std::max(0.0f, r.y);
    float x1 = std::min(screen.x, r.xMax()), y1 = std::min(screen.y, r.yMax());
    dl->PushClipRect(v(x0, y0), v(std::max(x0, x1), std::max(y0, y1)), false);
}

void UiRenderer::State::widget(const UiLayout::Widget& w) {
    float alpha = 1.0f;
    if (w.button && !w.button->interactable) alpha = 0.45f;
    if (w.image) image(w, *w.image, alpha);
    if (w.rawImage && w.rawImage->texture && !w.rawImage->texture->rgba.empty()) {
        const Texture& t = *w.rawImage->texture;
        auto& entry = raw[&t];
        if (!entry.first.id || entry.second != t.rgba.size() || entry.first.w != t.width) {
            if (entry.first.id) glDeleteTextures(1, &entry.first.id);
            if (t.width > 0 && t.height > 0 && t.rgba.size() >= std::size_t(t.width) * t.height * 4)
                entry.first = upload(t.rgba.data(), t.width, t.height);
            entry.second = t.rgba.size();
        }
        if (entry.first.id)
            dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(entry.first.id)),
                         v(w.rect.x, w.rect.y), v(w.rect.xMax(), w.rect.yMax()), v(0, 0), v(1, 1),
                         rgba(w.rawImage->color, alpha));
    }
    if (w.slider) slider(w);
    if (w.text && !w.text->text.empty())
        text(w.rect, w.text->text, w.text->fontSize, w.text->bold, w.text->alignment, w.text->wrap, w.text->shadow,
             w.text->color, w.scale, alpha, w.text->shadowColor);
}

void UiRenderer::State::image(const UiLayout::Widget& w, const Image& img, float alpha) {
    if (img.color.a <= 0.0f) return;
    Color c = img.color;
    bool held = (w.pointer && w.pointer->pressed) ||
                (w.button && Engine::currentOrNull() && Engine::current().service<EventSystem>().pressing(*w.object));
    if (held) c = {std::min(1.0f, c.r + 0.25f), std::min(1.0f, c.g + 0.25f), std::min(1.0f, c.b + 0.25f),
                   std::min(1.0f, c.a + 0.25f)};
    ImU32 col = rgba(c, alpha);
    Rect r = w.rect;
    if (r.width <= 0 || r.height <= 0) return;
    // A turned image (a needle) is a quad about its pivot; a spinner turns its arc instead.
    if (std::fabs(w.rotation) > 0.01f && img.sprite != "spinner") {
        float a = w.rotation * kPi / 180.0f, cs = std::cos(a), sn = std::sin(a);
        Vector2 p = w.pivotPoint;
        auto corner = [&](float sx, float sy) {
            float dx = sx - p.x, dy = p.y - sy;  // y up from the pivot
            return v(p.x + dx * cs - dy * sn, p.y - (dx * sn + dy * cs));
        };
        dl->AddQuadFilled(corner(r.x, r.y), corner(r.xMax(), r.y), corner(r.xMax(), r.yMax()), corner(r.x, r.yMax()),
                          col);
        return;
    }
    if (img.type == Image::Type::Filled) {
        float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
        if (img.fillMethod == Image::FillMethod::Horizontal) r.width *= f;
        if (img.fillMethod == Image::FillMethod::Vertical) {
            r.y += r.height * (1 - f);
            r.height *= f;
        }
        if (img.fillMethod == Image::FillMethod::Radial360) {
            Vector2 c0 = r.center();
            float rad = std::min(r.width, r.height) * 0.5f;
            dl->PathLineTo(v(c0.x, c0.y));
            dl->PathArcTo(v(c0.x, c0.y), rad, -kPi / 2, -kPi / 2 + 2 * kPi * f, 48);
            dl->PathFillConvex(col);
            return;
        }
        if (r.width <= 0 || r.height <= 0) return;
    }
    if (const Gl* t = sprite(img.sprite); t && t->id) {
        dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(t->id)), v(r.x, r.y),
                     v(r.xMax(), r.yMax()), v(0, 0), v(1, 1), col);
        return;
    }
    float radius = std::min(img.cornerRadius * w.scale, std::min(r.width, r.height) * 0.5f);
    shape(img.sprite, v(r.x, r.y), v(r.xMax(), r.yMax()), col, radius, w);
}

void UiRenderer::State::shape(const std::string& name, ImVec2 a, ImVec2 b, ImU32 col, float radius,
                              const UiLayout::Widget& w) {
    float s = w.scale;
    ImVec2 c = v((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    float half = std::min(b.x - a.x, b.y - a.y) * 0.5f;
    if (name == "round") {
        dl->AddCircleFilled(c, half, col);
        dl->AddCircle(c, half - 1.0f * s, IM_COL32(255, 255, 255, 90), 0, 2.0f * s);
        return;
    }
    if (name == "dial") {
        // The tachometer's face: the needle sweeps clockwise from straight down-left (rest) to the right.
        dl->AddCircleFilled(c, half, col);
        float r = half * 0.86f;
        const float a0 = -265.0f * kPi / 180.0f, a1 = 0.0f, red = -55.0f * kPi / 180.0f;
        dl->PathArcTo(c, r, a0, red, 48);
        dl->PathStroke(IM_COL32(235, 235, 235, 220), 0, 4.0f * s);
        dl->PathArcTo(c, r, red, a1, 16);
        dl->PathStroke(IM_COL32(240, 70, 50, 255), 0, 5.0f * s);
        for (int i = 0; i <= 10; ++i) {
            float t = a0 + (a1 - a0) * i / 10.0f;
            ImVec2 d = v(std::cos(t), std::sin(t));
            dl->AddLine(v(c.x + d.x * r * 0.78f, c.y + d.y * r * 0.78f), v(c.x + d.x * r, c.y + d.y * r),
                        IM_COL32(235, 235, 235, 200), 2.0f * s);
        }
        dl->AddCircleFilled(c, 7.0f * s, IM_COL32(240, 240, 240, 255), 16);
        return;
    }
    if (name == "spinner") {
        // A faint ring and a bright arc on it, turned by the widget's rotation (anticlockwise degrees;
        // the screen's y runs down) and as long as the fill amount says.
        float thick = std::max(2.0f, half * 0.16f), r = half - thick * 0.5f;
        ImU32 faint = (col & ~IM_COL32_A_MASK) | (((col >> IM_COL32_A_SHIFT) & 0xFF) / 4) << IM_COL32_A_SHIFT;
        dl->AddCircle(c, r, faint, 0, thick);
        float f = w.image ? std::clamp(w.image->fillAmount, 0.05f, 1.0f) : 0.3f;
        float start = -kPi / 2 - w.rotation * kPi / 180.0f;
        dl->PathArcTo(c, r, start, start + 2 * kPi * f, 0);
        dl->PathStroke(col, 0, thick);
        return;
    }
    if (name == "lock") {
        // A light padlock on a disc of the image's colour: reads on a bright picture and on a dark plate.
        dl->AddCircleFilled(c, half, col);
        ImU32 ink = IM_COL32(240, 240, 240, (col >> IM_COL32_A_SHIFT) & 0xFF);
        float t = std::max(1.5f, half * 0.13f), bow = half * 0.27f, top = c.y - half * 0.08f;
        dl->PathArcTo(v(c.x, top), bow, kPi, 2 * kPi, 0);
        dl->PathStroke(ink, 0, t);
        dl->AddLine(v(c.x - bow, top), v(c.x - bow, c.y + half * 0.05f), ink, t);
        dl->AddLine(v(c.x + bow, top), v(c.x + bow, c.y + half * 0.05f), ink, t);
        dl->AddRectFilled(v(c.x - half * 0.42f, c.y), v(c.x + half * 0.42f, c.y + half * 0.5f), ink, half * 0.08f);
        dl->AddCircleFilled(v(c.x, c.y + half * 0.22f), half * 0.08f, col);
        return;
    }
    if (name == "frame") {
        dl->AddRect(a, b, col, radius, 0, 3.0f * s);
        return;
    }
    dl->AddRectFilled(a, b, col, radius);
    if (name == "pedal" || name == "button" || name == "card") {
        // A light rim on top and a dark one below: a plate that stands off the world.
        dl->AddRect(a, b, IM_COL32(255, 255, 255, name == "card" ? 40 : 70), radius, 0, 2.0f * s);
    }
    if (name == "minimap") minimap({a.x, a.y, b.x - a.x, b.y - a.y}, s);
}

void UiRenderer::State::minimap(const Rect& r, float scale) {
    Engine* engine = Engine::currentOrNull();
    if (!engine || !engine->hasActiveScene()) return;
    const Scene* scene = &engine->activeScene();
    if (markersWatch.changed()) {
        // Inactive ones too: each is asked every frame whether it shows.
        markers.clear();
        for (MinimapMarker* m : Object::FindObjectsOfType<MinimapMarker>(true)) markers.emplace_back(m);
        courses.clear();
        for (MinimapTrack* t : Object::FindObjectsOfType<MinimapTrack>(true)) courses.emplace_back(t);
    }
    const MinimapTrack* course = nullptr;  // the shown track's line (the others are hidden with their tracks)
    for (const Handle<MinimapTrack>& h : courses)
        if (const MinimapTrack* t = h.get(); t && t->isActiveAndEnabled() && t->points.size() >= 2) course = t;
    if (scene != boundsScene || course != boundsTrack) {
        boundsScene = scene;
        boundsTrack = course;
        boundsMin[0] = boundsMin[1] = 1e9f;
        boundsMax[0] = boundsMax[1] = -1e9f;
    }
    auto extend = [this](const Vector3& p) {
        boundsMin[0] = std::min(boundsMin[0], p.x);
        boundsMin[1] = std::min(boundsMin[1], p.z);
        boundsMax[0] = std::max(boundsMax[0], p.x);
        boundsMax[1] = std::max(boundsMax[1], p.z);
    };
    if (course)
        for (const Vector3& p : course->points) extend(p);
    for (const Handle<MinimapMarker>& h : markers)
        if (const MinimapMarker* m = h.get(); m && m->visible()) extend(m->transform().position());
    // The map frames the whole course and grows to hold every marker that has strayed off it: square, with a
    // margin, north (+z) up.
    float span = std::max({boundsMax[0] - boundsMin[0], boundsMax[1] - boundsMin[1], 50.0f}) * 1.15f;
    float cx = (boundsMin[0] + boundsMax[0]) * 0.5f, cz = (boundsMin[1] + boundsMax[1]) * 0.5f;
    Rect inner{r.x + 10 * scale, r.y + 10 * scale, r.width - 20 * scale, r.height - 20 * scale};
    auto onMap = [&](const Vector3& p) {
        float u = 0.5f + (p.x - cx) / span, t = 0.5f - (p.z - cz) / span;
        return v(inner.x + u * inner.width, inner.y + t * inner.height);
    };
    clip(r);
    if (course) {
        std::vector<ImVec2> line;
        line.reserve(course->points.size());
        for (const Vector3& p : course->points) line.push_back(onMap(p));
        const int n = static_cast<int>(line.size());
        dl->AddPolyline(line.data(), n, IM_COL32(0, 0, 0, 160), ImDrawFlags_None, 6.0f * scale);
        dl->AddPolyline(line.data(), n, rgba(course->color), ImDrawFlags_None, 3.0f * scale);
    }
    auto isPlayer = [](const MinimapMarker& m) {
        return m.gameObject().CompareTag("Player") ||
               (m.transform().parent() && m.transform().parent()->gameObject().CompareTag("Player"));
    };
    // The player's dot last and largest, so no other dot hides it.
    for (int pass = 0; pass < 2; ++pass)
        for (const Handle<MinimapMarker>& h : markers) {
            const MinimapMarker* m = h.get();
            if (!m || !m->visible() || isPlayer(*m) != (pass == 1)) continue;
            ImVec2 at = onMap(m->transform().position());
            float rad = (pass == 1 ? 7.0f : 5.0f) * scale;
            dl->AddCircleFilled(at, rad + 1.5f * scale, IM_COL32(0, 0, 0, 200), 16);
            dl->AddCircleFilled(at, rad, rgba(m->color), 16);
        }
    dl->PopClipRect();
}

void UiRenderer::State::worldBarsLayer() {
    // Under the HUD: they belong to the world behind it.
    Engine* engine = Engine::currentOrNull();
    if (!engine || !engine->hasActiveScene()) return;
    if (barsWatch.changed()) {
        worldBars.clear();
        for (Slider* s : WorldBars::all()) worldBars.emplace_back(s);
        cameras.clear();
        for (Camera* c : Object::FindObjectsOfType<Camera>(true)) cameras.emplace_back(c);
    }
    if (worldBars.empty()) return;
    // The camera the screen shows, as WorldBars::viewer picks it: the enabled one with the highest depth.
    const Camera* camera = nullptr;
    for (const Handle<Camera>& hc : cameras)
        if (const Camera* c = hc.get(); c && c->isActiveAndEnabled() && (!camera || c->depth > camera->depth)) camera = c;
    if (!camera) return;
    std::vector<const Slider*> live;
    for (const Handle<Slider>& h : worldBars)
        if (const Slider* s = h.get()) live.push_back(s);
    const int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
    for (const WorldBars::Bar& b : WorldBars::place(live, *camera, w, h)) {
        const Rect& r = b.rect;
        float edge = std::max(1.0f, r.height * 0.15f), round = r.height * 0.5f;
        dl->AddRectFilled(v(r.x, r.y), v(r.xMax(), r.yMax()), IM_COL32(10, 10, 12, 200), round);
        if (b.fill > 0) {
            // Green when whole, through yellow to red as it runs out.
            Color c = b.fill > 0.5f ? Color::Lerp({1.0f, 0.85f, 0.1f, 1}, {0.25f, 0.85f, 0.3f, 1}, (b.fill - 0.5f) * 2)
                                    : Color::Lerp({0.95f, 0.2f, 0.15f, 1}, {1.0f, 0.85f, 0.1f, 1}, b.fill * 2);
            float inner = std::max(0.0f, round - edge);
            dl->AddRectFilled(v(r.x + edge, r.y + edge), v(r.x + edge + (r.width - 2 * edge) * b.fill, r.yMax() - edge),
                              rgba(c), inner);
        }
    }
}

const Gl* UiRenderer::State::sprite(std::string_view name) {
    if (name.empty()) return nullptr;
    auto it = sprites.find(name);
    if (it != sprites.end()) return &it->second;
    Gl t;
    auto path = picturePath(name);
    std::error_code ec;
    if (path && std::filesystem::is_regular_file(*path, ec)) {
        int w = 0, h = 0, n = 0;
        // The header first: a picture that claims a huge size is refused before it takes any memory.
        const bool known = stbi_info(path->string().c_str(), &w, &h, &n) != 0;
        if (known && (w <= 0 || h <= 0 || w > kMaxSpriteSide || h > kMaxSpriteSide)) {
            Debug::LogWarning("UI: picture '" + path->string() + "' is " + std::to_string(w) + "x" + std::to_string(h) +
                              " pixels, over the limit of " + std::to_string(kMaxSpriteSide) +
                              " a side; drawing a plain shape");
        } else if (unsigned char* px = known ? stbi_load(path->string().c_str(), &w, &h, &n, 4) : nullptr) {
            t = upload(px, w, h);
            stbi_image_free(px);
        } else {
            Debug::LogWarning("UI: picture '" + path->string() + "' cannot be read (" + stbi_failure_reason() +
                              "); drawing a plain shape");
        }
    } else if (!kShapes.contains(name)) {
        Debug::LogWarning("UI: picture 'data/resources/ui/" + std::string(name) +
                          ".png' is missing; drawing a plain rectangle");
    }
    return &sprites.emplace(std::string(name), t).first->second;
}

void UiRenderer::State::text(const Rect& r, const std::string& s, int size, bool wantBold, TextAnchor align,
                             bool wrap, bool shadow, Color color, float scale, float alpha, Color edge) {
    if (r.width <= 0 || r.height <= 0 || s.empty()) return;
    float px = std::max(1.0f, static_cast<float>(size) * scale);
    bool digitsOnly = px > kBaked[2] * 1.2f && s.find_first_not_of("0123456789!GO") == std::string::npos;
    ImFont* f = digitsOnly && digits ? digits : font(wantBold, px);
    float fscale = px / f->FontSize;
    // Lines: the font's word wrap inside the rect (or the given breaks only), each measured on its own.
    struct Line {
        const char *b, *e;
        float w;
    };
    std::vector<Line> lines;
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* stop = nl ? nl : end;
        const char* e = wrap ? f->CalcWordWrapPositionA(fscale, p, stop, r.width) : stop;
        if (e == p) e = p + 1;  // a single glyph wider than the rect still moves on
        const char* lineEnd = e;
        while (lineEnd > p && lineEnd[-1] == ' ') --lineEnd;
        lines.push_back({p, lineEnd, f->CalcTextSizeA(px, 1e9f, 0, p, lineEnd).x});
        p = e;
        while (p < stop && *p == ' ') ++p;
        if (p == stop && nl) ++p;
    }
    float lineH = px * 1.15f;
    float total = lineH * static_cast<float>(lines.size());
    int col = static_cast<int>(align) % 3, row = static_cast<int>(align) / 3;
    float y = row == 0 ? r.y : row == 1 ? r.y + (r.height - total) * 0.5f : r.yMax() - total;
    // A text taller than its rect keeps its first lines in view and is cut below.
    y = std::max(y, r.y);
    // The dark edge rings every letter (a drop shadow alone left white letters' top and left sides
    // melting into snow), thicker for bigger letters.
    const float off = std::clamp(px * 0.05f, 1.5f, 3.5f);
    static constexpr float kRing[8][2] = {{1, 0},       {-1, 0},       {0, 1},         {0, -1},
                                          {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
    const ImU32 ring = rgba(edge, alpha * color.a);
    clip({r.x - off, r.y - off, r.width + 2 * off, r.height + 2 * off});
    for (const Line& l : lines) {
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - l.w) * 0.5f : r.xMax() - l.w;
        x = std::max(x, r.x);  // a line too long to fit starts at the left edge and is cut at the right
        float ty = y + (lineH - px) * 0.5f;
        if (shadow)
            for (const auto& d : kRing)
                dl->AddText(f, px, v(std::round(x + d[0] * off), std::round(ty + d[1] * off)), ring, l.b, l.e);
        dl->AddText(f, px, v(std::round(x), std::round(ty)), rgba(color, alpha), l.b, l.e);
        y += lineH;
        if (y >= r.yMax() + off) break;
    }
    dl->PopClipRect();
}

void UiRenderer::State::slider(const UiLayout::Widget& w) {
    const Slider& sl = *w.slider;
    const Rect& r = w.rect;
    float span = sl.maxValue - sl.minValue;
    float t = span != 0 ? std::clamp((sl.value() - sl.minValue) / span, 0.0f, 1.0f) : 0.0f;
    float cy = r.center().y, th = std::max(4.0f, r.height * 0.25f);
    float alpha = sl.interactable ? 1.0f : 0.5f;
    dl->AddRectFilled(v(r.x, cy - th / 2), v(r.xMax(), cy + th / 2), rgba({0.1f, 0.1f, 0.12f, 0.7f}, alpha), th / 2);
    dl->AddRectFilled(v(r.x, cy - th / 2), v(r.x + r.width * t, cy + th / 2), rgba({1.0f, 0.58f, 0.1f, 1}, alpha),
                      th / 2);
    if (sl.interactable)
        dl->AddCircleFilled(v(r.x + r.width * t, cy), std::max(th, r.height * 0.45f), IM_COL32(245, 245, 245, 255), 24);
}

}  // namespace eng
