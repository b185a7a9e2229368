#include "platform/render/UiRenderer.hpp"

// One ImGui context of our own holds the font atlas; each layer is one ImGui frame whose foreground draw
// list receives the widgets' shapes, rendered by ImGui's OpenGL 3 backend. The widgets come from the
// layout in draw order, so a later widget paints over an earlier one as the hit testing assumes.
// Text is laid out line by line (word wrap from the font, then each line aligned) and clipped to the
// widget's rect and the screen, so nothing a designer writes can spill out.

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <stb_image.h>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Paths.hpp"
#include "platform/kits/MinimapMarker.hpp"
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

namespace eng {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kBaked[] = {24.0f, 48.0f, 96.0f};  // pixel sizes baked per weight
constexpr float kDigits = 200.0f;                   // countdown digits, bold only

ImU32 rgba(Color c, float alpha = 1.0f) {
    auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha));
}

Color shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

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
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgbaBytes);
    t.w = w;
    t.h = h;
    return t;
}

const std::set<std::string, std::less<>> kShapes = {"", "pedal", "button", "card", "round", "dial", "minimap"};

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
    std::vector<Handle<MinimapMarker>> markers;  // found again only when the scene's make-up changes
    std::uint64_t markersHierarchy = ~0ull, markersListeners = ~0ull;
    ImDrawList* dl = nullptr;
    ImVec2 screen;

    bool begin(int w, int h);
    void end();
    ImFont* font(bool wantBold, float px) const;
    void widget(const UiLayout::Widget& w);
    void image(const UiLayout::Widget& w, const Image& img, float alpha);
    void shape(const std::string& sprite, ImVec2 a, ImVec2 b, ImU32 col, float radius, const UiLayout::Widget& w);
    void text(const Rect& r, const std::string& s, int size, bool wantBold, TextAnchor align, bool wrap,
              bool shadow, Color color, float scale, float alpha);
    void slider(const UiLayout::Widget& w);
    void minimap(const Rect& r, float scale);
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
    s_->backend = ImGui_ImplOpenGL3_Init("#version 330");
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
    if (s_->backend) ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(s_->context);
    ImGui::SetCurrentContext(previous == s_->context ? nullptr : previous);
}

bool UiRenderer::fontsLoaded() const { return s_->fonts; }

bool UiRenderer::State::begin(int w, int h) {
    if (!backend || w <= 0 || h <= 0) return false;
    ImGui::SetCurrentContext(context);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(w), static_cast<float>(h));
    io.DeltaTime = 1.0f / 60.0f;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    dl = ImGui::GetForegroundDrawList();
    screen = io.DisplaySize;
    return true;
}

void UiRenderer::State::end() {
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    dl = nullptr;
}

void UiRenderer::drawCanvases(int width, int height) {
    State& st = *s_;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    if (st.begin(width, height)) {
        for (const UiLayout::Widget& w : UiLayout::get().widgets(width, height)) st.widget(w);
        st.end();
    }
    ImGui::SetCurrentContext(previous ? previous : st.context);
}

