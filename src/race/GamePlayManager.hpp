#pragma once
/// The race controller and hub of the race scene: resets the race state at start, watches every frame for
/// the end of the race and runs the result (celebration and level-complete panel, or the frozen fail
/// panel), pause and resume, the ways out, the rate panel, rewards and progression, and the exit report.
#include <string>

#include "platform/core/Component.hpp"

namespace eng {
class AudioSource;
class GameObject;
class Text;
}  // namespace eng
class DialogScript;
class LevelManager;
class Timer;

class GamePlayManager : public eng::Component {
public:
    eng::GameObject* player = nullptr;              ///< the player's bike, set by the level set-up
    eng::GameObject* miniMapCanvas = nullptr;       ///< minimap HUD
    eng::GameObject* mainCam = nullptr;             ///< main camera, follows the bike
    eng::GameObject* mainCanvas = nullptr;          ///< main HUD
    eng::GameObject* pausePanel = nullptr;
    eng::GameObject* levelFailPanel = nullptr;
    eng::GameObject* gameOverPanel = nullptr;       ///< kept for the scene; no operation uses it
    eng::GameObject* levelCompletePanel = nullptr;
    eng::GameObject* confirmPanel = nullptr;        ///< shown in place of the fail panel
    eng::GameObject* rateUsPanel = nullptr;
    eng::GameObject* loadingPanel = nullptr;        ///< overlay before a scene change
    eng::GameObject* checkPoint = nullptr;          ///< last checkpoint the player passed
    eng::Text* timeCompletion = nullptr;            ///< elapsed-time display, written by the racer clocks
    eng::Text* RacePositionText = nullptr;          ///< "POS : n / 5"
    int PositionInt = 1;                            ///< the player's place number from the overtake triggers
    Timer* time = nullptr;                          ///< the time-limit clock
    LevelManager* lm = nullptr;                     ///< the level set-up
    DialogScript* dialogScript = nullptr;           ///< the objective dialog
    eng::Text* rewardText = nullptr;                ///< message line of the reward offers
    eng::Text* rewardedCoinText = nullptr;          ///< coins earned in the race
    eng::GameObject* nextBtn = nullptr;             ///< next-level button of the level-complete panel
    eng::AudioSource* BtnSound = nullptr;           ///< button click
    eng::AudioSource* enemyDeath = nullptr;
    eng::AudioSource* crashSound = nullptr;
    bool oneTimeCheck = false;                      ///< the race result has been acted on
    bool changeCam = false;
    bool updateCheck = true;                        ///< false while the pause or confirm panel is up
    int timeCount = 1;
    bool steeringCheck = false;                     ///< scheme the next controls press selects (false 0, true 2)
    eng::GameObject* tutorial1 = nullptr;           ///< first tutorial overlay
    eng::GameObject* doubleBtn = nullptr;           ///< double-coins offer
    eng::GameObject* skipBtn = nullptr;             ///< skip-level offer; hidden on the last level
    eng::GameObject* restartWithAdBtn = nullptr;    ///< restart that keeps the advanced level; hidden on the last level

    /// Highest level number of a mode; nothing leads to a race beyond it.
    static constexpr int kLastLevel = 16;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

    /// Loses the race now: frozen game under the fail panel.
    void GameOver();
    /// Shows the won-race result: level-complete panel, progression and coins.
    void LevelComplete();

    /// Pause panel on, game frozen.
    void pauseGame();
    /// Pause panel off, game running; `pauseCheck` clears 0.4 s later.
    void resumeGame();
    /// Clears `pauseCheck`.
    void testing1();
    /// The device's back key (Esc): one step back, as the shown panel's own back button would go. In the
    /// race it pauses; on the pause panel it resumes; on the fail panel it asks to leave, and on that
    /// question or the rate offer it answers no. The level-complete panel and the way out ignore it.
    void backKey();

    /// Leaves for the main menu with an interstitial on the way.
    void toMainMenu();
    /// Same as `toMainMenu`.
    void toMainMenuWithAd();
    /// Requests the play-button interstitial.
    void showAd();
    /// Loads the main menu.
    void changeScene();
    /// Reloads the race; after a win the level just won is raced again.
    void restartGame();
    /// Reloads the race keeping the advanced level (after a win: the next level).
    void restartGameWithAd();
    void gotoLevelSelection();
    void gotoVehicleSelection();
    /// Level selection without the click sound.
    void toLevelSelection();

    /// Opens the store page and never offers the rate panel again.
    void RateUs();
    /// true: offers the rate panel on every second call; false: hides it.
    void toggleRatePanel(bool val);
    /// Swaps the fail panel for the confirmation panel (true) or back (false).
    void toggleConfirmPanel(bool val);
    /// Shows (true) or hides (false, unfreezing) the level-complete panel.
    void toggleComplatePanel(bool val);
    /// Alternates the car controllers' steering scheme between touch (0) and wheel (2).
    void changeControls();
    /// Stands the bike upright facing the same way and lifts it 3 units.
    void resetCar();
    /// Hides the first tutorial overlay.
    void tutorail1End();

    /// Advances `activeLevel` and raises the mode's unlock counter when the highest level was won.
    void nextLevel();
    /// Pays 500 × the (advanced) level number.
    void giveReward();
    /// Pays the race coins a second time.
    void giveReward2();
    /// Asks for a rewarded advert owing `currentReward` (1 skip, 2 double coins).
    void showRewardedAd(int currentReward);
    /// The rewarded advert paid out: gives what `activeReward` names.
    void testReward();
    /// No rewarded advert could be shown.
    void handleRewardFail();
    /// Starts the race of the current `activeLevel`.
    void continueBtn();

private:
    void click();
    /// Celebration cameras on, main camera off, level complete in 3 s.
    void celebrate();
    /// Loads `scene` for the next race, or level selection when the level is past the last one.
    void loadRace(const std::string& scene);
    /// Saves the store, or, while a game event is being stored (`holdSaves_`), leaves it to that event.
    void saveProgress();

    // While above 0, the steps of one game event change the store without saving it: the event saves once,
    // so a win's unlock and coins reach the disk together or not at all.
    int holdSaves_ = 0;

    enum class Outcome { Racing, Winning, Won, Lost };
    Outcome outcome_ = Outcome::Racing;  // one result per race, whoever asks for it
};
