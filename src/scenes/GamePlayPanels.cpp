#include "scenes/GamePlayPanels.hpp"

// Every panel is a canvas of its own above the HUD: a dimmed backdrop over the whole screen (which also
// keeps presses from reaching the HUD behind it), one rounded card, a title, and its buttons with the main
// action on top in the prominent colour. Buttons are the panel's own children, placed on the card.

#include <functional>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "race/GamePlayManager.hpp"
#include "scenes/GamePlayScene.hpp"
#include "scenes/UiLook.hpp"

using namespace eng;

namespace {

GameObject& make(Scene& s, const std::string& name, GameObject* parent, bool active = true) {
    return GamePlayScene::part(s, name, parent, active);
}

/// Where a panel's card stands: its anchor on the screen, its centre from there and its size.
struct Card {
    Vector2 anchor{.5f, .5f};
    Vector2 centre{0, 0};
    Vector2 size{560, 480};
    /// A point of the card, from its centre, as a placement on the panel.
    void place(GameObject& o, Vector2 at, Vector2 size) const {
        auto& r = o.AddComponent<RectTransform>();
        r.anchorMin = r.anchorMax = anchor;
        r.pivot = {.5f, .5f};
        r.anchoredPosition = centre + at;
        r.sizeDelta = size;
    }
    float top() const { return size.y * 0.5f; }
};

GameObject& panel(Scene& s, const std::string& name, const std::string& title, const Card& card, int order,
                  float titleFromTop = 56) {
    GameObject& p = make(s, name, nullptr, false);
    p.AddComponent<Canvas>().sortingOrder = order;
    p.AddComponent<RectTransform>();
    Image& backdrop = p.AddComponent<Image>();
    backdrop.color = UiLook::get().backdrop;
    GameObject& c = make(s, "Card", &p);
    card.place(c, {0, 0}, card.size);
    UiLook::styleCard(c.AddComponent<Image>());
    GameObject& t = make(s, "Title", &p);
    card.place(t, {0, card.top() - titleFromTop}, {card.size.x - 40, 64});
    UiLook::apply(t.AddComponent<Text>(), UiLook::get().title).text = title;
    return p;
}

GameObject& button(Scene& s, GameObject& parent, const Card& card, const std::string& name, Vector2 at,
                   Vector2 size, bool primary, std::function<void()> press) {
    GameObject& o = make(s, name, &parent);
    card.place(o, at, size);
    UiLook::styleButton(s, o, name, primary);
    o.AddComponent<Button>().onClick.push_back(std::move(press));
    return o;
}

}  // namespace

