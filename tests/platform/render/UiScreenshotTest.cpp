#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "app/RaceRunner.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/render/UiRenderer.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/sdk/SdkRuntime.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiDriver.hpp"
#include "platform/ui/UiLayout.hpp"
#include "platform/ui/WorldBars.hpp"
#include "platform/media/Camera.hpp"
#include "platform/ui/Slider.hpp"
#include "combat/Obstacles.hpp"
#include "race/GamePlayManager.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/GameScenes.hpp"
#include "state/GameConstants.hpp"

using namespace eng;

namespace {

// An OpenGL 3.3 context without a display (SDL's offscreen driver over EGL) and a framebuffer of any size:
// the UI is drawn over a flat "world" colour, so every other pixel is the UI's ink. One for the whole test
// program, never closed: closing it unloads Mesa's driver, whose own allocations then look leaked to the
// leak checker.
class Gpu {
public:
    Gpu() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("ui", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (context_) SDL_GL_MakeCurrent(window_, context_);
    }
    static Gpu& get() {
        static Gpu* gpu = new Gpu;
        return *gpu;
    }
    bool ok() const { return context_ != nullptr; }
    std::string error() const { return SDL_GetError(); }

    /// The framebuffer cleared to the world colour (or another), ready to draw on.
    void begin(int w, int h, const unsigned char* world = kWorld) {
        if (fbo_ && (w != w_ || h != h_)) {
            glDeleteFramebuffers(1, &fbo_);
            glDeleteTextures(1, &color_);
            fbo_ = color_ = 0;
        }
        if (!fbo_) {
            glGenTextures(1, &color_);
            glBindTexture(GL_TEXTURE_2D, color_);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glGenFramebuffers(1, &fbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
            w_ = w;
            h_ = h;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, w, h);
        glClearColor(world[0] / 255.0f, world[1] / 255.0f, world[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    /// The picture, rows from the top.
    std::vector<unsigned char> read() const {
        std::vector<unsigned char> px(std::size_t(w_) * h_ * 4), out(px.size());
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (int y = 0; y < h_; ++y)
            std::copy_n(&px[std::size_t(h_ - 1 - y) * w_ * 4], w_ * 4, &out[std::size_t(y) * w_ * 4]);
        return out;
    }
    static constexpr unsigned char kWorld[3] = {96, 112, 80};  // an olive field

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint fbo_ = 0, color_ = 0;
    int w_ = 0, h_ = 0;
};

struct Picture {
    int w, h;
    std::vector<unsigned char> px;
    bool ink(int x, int y) const {
        const unsigned char* p = &px[(std::size_t(y) * w + x) * 4];
        return std::abs(p[0] - Gpu::kWorld[0]) + std::abs(p[1] - Gpu::kWorld[1]) + std::abs(p[2] - Gpu::kWorld[2]) > 24;
    }
    /// Ink pixels inside a rect (clipped to the picture).
    int inkIn(const Rect& r) const {
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(h, int(r.yMax())); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(w, int(r.xMax())); ++x) n += ink(x, y);
        return n;
    }
    /// Whether letters stand out in a rect: enough pixels far from the rect's most common colour (the
    /// world or the card behind the text) to make a word, and not so many that it is a flat fill.
    bool readable(const Rect& r) const {
        std::map<int, int> seen;
        auto at = [&](int x, int y) { return &px[(std::size_t(y) * w + x) * 4]; };
        int x0 = std::max(0, int(r.x)), x1 = std::min(w, int(r.xMax())), y0 = std::max(0, int(r.y)),
            y1 = std::min(h, int(r.yMax()));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = at(x, y);
                ++seen[(p[0] / 16) << 8 | (p[1] / 16) << 4 | (p[2] / 16)];
            }
        if (seen.empty()) return false;
        int back = std::max_element(seen.begin(), seen.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        int br = (back >> 8 & 15) * 16 + 8, bg = (back >> 4 & 15) * 16 + 8, bb = (back & 15) * 16 + 8;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = at(x, y);
                n += std::abs(p[0] - br) + std::abs(p[1] - bg) + std::abs(p[2] - bb) > 90;
            }
        return n > 40 && n < (x1 - x0) * (y1 - y0) * 0.6f;
    }
    void save(const std::string& name) const {
        if (const char* dir = std::getenv("MUDSNOW_SCREENSHOT_DIR"))
            stbi_write_png((std::filesystem::path(dir) / name).string().c_str(), w, h, 4, px.data(), w * 4);
    }
};

class UiScreenshotTest : public ::testing::Test {
protected:
    eng::PrivateDataDir data{"shot"};
    std::filesystem::path dir = data.path();
    void SetUp() override {
        PlayerPrefs::close();
        AnalyticsService::reset();
        GameConstants::resetToInitial();
    }
    void TearDown() override {
        PlayerPrefs::close();
        AnalyticsService::reset();
        GameConstants::resetToInitial();
        Screen::width = 1280;
        Screen::height = 720;
    }
    static Picture shoot(Gpu& gpu, UiRenderer& ui, int w, int h, const unsigned char* world = Gpu::kWorld) {
        Screen::width = w;
        Screen::height = h;
        gpu.begin(w, h, world);
        ui.drawCanvases(w, h);
        ui.drawAdverts(w, h);
        return {w, h, gpu.read()};
    }
};

TEST_F(UiScreenshotTest, TheRaceHudAtEightSecondsHasInkWhereItsTextsStandAndNowhereElse) {
    Gpu& gpu = Gpu::get();
    ASSERT_TRUE(gpu.ok()) << "no OpenGL 3.3 context: " << gpu.error();
    Engine engine;
    GameScenes::registerAll(engine);
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = 3;
    ASSERT_TRUE(engine.loadSceneNow(GamePlayScene::name));
    engine.run(8.0);
    // The objective has closed itself by now; the hint that followed it is put away.
    ASSERT_FALSE(UiDriver::isShown("Objective Dialog"));
    ASSERT_TRUE(UiDriver::press("Got It"));
    engine.step(1.0 / 60);
    UiRenderer ui;
    ASSERT_TRUE(ui.fontsLoaded());
    ASSERT_TRUE(UiDriver::text("Race Position").starts_with("POS : ")) << UiDriver::text("Race Position");
    // A message far longer than its strip wraps and is cut inside it (checked with every other pixel below).
    Object::FindObjectOfType<GamePlayManager>()->rewardText->text =
        std::string(40, 'W') + " No Reward at the Moment or No Internet! " + std::string(300, 'x');
    for (auto [w, h] : {std::pair{1280, 720}, {1920, 1080}, {2340, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Picture pic = shoot(gpu, ui, w, h);
        pic.save("race-hud-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        for (const char* name : {"Race Position", "Speed", "Time Left"})
            EXPECT_TRUE(pic.readable(UiDriver::rectOf(name))) << name << ": " << pic.inkIn(UiDriver::rectOf(name));
        // Every lit pixel belongs to a shown widget (its text shadow included): nothing spills.
        std::vector<Rect> rects;
        for (const auto& wd : UiLayout::get().widgets(w, h))
            rects.push_back({wd.rect.x - 4, wd.rect.y - 4, wd.rect.width + 8, wd.rect.height + 8});
        std::vector<const Slider*> inWorld;
        for (const Slider* b : WorldBars::all()) inWorld.push_back(b);
        if (const Camera* eye = WorldBars::viewer())
            for (const auto& b : WorldBars::place(inWorld, *eye, w, h))
                rects.push_back({b.rect.x - 2, b.rect.y - 2, b.rect.width + 4, b.rect.height + 4});
        int stray = 0;
        for (int y = 0; y < h; y += 2)
            for (int x = 0; x < w; x += 2)
                if (pic.ink(x, y) && std::none_of(rects.begin(), rects.end(), [&](const Rect& r) {
                        return r.Contains({float(x), float(y)});
                    }))
                    ++stray;
        EXPECT_EQ(stray, 0);
    }
}

// White HUD numbers over a snowfield: every letter is ringed by its dark edge, on the left and above as
// well as on the right and below (a drop shadow alone leaves two sides of each letter melting into the
// snow). The letters are found over a night-black world, where the edge does not show.
TEST_F(UiScreenshotTest, HudTextsAreRingedByTheirEdgeOnEverySideSoTheyReadOnSnow) {
    Gpu& gpu = Gpu::get();
    ASSERT_TRUE(gpu.ok()) << "no OpenGL 3.3 context: " << gpu.error();
    Engine engine;
    GameScenes::registerAll(engine);
    GameConstants::activeMode = 2;
    GameConstants::activeLevel = 1;
    ASSERT_TRUE(engine.loadSceneNow(GamePlayScene::name));
    engine.run(8.0);
    ASSERT_TRUE(UiDriver::press("Got It"));
    engine.step(1.0 / 60);
    UiRenderer ui;
    static constexpr unsigned char kNight[3] = {0, 0, 0}, kSnow[3] = {240, 244, 250};
    for (auto [w, h] : {std::pair{1280, 720}, {2340, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Picture letters = shoot(gpu, ui, w, h, kNight), onSnow = shoot(gpu, ui, w, h, kSnow);
        onSnow.save("hud-on-snow-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        auto light = [](const Picture& p, int x, int y) {
            const unsigned char* c = &p.px[(std::size_t(y) * p.w + x) * 4];
            return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
        };
        for (const char* name : {"Speed", "Race Position", "Time Left", "Rank 1"}) {
            const Rect r = UiDriver::rectOf(name);
            const int sides[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            const char* sideName[4] = {"left", "right", "top", "bottom"};
            for (int s = 0; s < 4; ++s) {
                const int dx = sides[s][0], dy = sides[s][1];
                int edges = 0, ringed = 0;
                for (int y = std::max(3, int(r.y)); y < std::min(h - 3, int(r.yMax())); ++y)
                    for (int x = std::max(3, int(r.x)); x < std::min(w - 3, int(r.xMax())); ++x) {
                        // A letter's edge on this side: lit, with the world next to it.
                        if (light(letters, x, y) < 170 || light(letters, x + dx, y + dy) > 100) continue;
                        ++edges;
                        ringed += light(onSnow, x + dx, y + dy) < 140 || light(onSnow, x + 2 * dx, y + 2 * dy) < 140;
                    }
                ASSERT_GT(edges, 10) << name << " " << sideName[s] << ": no letters found";
                EXPECT_GT(ringed, edges * 0.9) << name << ": " << ringed << " of " << edges << " " << sideName[s]
                                               << " edges dark on snow";
            }
        }
    }
}

TEST_F(UiScreenshotTest, AStillHudIsDrawnAgainFromTheBuffersAlreadySentAndAChangeIsSentOnce) {
    Gpu& gpu = Gpu::get();
    ASSERT_TRUE(gpu.ok()) << "no OpenGL 3.3 context: " << gpu.error();
    Engine engine;
    GameScenes::registerAll(engine);
    ASSERT_TRUE(engine.loadSceneNow(GamePlayScene::name));
    engine.run(5.0);
    UiRenderer ui;
    Picture first = shoot(gpu, ui, 1280, 720);
    auto sent = ui.uploads();
    // The HUD is a few runs, not a call per widget or per text.
    EXPECT_GE(ui.canvasDrawCalls(), 1);
    EXPECT_LE(ui.canvasDrawCalls(), 4);
    Picture again = shoot(gpu, ui, 1280, 720);
    EXPECT_EQ(ui.uploads(), sent) << "nothing changed, nothing to send";
    EXPECT_TRUE(again.px == first.px) << "the kept buffers draw the same picture";

    // The boost bar empties: sent once, and the picture shows it.
    Rect frame = UiDriver::rectOf("Boost Frame");
    GameObject::Find("Boost Bar")->transform().setLocalScale({0.1f, 1, 1});
    Picture emptied = shoot(gpu, ui, 1280, 720);
    EXPECT_EQ(ui.uploads(), sent + 1);
    auto lit = [&frame](const Picture& p) {  // the bar's bright blue
        int n = 0;
        for (int y = int(frame.y); y < int(frame.yMax()); ++y)
            for (int x = int(frame.x); x < int(frame.xMax()); ++x) n += p.px[(std::size_t(y) * p.w + x) * 4 + 2] > 200;
        return n;
    };
    EXPECT_LT(lit(emptied), lit(first) / 2);
    shoot(gpu, ui, 1280, 720);
    EXPECT_EQ(ui.uploads(), sent + 1);
}

TEST_F(UiScreenshotTest, AnOpponentsHealthBarStandsOverItInTheWorldUntilItIsKnockedOut) {
    Gpu& gpu = Gpu::get();
    ASSERT_TRUE(gpu.ok()) << "no OpenGL 3.3 context: " << gpu.error();
    Engine engine;
    GameScenes::registerAll(engine);
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = 3;  // an armed race
    ASSERT_TRUE(engine.loadSceneNow(GamePlayScene::name));
    engine.run(5.0);
    UiRenderer ui;
    const Camera* eye = WorldBars::viewer();
    ASSERT_TRUE(eye);
    std::vector<Obstacles*> opponents;
    for (Obstacles* o : Object::FindObjectsOfType<Obstacles>())
        if (o->healthCanvas && o->enemyHealthbar) opponents.push_back(o);
    ASSERT_FALSE(opponents.empty());
    Obstacles& hit = *opponents.front();
    // Its bar is hidden until the first hit.
    std::vector<const Slider*> bars{hit.enemyHealthbar};
    EXPECT_TRUE(WorldBars::place(bars, *eye, 1280, 720).empty());
    // Hit down to a third, with its bar's holder brought into the middle of the view.
    hit.healthCanvas->SetActive(true);
    Slider& bar = *hit.enemyHealthbar;
    bar.SetValueWithoutNotify(bar.minValue + (bar.maxValue - bar.minValue) / 3);
    const Transform& cam = eye->transform();
    hit.healthCanvas->transform().setPosition(cam.position() + cam.rotation() * Vector3{0, 0, 12});
    auto placed = WorldBars::place(bars, *eye, 1280, 720);
    ASSERT_EQ(placed.size(), 1u);
    Rect r = placed[0].rect;
    EXPECT_NEAR(r.center().x, 640, 1);
    Picture pic = shoot(gpu, ui, 1280, 720);
    pic.save("opponent-health-bar.png");
    // The filled third is warm (red to yellow), the rest the bar's dark back.
    auto warm = [&](const Picture& p, float from, float to) {
        int n = 0;
        for (int y = int(r.y); y < int(r.yMax()); ++y)
            for (int x = int(r.x + r.width * from); x < int(r.x + r.width * to); ++x) {
                const unsigned char* c = &p.px[(std::size_t(y) * p.w + x) * 4];
                n += c[0] > 180 && c[2] < 90;
            }
        return n;
    };
    EXPECT_GT(warm(pic, 0.05f, 0.28f), int(r.height * r.width * 0.1f));
    EXPECT_EQ(warm(pic, 0.45f, 0.95f), 0);
    // Knocked out: the car goes, and its bar with it.
    hit.enemyDeath();
    EXPECT_TRUE(WorldBars::place(bars, *eye, 1280, 720).empty());
    EXPECT_EQ(warm(shoot(gpu, ui, 1280, 720), 0.05f, 0.28f), 0);
}

TEST_F(UiScreenshotTest, AfterAWonRaceTheLevelCompletePanelAndTheStandingsAreReadable) {
    Gpu& gpu = Gpu::get();
    ASSERT_TRUE(gpu.ok()) << "no OpenGL 3.3 context: " << gpu.error();
    Engine engine;
    SdkRuntime::get().configure(SdkSettings::load());
    RaceRunner runner(engine, {.mode = 1, .level = 1, .bike = 1, .rider = 1, .seed = 1, .autopilot = true});
    RaceRunner::Result r = runner.run([](const std::string&) {});
    ASSERT_TRUE(r.won);
    ASSERT_TRUE(UiDriver::isShown("Level Complete Panel"));
    UiRenderer ui;
    for (auto [w, h] : {std::pair{1280, 720}, {2340, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Picture pic = shoot(gpu, ui, w, h);
        pic.save("level-complete-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        EXPECT_TRUE(pic.readable(UiDriver::rectOf("Level Complete Panel/Title")));
        EXPECT_TRUE(pic.readable(UiDriver::rectOf("Level Complete Panel/Next Level/Label")));
        int rows = 0;
        for (int i = 1; i <= 5; ++i) {
            std::string row = "Standings/Row " + std::to_string(i) + "/Name";
            if (!UiDriver::isShown(row)) continue;
            ++rows;
            EXPECT_FALSE(UiDriver::text(row).empty()) << row;
            EXPECT_TRUE(pic.readable(UiDriver::rectOf(row))) << row << " " << UiDriver::text(row);
        }
        EXPECT_GE(rows, 1);
    }
}

TEST_F(UiScreenshotTest, AMissingFontIsNamedAndTheBuiltInOneStillWrites) {
    Gpu& gpu = Gpu::get();
    ASSERT_TRUE(gpu.ok()) << "no OpenGL 3.3 context: " << gpu.error();
    Engine engine;
    GameScenes::registerAll(engine);
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = 3;
    ASSERT_TRUE(engine.loadSceneNow(GamePlayScene::name));
    engine.run(5.0);
    Debug::clear();
    UiRenderer ui({"/nowhere/NoSuchFont.ttf", "/nowhere/NoSuchFont-Bold.ttf"});
    EXPECT_FALSE(ui.fontsLoaded());
    EXPECT_TRUE(Debug::contains("/nowhere/NoSuchFont.ttf"));
    // A sprite nobody drew is named once and drawn as a plain rectangle.
    GameObject::Find("Pause")->GetComponent<Image>()->sprite = "no-such-picture";
    Picture pic = shoot(gpu, ui, 1280, 720);
    EXPECT_TRUE(Debug::contains("no-such-picture.png"));
    EXPECT_TRUE(pic.readable(UiDriver::rectOf("Time Left")));
    EXPECT_GT(pic.inkIn(UiDriver::rectOf("Main Canvas/Pause")), 0);
}

}  // namespace
