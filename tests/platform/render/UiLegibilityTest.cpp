#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Application.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/PrivateDataDir.hpp"
#include "platform/kits/DailyRewards.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/render/UiRenderer.hpp"
#include "platform/sdk/AnalyticsService.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/UiDriver.hpp"
#include "platform/ui/UiLayout.hpp"
#include "platform/web/WebClient.hpp"
#include "scenes/GameScenes.hpp"
#include "state/GameConstants.hpp"

using namespace eng;

namespace {

// Every text a player can be shown, in every menu scene and on the race's panels, against what is drawn
// under it, from the layout alone (no window): a text on a plate must stand out from the plate whatever
// the world behind a see-through plate is, and a text straight on the world needs its shadow. And every
// picture is one the renderer can draw as meant, not the plain rectangle that stands in for a missing one.

double luminance(const Color& c) {
    auto lin = [](float v) {
        double s = std::clamp(static_cast<double>(v), 0.0, 1.0);
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double contrast(const Color& a, const Color& b) {
    double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color over(const Color& top, const Color& below) {
    float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
}

/// Whether an image covers a point with its colour: outlines and rings do not fill their rect, a turned
/// image is a needle, and a bar covers only its filled part.
bool covers(const UiLayout::Widget& w, Vector2 p) {
    const Image& img = *w.image;
    if (img.color.a <= 0 || std::fabs(w.rotation) > 0.01f) return false;
    if (img.sprite == "frame" || img.sprite == "spinner") return false;
    Rect r = w.rect;
    if (img.type == Image::Type::Filled) {
        float f = std::clamp(img.fillAmount, 0.0f, 1.0f);
        if (img.fillMethod == Image::FillMethod::Radial360) return false;
        if (img.fillMethod == Image::FillMethod::Horizontal) r.width *= f;
        if (img.fillMethod == Image::FillMethod::Vertical) {
            r.y += r.height * (1 - f);
            r.height *= f;
        }
    }
    return r.Contains(p);
}

/// What on the current screen a player could not read or that is drawn as a stand-in, one line each.
std::vector<std::string> faults(const std::string& where) {
    std::vector<std::string> out;
    const auto& ws = UiLayout::get().widgets(1280, 720);
    for (std::size_t i = 0; i < ws.size(); ++i) {
        const UiLayout::Widget& w = ws[i];
        if (w.image && w.image->color.a > 0 && !UiRenderer::drawable(w.image->sprite))
            out.push_back(where + ": " + w.object->path() + " uses the sprite '" + w.image->sprite +
                          "', which is neither a picture nor a shape");
        if (!w.text || w.text->text.empty() || w.text->color.a <= 0) continue;
        // The plates under the text's middle, in draw order (its own image first drawn, then the text).
        const Vector2 mid = w.rect.center();
        std::vector<const UiLayout::Widget*> under;
        for (std::size_t j = 0; j <= i; ++j)
            if (ws[j].image && covers(ws[j], mid)) under.push_back(&ws[j]);
        if (under.empty()) {
            if (!w.text->shadow)
                out.push_back(where + ": " + w.object->path() + " stands on the world with no shadow");
            continue;
        }
        // The worst of a snowfield and a night behind whatever the plates let through.
        double worst = 1e9;
        for (Color world : {Color{1, 1, 1, 1}, Color{0, 0, 0, 1}}) {
            Color back = world;
            for (const auto* u : under) back = over(u->image->color, back);
            worst = std::min(worst, contrast(over(w.text->color, back), back));
        }
        const bool large = w.text->fontSize >= 24 || (w.text->bold && w.text->fontSize >= 19);
        const double need = large ? 3.0 : 4.5;
        if (worst < need)
            out.push_back(where + ": " + w.object->path() + " \"" + w.text->text + "\" has contrast " +
                          std::to_string(worst) + " on " + under.back()->object->path() + ", under " +
                          std::to_string(need));
    }
    return out;
}

class UiLegibilityTest : public ::testing::Test {
protected:
    Engine engine;
    eng::PrivateDataDir data{"legible"};
    void SetUp() override {
        PlayerPrefs::close();
        AnalyticsService::reset();
        GameConstants::resetToInitial();
        DailyRewards::offeredThisRun = false;
        // The main menu's promotion tiles ask the network; nothing here waits for it.
        WebClient::get().limits.connectTimeoutMs = 50;
        WebClient::get().limits.totalTimeoutMs = 100;
        Screen::width = 1280;
        Screen::height = 720;
    }
    void TearDown() override {
        PlayerPrefs::close();
        AnalyticsService::reset();
        GameConstants::resetToInitial();
    }
};

/// A scene and the panels and overlays it can show besides what it opens with, each shown on its own
/// (its hidden parents with it) and hidden again.
struct Screenful {
    const char* scene;
    std::vector<const char*> shows;
};

TEST_F(UiLegibilityTest, EveryTextOfEveryMenuAndRacePanelStandsOutFromWhatIsDrawnUnderIt) {
    const std::vector<const char*> showroom = {"Purchase Panel", "Not Enough Panel", "Lock Badge", "Loading"};
    const Screenful screens[] = {
        {"Splash", {}},
        {"MainMenu", {"Name Dialog", "Privacy Panel", "Daily Reward Panel", "Settings Panel", "Exit Panel", "Loading"}},
        {"ModeSelection", {"Loading"}},
        {"LevelSelection", {"Locked Panel", "Selection", "Loading"}},
        {"CharacterSelection", showroom},
        {"BikerSelection", showroom},
        {"VehicleSelection", {}},
        {"GamePlay",
         {"Objective Dialog", "Tutorial", "Countdown/Countdown 3", "Pause Panel", "Level Complete Panel",
          "Level Fail Panel", "Confirm Panel", "Rate Panel", "Game Over Panel", "Loading Panel"}},
    };
    GameScenes::registerAll(engine);
    GameConstants::activeMode = 1;
    GameConstants::activeLevel = 1;
    for (const Screenful& s : screens) {
        SCOPED_TRACE(s.scene);
        ASSERT_TRUE(engine.loadSceneNow(s.scene));
        engine.step(1.0 / 60);
        std::vector<std::string> found = faults(s.scene);
        std::size_t texts = 0;
        for (const auto& w : UiLayout::get().widgets(1280, 720)) texts += w.text && !w.text->text.empty();
        EXPECT_GT(texts, 0u) << "nothing to read on the opening screen";
        for (const char* name : s.shows) {
            GameObject* o = UiDriver::find(name);
            ASSERT_TRUE(o) << name;
            std::vector<GameObject*> woken;
            for (Transform* t = &o->transform(); t; t = t->parent())
                if (!t->gameObject().activeSelf()) woken.push_back(&t->gameObject());
            for (GameObject* g : woken) g->SetActive(true);
            ASSERT_TRUE(UiDriver::isShown(name)) << name;
            std::vector<std::string> more = faults(std::string(s.scene) + " with " + name);
            found.insert(found.end(), more.begin(), more.end());
            for (GameObject* g : woken) g->SetActive(false);
        }
        EXPECT_EQ(found, std::vector<std::string>{});
    }
}

}  // namespace
