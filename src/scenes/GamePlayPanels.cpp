/*
 * Builds each panel as a hidden root object, binds its buttons to calls on the race controller and
 * stores the panel's address there, so the controller can show it later. Children are created
 * active, so switching the panel's root alone brings up its title and buttons together. The
 * controller also receives the sounds and the few buttons it has to reach one by one.
 */
#include "scenes/GamePlayPanels.hpp"

#include <functional>
#include <string>

#include "platform/core/Engine.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "race/GamePlayManager.hpp"
#include "scenes/GamePlayScene.hpp"

using namespace eng;

namespace {

GameObject& make(Scene& s, const std::string& name, GameObject* parent, bool active = true) {
    return GamePlayScene::part(s, name, parent, active);
}

GameObject& panel(Scene& s, const std::string& name, const std::string& title) {
    GameObject& p = make(s, name, nullptr, false);
    p.AddComponent<Image>().sprite = name;
    make(s, "Title", &p).AddComponent<Text>().text = title;
    return p;
}

// Returns the button's object because some callers store it in the controller. The name doubles as
// sprite name and visible label, so rewording a label changes the sprite too.
GameObject& button(Scene& s, GameObject& parent, const std::string& name, std::function<void()> press) {
    GameObject& o = make(s, name, &parent);
    o.AddComponent<Image>().sprite = name;
    make(s, "Label", &o).AddComponent<Text>().text = name;
    o.AddComponent<Button>().onClick.push_back(std::move(press));
    return o;
}

}  // namespace

void GamePlayPanels::build(Scene& s, GamePlayManager& g) {
    // The callbacks copy this pointer, so they stay valid after build returns; capturing the local
    // itself by reference would leave them dangling. The controller must still outlive the
    // buttons.
    GamePlayManager* gpm = &g;
    // The sounds have a root of their own, so hiding a panel doesn't deactivate them.
    GameObject& sounds = make(s, "UI Sounds", nullptr);
    g.BtnSound = &make(s, "Click", &sounds).AddComponent<AudioSource>();
    g.enemyDeath = &make(s, "Enemy Down", &sounds).AddComponent<AudioSource>();
    g.crashSound = &make(s, "Crash", &sounds).AddComponent<AudioSource>();
    g.BtnSound->clip = std::make_shared<AudioClip>(AudioClip{"click", 0.1f});

    GameObject& pause = panel(s, "Pause Panel", "Paused");
    button(s, pause, "Resume", [gpm] { gpm->resumeGame(); });
    button(s, pause, "Restart", [gpm] { gpm->restartGame(); });
    button(s, pause, "Levels", [gpm] { gpm->gotoLevelSelection(); });
    button(s, pause, "Main Menu", [gpm] { gpm->toMainMenu(); });
    g.pausePanel = &pause;

    GameObject& fail = panel(s, "Level Fail Panel", "Race Lost");
    button(s, fail, "Retry", [gpm] { gpm->restartGame(); });
    // The argument tells the two rewarded offers apart: 1 here, 2 for Double Coins below.
    g.skipBtn = &button(s, fail, "Skip Level", [gpm] { gpm->showRewardedAd(1); });
    button(s, fail, "Levels", [gpm] { gpm->toLevelSelection(); });
    // Leaving from here goes through the confirm panel, whose Yes calls toMainMenuWithAd; the
    // complete panel's Main Menu calls that directly.
    button(s, fail, "Main Menu", [gpm] { gpm->toggleConfirmPanel(true); });
    g.levelFailPanel = &fail;

    GameObject& confirm = panel(s, "Confirm Panel", "Leave the race?");
    button(s, confirm, "Yes", [gpm] { gpm->toMainMenuWithAd(); });
    button(s, confirm, "No", [gpm] { gpm->toggleConfirmPanel(false); });
    g.confirmPanel = &confirm;

    GameObject& complete = panel(s, "Level Complete Panel", "Level Complete");
    g.rewardedCoinText = &make(s, "Coins", &complete).AddComponent<Text>();
    g.nextBtn = &button(s, complete, "Next Level", [gpm] { gpm->continueBtn(); });
    g.doubleBtn = &button(s, complete, "Double Coins", [gpm] { gpm->showRewardedAd(2); });
    button(s, complete, "Replay", [gpm] { gpm->restartGame(); });
    g.restartWithAdBtn = &button(s, complete, "Play On", [gpm] { gpm->restartGameWithAd(); });
    button(s, complete, "Garage", [gpm] { gpm->gotoVehicleSelection(); });
    button(s, complete, "Main Menu", [gpm] { gpm->toMainMenuWithAd(); });
    button(s, complete, "Watch Race", [gpm] { gpm->toggleComplatePanel(false); });
    g.levelCompletePanel = &complete;

    // Gets no buttons, like the loading panel, so neither offers the player a control to dismiss
    // it.
    g.gameOverPanel = &panel(s, "Game Over Panel", "Game Over");

    GameObject& rate = panel(s, "Rate Panel", "Enjoying the ride?");
    button(s, rate, "Rate", [gpm] { gpm->RateUs(); });
    button(s, rate, "Later", [gpm] { gpm->toggleRatePanel(false); });
    g.rateUsPanel = &rate;

    g.loadingPanel = &panel(s, "Loading Panel", "Loading...");
}
