/*
 * Draws the developer panel with Dear ImGui: debug lines over the scene, frame timings, a checkbox
 * per developer flag and a tree of the loaded scenes' objects. show() switches the panel and the
 * collecting of debug lines together. While shown, handle() feeds each SDL event to ImGui and
 * tells the caller whether to keep it from the game, and draw() builds and submits one ImGui
 * frame. draw() also records where each checkbox landed, which switchAt() looks up.
 */
#include "platform/render/DevOverlay.hpp"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <string>
#include <typeinfo>

#include "platform/core/Debug.hpp"
#include "platform/core/DevFlags.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/render/Desktop.hpp"
#include "platform/render/DriverTime.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/Window.hpp"

namespace eng {

namespace {

/// "class eng::MeshRenderer" → "MeshRenderer".
std::string shortName(const std::type_info& t) {
    std::string n = t.name();
    // Itanium names: digits give each nested name's length.
    std::string out;
    // Each part overwrites `out`, so the last one remains: in "N3eng12MeshRendererE" the 3 reads
    // "eng", the 12 reads "MeshRenderer", and the E ends the loop. A name that does not start this
    // way is returned whole.
    std::size_t i = 0;
    if (!n.empty() && n[0] == 'N') ++i;
    while (i < n.size() && std::isdigit(static_cast<unsigned char>(n[i]))) {
        std::size_t len = 0;
        while (i < n.size() && std::isdigit(static_cast<unsigned char>(n[i]))) len = len * 10 + static_cast<std::size_t>(n[i++] - '0');
        out = n.substr(i, len);
        i += len;
    }
    return out.empty() ? n : out;
}

void objectNode(const GameObject& o) {
    const Vector3 p = o.transform().position();
    // Grey follows the whole parent chain, "[off]" only the object's own switch: an active child
    // of a switched-off parent is grey without the mark.
    ImGui::PushStyleColor(ImGuiCol_Text, o.activeInHierarchy() ? IM_COL32(235, 235, 235, 255) : IM_COL32(130, 130, 130, 255));
    // The address is the node's ID, so objects with equal names open and close separately.
    // TreePop() may be called only when this returned true.
    bool open = ImGui::TreeNode(static_cast<const void*>(&o), "%s%s  (%.1f, %.1f, %.1f)", o.name.c_str(),
                                o.activeSelf() ? "" : " [off]", p.x, p.y, p.z);
    ImGui::PopStyleColor();
    if (!open) return;
    for (const auto& c : o.components())
        ImGui::BulletText("%s%s", shortName(typeid(*c)).c_str(), c->enabled() ? "" : " (disabled)");
    for (Transform* child : o.transform().children()) objectNode(child->gameObject());
    ImGui::TreePop();
}

}  // namespace

DevOverlay::DevOverlay(Window& window) : window_(window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(static_cast<SDL_Window*>(window.sdlWindow()), window.glContext());
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

DevOverlay::~DevOverlay() {
    // With the overlay gone, nothing would take the collected lines any more. The shutdowns then
    // undo the constructor in reverse, the context last because both backends use it.
    Debug::collectLines(false);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

void DevOverlay::show(bool on) {
    shown_ = on;
    Debug::collectLines(on);
}

bool DevOverlay::handle(const SDL_Event& e) {
    if (!shown_) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (e.type == SDL_MOUSEMOTION) pointer_ = {true, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP)
        pointer_ = {true, static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
    ImGuiIO& io = ImGui::GetIO();
    bool mouse = e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP ||
                 e.type == SDL_MOUSEWHEEL;
    bool keys = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP || e.type == SDL_TEXTINPUT;
    // ImGui works these flags out in NewFrame(), so they reflect the panel as last drawn. Events
    // that are neither mouse nor keyboard always go on to the game.
    return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
}

// Answers from the last draw(). When the name is not found, `x` and `y` are left untouched.
bool DevOverlay::switchAt(std::string_view name, float& x, float& y) const {
    for (const SwitchBox& b : switches_)
        if (b.name == name) {
            x = b.x;
            y = b.y;
            return true;
        }
    return false;
}

void DevOverlay::draw(Engine& engine, const FrameTimes& times, const RenderStats& stats, const ViewInfo& view) {
    // Taken even when hidden, so lines left from before do not appear when the panel is shown
    // again.
    std::vector<DebugLine> lines = Debug::takeLines();
    linesDrawn_ = 0;
    if (!shown_) {
        switches_.clear();
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The SDL backend reads the pointer only while SDL says the window has the mouse or the keyboard focus,
    // which some drivers (offscreen, a kiosk without a window manager) never report: the pointer's own
    // events still say where it is.
    ImGuiIO& io = ImGui::GetIO();
    // This belongs between the backend's NewFrame, which sets the position, and ImGui's own, which
    // uses it.
    if (pointer_.known && !ImGui::IsMousePosValid(&io.MousePos)) io.MousePos = {pointer_.x, pointer_.y};
    ImGui::NewFrame();
    // World lines, projected onto the screen.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // Projected points are in the view's pixels, ImGui draws in display units: a view 1280 wide on
    // a display of 1920 gives 1.5, so x 640 lands at 960. The max() avoids dividing by zero.
    const float sx = ImGui::GetIO().DisplaySize.x / static_cast<float>(std::max(1, view.width));
    const float sy = ImGui::GetIO().DisplaySize.y / static_cast<float>(std::max(1, view.height));
    for (const DebugLine& l : lines) {
        float ax, ay, bx, by;
        // A line with either end that cannot be projected is dropped whole, not clipped.
        if (!view.valid || !view.project(l.from, ax, ay) || !view.project(l.to, bx, by)) continue;
        dl->AddLine({ax * sx, ay * sy}, {bx * sx, by * sy},
                    IM_COL32(l.color.r * 255, l.color.g * 255, l.color.b * 255, l.color.a * 255), 2.0f);
        ++linesDrawn_;
    }
    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({420, 520}, ImGuiCond_FirstUseEver);
    ImGui::Begin("Developer (F1)");
    ImGui::Text("frame %.2f ms (%.0f fps)", times.totalMs, times.totalMs > 0 ? 1000.0 / times.totalMs : 0.0);
    ImGui::Text("game %.2f ms  render submission %.2f ms  GPU wait %.2f ms", times.gameMs, times.submitMs,
                times.gpuWaitMs);
    ImGui::Text("submission CPU %.2f ms: driver %.2f, own %.2f (scene %.2f, screen layers %.2f)",
                times.submitCpu.cpuMs, times.submitCpu.driverMs, times.submitCpu.ownMs, times.scene.ownMs,
                times.layers.ownMs);
    ImGui::Text("triangles %d  draw calls %d  objects %d  culled %d", stats.triangles, stats.drawCalls, stats.objects,
                stats.culled);
    ImGui::Text("track point lines %d", linesDrawn_);
    switches_.clear();
    for (const std::string& name : DevFlags::names()) {
        // The flag store holds the truth: it is read afresh each frame and written only when the
        // box is clicked.
        bool on = DevFlags::any(name);
        if (ImGui::Checkbox(name.c_str(), &on)) DevFlags::set(name, on);
        // The box is the square at the item's left end, in the window's own pixels (where the mouse is).
        const ImVec2 lo = ImGui::GetItemRectMin();
        // Half the box's side leads to its centre: a box 20 high at (30, 100) is recorded as (40,
        // 110).
        const float half = ImGui::GetFrameHeight() * 0.5f;
        switches_.push_back({name, lo.x + half, lo.y + half});
    }
    ImGui::Separator();
    for (Scene* s : engine.loadedScenes()) {
        if (!ImGui::TreeNode(static_cast<const void*>(s), "scene %s (%zu objects)", s->name().c_str(), s->objects().size()))
            continue;
        // Only roots start here; objectNode() reaches the children through their parents.
        for (const auto& o : s->objects())
            if (o && !o->destroyed() && !o->transform().parent()) objectNode(*o);
        ImGui::TreePop();
    }
    ImGui::End();
    ImGui::Render();
    // The backend is state set-up around its draws and uploads: all of it the driver's.
    DriverTime::Scope driver;
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace eng