int UiRenderer::buildCanvases(int width, int height) {
    State& st = *s_;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    int vertices = 0;
    if (st.begin(width, height)) {
        for (const UiLayout::Widget& w : UiLayout::get().widgets(width, height)) st.widget(w);
        ImGui::Render();
        vertices = ImGui::GetDrawData()->TotalVtxCount;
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
                                           IM_COL32(0, 0, 0, 200), 32);
                    st.dl->AddCircle(v(p.rect.center().x, p.rect.center().y), p.rect.width * 0.5f,
                                     IM_COL32(255, 255, 255, 230), 32, 2.0f * s);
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
        st.end();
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
             w.text->color, w.scale, alpha);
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
    // A turned image (a needle) is a quad about its pivot.
    if (std::fabs(w.rotation) > 0.01f) {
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
        dl->AddCircleFilled(c, half, col, 48);
        dl->AddCircle(c, half - 1.0f * s, IM_COL32(255, 255, 255, 90), 48, 2.0f * s);
        return;
    }
    if (name == "dial") {
        // The tachometer's face: the needle sweeps clockwise from straight down-left (rest) to the right.
        dl->AddCircleFilled(c, half, col, 64);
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
    if (scene != boundsScene) {
        boundsScene = scene;
        boundsMin[0] = boundsMin[1] = 1e9f;
        boundsMax[0] = boundsMax[1] = -1e9f;
    }
    if (markersHierarchy != Transform::hierarchyGeneration() || markersListeners != Component::listenersGeneration()) {
        markersHierarchy = Transform::hierarchyGeneration();
        markersListeners = Component::listenersGeneration();
        markers.clear();
        for (MinimapMarker* m : Object::FindObjectsOfType<MinimapMarker>()) markers.emplace_back(m);
    }
    for (const Handle<MinimapMarker>& h : markers) {
        MinimapMarker* m = h.get();
        if (!m || !m->visible()) continue;
        Vector3 p = m->transform().position();
        boundsMin[0] = std::min(boundsMin[0], p.x);
        boundsMin[1] = std::min(boundsMin[1], p.z);
        boundsMax[0] = std::max(boundsMax[0], p.x);
        boundsMax[1] = std::max(boundsMax[1], p.z);
    }
    // The map grows to hold every place a racer has been, square, with a margin.
    float span = std::max({boundsMax[0] - boundsMin[0], boundsMax[1] - boundsMin[1], 50.0f}) * 1.15f;
    float cx = (boundsMin[0] + boundsMax[0]) * 0.5f, cz = (boundsMin[1] + boundsMax[1]) * 0.5f;
    Rect inner{r.x + 10 * scale, r.y + 10 * scale, r.width - 20 * scale, r.height - 20 * scale};
    clip(r);
    for (const Handle<MinimapMarker>& h : markers) {
        MinimapMarker* m = h.get();
        if (!m || !m->visible()) continue;
        Vector3 p = m->transform().position();
        float u = 0.5f + (p.x - cx) / span, t = 0.5f - (p.z - cz) / span;  // north (+z) up
        ImVec2 at = v(inner.x + u * inner.width, inner.y + t * inner.height);
        bool player = m->gameObject().CompareTag("Player") ||
                      (m->transform().parent() && m->transform().parent()->gameObject().CompareTag("Player"));
        float rad = (player ? 7.0f : 5.0f) * scale;
        dl->AddCircleFilled(at, rad + 1.5f * scale, IM_COL32(0, 0, 0, 200), 16);
        dl->AddCircleFilled(at, rad, rgba(m->color), 16);
    }
    dl->PopClipRect();
}

const Gl* UiRenderer::State::sprite(std::string_view name) {
    if (name.empty()) return nullptr;
    auto it = sprites.find(name);
    if (it != sprites.end()) return &it->second;
    Gl t;
    auto path = Paths::inside(Paths::content("resources/ui"), std::string(name) + ".png");
    std::error_code ec;
    if (path && std::filesystem::is_regular_file(*path, ec)) {
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path->string().c_str(), &w, &h, &n, 4);
        if (px) {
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
                             bool wrap, bool shadow, Color color, float scale, float alpha) {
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
    float off = std::max(1.0f, 2.0f * scale);
    clip({r.x - off, r.y - off, r.width + 2 * off, r.height + 2 * off});
    for (const Line& l : lines) {
        float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - l.w) * 0.5f : r.xMax() - l.w;
        x = std::max(x, r.x);  // a line too long to fit starts at the left edge and is cut at the right
        float ty = y + (lineH - px) * 0.5f;
        if (shadow)
            dl->AddText(f, px, v(std::round(x + off), std::round(ty + off)), rgba({0, 0, 0, 0.75f}, alpha * color.a), l.b,
                        l.e);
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