void GamePlayPanels::build(Scene& s, GamePlayManager& g) {
    GamePlayManager* gpm = &g;
    GameObject& sounds = make(s, "UI Sounds", nullptr);
    g.BtnSound = &make(s, "Click", &sounds).AddComponent<AudioSource>();
    g.enemyDeath = &make(s, "Enemy Down", &sounds).AddComponent<AudioSource>();
    g.crashSound = &make(s, "Crash", &sounds).AddComponent<AudioSource>();
    g.BtnSound->clip = std::make_shared<AudioClip>(AudioClip{"click", 0.1f});
    g.enemyDeath->clip = std::make_shared<AudioClip>(AudioClip{"enemy-down", 0.5f});
    g.crashSound->clip = std::make_shared<AudioClip>(AudioClip{"crash", 1.0f});

    const Card menu{};  // centred 560x480: title and four buttons
    const Vector2 wide{480, 68}, main{480, 80};

    GameObject& pause = panel(s, "Pause Panel", "Paused", menu, UiLook::kPanelOrder);
    button(s, pause, menu, "Resume", {0, 84}, main, true, [gpm] { gpm->resumeGame(); });
    button(s, pause, menu, "Restart", {0, -6}, wide, false, [gpm] { gpm->restartGame(); });
    button(s, pause, menu, "Levels", {0, -86}, wide, false, [gpm] { gpm->gotoLevelSelection(); });
    button(s, pause, menu, "Main Menu", {0, -166}, wide, false, [gpm] { gpm->toMainMenu(); });
    g.pausePanel = &pause;

    GameObject& fail = panel(s, "Level Fail Panel", "Race Lost", menu, UiLook::kPanelOrder);
    button(s, fail, menu, "Retry", {0, 84}, main, true, [gpm] { gpm->restartGame(); });
    g.skipBtn = &button(s, fail, menu, "Skip Level", {0, -6}, wide, false, [gpm] { gpm->showRewardedAd(1); });
    button(s, fail, menu, "Levels", {0, -86}, wide, false, [gpm] { gpm->toLevelSelection(); });
    button(s, fail, menu, "Main Menu", {0, -166}, wide, false, [gpm] { gpm->toggleConfirmPanel(true); });
    g.levelFailPanel = &fail;

    const Card ask{{.5f, .5f}, {0, 0}, {540, 300}};
    GameObject& confirm = panel(s, "Confirm Panel", "Leave the race?", ask, UiLook::kConfirmOrder, 70);
    button(s, confirm, ask, "Yes", {-125, -70}, {220, 76}, false, [gpm] { gpm->toMainMenuWithAd(); });
    button(s, confirm, ask, "No", {125, -70}, {220, 76}, true, [gpm] { gpm->toggleConfirmPanel(false); });
    g.confirmPanel = &confirm;

    // The wide card on the right: its left half is where the standings table (its own canvas, in the HUD)
    // stands, its right half holds the coins and the offers. The left of the screen stays free for the
    // medium-rectangle advert at the bottom left.
    const float cw = UiLook::get().completeCard.x, ch = UiLook::get().completeCard.y;
    const Card done{{1, .5f}, {-UiLook::get().edge - cw * 0.5f, 0}, {cw, ch}};
    const float rx = cw * 0.5f - 220;  // centre of the right half, from the card's centre
    GameObject& complete = panel(s, "Level Complete Panel", "Level Complete", done, UiLook::kPanelOrder, 52);
    GameObject& coins = make(s, "Coins", &complete);
    done.place(coins, {rx, 190}, {400, 48});
    g.rewardedCoinText = &UiLook::apply(coins.AddComponent<Text>(), UiLook::get().coins);
    g.nextBtn = &button(s, complete, done, "Next Level", {rx, 110}, {380, 80}, true, [gpm] { gpm->continueBtn(); });
    g.doubleBtn = &button(s, complete, done, "Double Coins", {rx, 22}, {380, 68}, false,
                          [gpm] { gpm->showRewardedAd(2); });
    button(s, complete, done, "Replay", {rx - 97, -58}, {186, 64}, false, [gpm] { gpm->restartGame(); });
    g.restartWithAdBtn = &button(s, complete, done, "Play On", {rx + 97, -58}, {186, 64}, false,
                                 [gpm] { gpm->restartGameWithAd(); });
    button(s, complete, done, "Garage", {rx - 97, -134}, {186, 64}, false, [gpm] { gpm->gotoVehicleSelection(); });
    button(s, complete, done, "Main Menu", {rx + 97, -134}, {186, 64}, false, [gpm] { gpm->toMainMenuWithAd(); });
    button(s, complete, done, "Watch Race", {rx, -212}, {380, 64}, false, [gpm] { gpm->toggleComplatePanel(false); });
    g.levelCompletePanel = &complete;

    const Card small{{.5f, .5f}, {0, 0}, {520, 200}};
    g.gameOverPanel = &panel(s, "Game Over Panel", "Game Over", small, UiLook::kPanelOrder, 100);

    const Card rateCard{{.5f, .5f}, {0, 0}, {540, 300}};
    GameObject& rate = panel(s, "Rate Panel", "Enjoying the ride?", rateCard, UiLook::kRateOrder, 70);
    button(s, rate, rateCard, "Rate", {125, -70}, {220, 76}, true, [gpm] { gpm->RateUs(); });
    button(s, rate, rateCard, "Later", {-125, -70}, {220, 76}, false, [gpm] { gpm->toggleRatePanel(false); });
    g.rateUsPanel = &rate;

    GameObject& loading = panel(s, "Loading Panel", "Loading...", small, UiLook::kLoadingOrder, 100);
    loading.GetComponent<Image>()->color = UiLook::get().loading;
    g.loadingPanel = &loading;
}
