#include "race/GamePlayManager.hpp"

// The race controller acts on the shared race flags once per race (oneTimeCheck): a win shows the
// celebration cameras and, 3 s later, the level-complete panel with progression and coins; a loss
// freezes the game at once under the fail panel. The reward steps run from the result panel's buttons
// and from the rewarded advert's callbacks, which may come after this scene is gone (hence the handles).

#include "ads/AdCalls.hpp"
#include "ads/Analytics.hpp"
#include "ads/VorlixAdHandler.hpp"
#include "opponents/Drovak_CarControllerV3.hpp"
#include "opponents/Drovak_Settings.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"
#include "platform/math/Format.hpp"
#include "platform/media/AudioSource.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/ui/Text.hpp"
#include "race/LevelManager.hpp"
#include "state/GameConstants.hpp"

namespace {
constexpr float kCelebration = 3.0f;
constexpr int kCoinsPerLevel = 500;
const char* const kRewardFailText = "No Reward at the Moment or No Internet!";

void setActive(eng::GameObject* o, bool active) {
    if (o) o->SetActive(active);
}

void saveStore() {
    if (!eng::PlayerPrefs::Save()) eng::Debug::LogError("progress could not be saved; it stays in memory");
}
}  // namespace

void GamePlayManager::Awake() {
    // The background music lives in a scene that survives loads; the race plays it quietly.
    if (eng::GameObject* music = eng::GameObject::FindWithTag("Music"))
        if (auto* source = music->GetComponent<eng::AudioSource>()) source->volume = 0.15f;
}

void GamePlayManager::Start() {
    eng::AudioListener::setPause(false);
    steeringCheck = false;
    GameConstants::isLevelComplete = false;
    GameConstants::isLevelFail = false;
    GameConstants::isBoatActive = false;
    GameConstants::isDead = false;
    GameConstants::firstObjectiveCleared = false;
    GameConstants::secondObjectiveCleared = false;
    GameConstants::thirdObjectiveCleared = false;
    GameConstants::enemyDeadCount = 0;
    GameConstants::hitCount = 0;
    GameConstants::lastEnemyCheck = false;
    VorlixAdHandler::hideMREC();
    if (GameConstants::activeLevel >= kLastLevel) {
        // Nothing on the result panels may lead to a race beyond the last level.
        setActive(nextBtn, false);
        setActive(skipBtn, false);
        setActive(restartWithAdBtn, false);
    }
    eng::Time::setTimeScale(1);
    Analytics::LogLevelStart(GameConstants::activeLevel);
}

void GamePlayManager::Update() {
    if (GameConstants::isLevelComplete && !oneTimeCheck) {
        celebrate();
        oneTimeCheck = true;
    }
    if (GameConstants::isLevelFail && !oneTimeCheck) {
        GameOver();
        oneTimeCheck = true;
    }
    const int level = GameConstants::activeLevel;
    if (level >= 1 && level <= 8 && GameConstants::enemyDeadCount >= 4 && !oneTimeCheck) {
        eng::Time::setTimeScale(1);
        if (auto* car = player ? player->GetComponent<Drovak_CarControllerV3>() : nullptr) car->canControl = false;
        setActive(mainCanvas, false);
        celebrate();
        oneTimeCheck = true;
    }
    // Released, as the main menu reads it, so one press is one step back.
    if (eng::Input::GetKeyUp(eng::KeyCode::Escape)) backKey();
}

void GamePlayManager::celebrate() {
    if (outcome_ == Outcome::Racing) outcome_ = Outcome::Winning;
    if (lm)
        for (eng::GameObject* cam : lm->celebCam) setActive(cam, true);
    setActive(mainCam, false);
    Invoke(&GamePlayManager::LevelComplete, kCelebration);
}

void GamePlayManager::LevelComplete() {
    // One result per race: a second call (a direct call after the scheduled one, or a win after a loss)
    // would pay and unlock twice or stack the panels.
    if (outcome_ == Outcome::Won || outcome_ == Outcome::Lost) return;
    outcome_ = Outcome::Won;
    setActive(mainCanvas, true);
    setActive(miniMapCanvas, false);
    eng::AudioListener::setPause(true);
    setActive(levelCompletePanel, true);
    GameConstants::isLevelComplete = true;
    // A win stores the unlock and the coins in one save.
    ++holdSaves_;
    nextLevel();
    giveReward();
    --holdSaves_;
    saveProgress();
    toggleRatePanel(true);
    VorlixAdHandler::showSuccessInterstitial();
    VorlixAdHandler::showMREC();
    // nextLevel has advanced activeLevel: the level just won is one less.
    Analytics::LogLevelComplete(GameConstants::activeLevel - 1);
}

void GamePlayManager::GameOver() {
    // A race already won (or lost) stays so: a deadly zone or a late call cannot take it back.
    if (outcome_ != Outcome::Racing) return;
    outcome_ = Outcome::Lost;
    eng::Time::setTimeScale(0);
    GameConstants::isDead = true;
    eng::AudioListener::setPause(true);
    setActive(miniMapCanvas, false);
    setActive(levelFailPanel, true);
    VorlixAdHandler::showFailureInterstitial();
    VorlixAdHandler::showMREC();
    Analytics::LogLevelFail(GameConstants::activeLevel);
}

void GamePlayManager::pauseGame() {
    eng::AudioListener::setPause(true);
    VorlixAdHandler::showPauseInterstitial();
    VorlixAdHandler::showMREC();
    GameConstants::pauseCheck = true;
    setActive(miniMapCanvas, false);
    click();
    eng::Time::setTimeScale(0);
    updateCheck = false;
    setActive(pausePanel, true);
}

void GamePlayManager::resumeGame() {
    eng::AudioListener::setPause(false);
    VorlixAdHandler::hideMREC();
    Invoke(&GamePlayManager::testing1, 0.4f);
    setActive(miniMapCanvas, true);
    click();
    updateCheck = true;
    setActive(pausePanel, false);
    eng::Time::setTimeScale(1);
}

void GamePlayManager::testing1() { GameConstants::pauseCheck = false; }

void GamePlayManager::backKey() {
    auto up = [](const eng::GameObject* o) { return o && o->activeInHierarchy(); };
    // The topmost panel answers first: the rate offer and the leave question stand over the result panels.
    if (up(loadingPanel)) return;
    if (up(rateUsPanel)) toggleRatePanel(false);
    else if (up(confirmPanel)) toggleConfirmPanel(false);
    else if (up(pausePanel)) resumeGame();
    else if (up(levelFailPanel)) toggleConfirmPanel(true);
    else if (!up(levelCompletePanel) && outcome_ != Outcome::Lost) pauseGame();
}

void GamePlayManager::toMainMenu() {
    click();
    eng::Time::setTimeScale(1);
    setActive(loadingPanel, true);
    Invoke(&GamePlayManager::showAd, 1.5f);
    Invoke(&GamePlayManager::changeScene, 3.0f);
    VorlixAdHandler::showMREC();
}

void GamePlayManager::toMainMenuWithAd() { toMainMenu(); }

void GamePlayManager::showAd() { VorlixAdHandler::showPlayButtonInterstitial(); }

void GamePlayManager::changeScene() {
    eng::SceneManager::LoadScene("MainMenu");
    VorlixAdHandler::hideMREC();
}

void GamePlayManager::restartGame() {
    click();
    eng::Time::setTimeScale(1);
    setActive(loadingPanel, true);
    // After a win activeLevel already names the next level: step back to race the won one again. During the
    // celebration before the level-complete panel the level has not moved on yet, so it stays.
    if (GameConstants::isLevelComplete && outcome_ == Outcome::Won) GameConstants::activeLevel -= 1;
    loadRace(eng::SceneManager::activeSceneName());
}

void GamePlayManager::restartGameWithAd() {
    click();
    setActive(loadingPanel, true);
    VorlixAdHandler::hideMREC();
    eng::Time::setTimeScale(1);
    loadRace(eng::SceneManager::activeSceneName());
}

void GamePlayManager::gotoLevelSelection() {
    click();
    eng::SceneManager::LoadScene("LevelSelection");
}

void GamePlayManager::gotoVehicleSelection() {
    click();
    eng::SceneManager::LoadScene("VehicleSelection");
}

void GamePlayManager::toLevelSelection() { eng::SceneManager::LoadScene("LevelSelection"); }

void GamePlayManager::RateUs() {
    click();
    eng::Application::OpenURL(GameConstants::rateUsLink);
    eng::PlayerPrefs::SetInt(GameConstants::rateUs, 1);
    saveStore();
    toggleRatePanel(false);
}

void GamePlayManager::toggleRatePanel(bool val) {
    if (!val) {
        setActive(rateUsPanel, false);
        return;
    }
    // Offered on every second win of an app run, until the player has rated.
    if (GameConstants::rateUsCount == 1) {
        if (eng::PlayerPrefs::GetInt(GameConstants::rateUs, 0) != 1) {
            setActive(miniMapCanvas, false);
            setActive(rateUsPanel, true);
        }
        GameConstants::rateUsCount = 0;
    } else {
        GameConstants::rateUsCount += 1;
    }
}

void GamePlayManager::toggleConfirmPanel(bool val) {
    if (val) {
        setActive(levelFailPanel, false);
        setActive(confirmPanel, true);
        updateCheck = false;
    } else {
        setActive(confirmPanel, false);
        setActive(levelFailPanel, true);
    }
}

void GamePlayManager::toggleComplatePanel(bool val) {
    if (val) {
        setActive(levelCompletePanel, true);
    } else {
        eng::Time::setTimeScale(1);
        setActive(levelCompletePanel, false);
    }
}

void GamePlayManager::changeControls() {
    Drovak_Settings::Instance().mobileController = steeringCheck ? Drovak_Settings::MobileController::SteeringWheel
                                                                 : Drovak_Settings::MobileController::TouchScreen;
    steeringCheck = !steeringCheck;
}

void GamePlayManager::resetCar() {
    if (!player) return;
    eng::Transform& t = player->transform();
    t.setRotation(eng::Quaternion::Euler(0, t.eulerAngles().y, 0));
    t.setLocalPosition(t.localPosition() + eng::Vector3(0, 3, 0));
}

void GamePlayManager::tutorail1End() { setActive(tutorial1, false); }

void GamePlayManager::OnApplicationQuit() {
    float minutes = eng::Time::time() / 60.0f;
    eng::Debug::Log("min: " + eng::Format::shortest(minutes));
    std::string bucket = Analytics::minutesPlayedEvent(minutes);
    if (!bucket.empty()) Analytics::LogEvent("GamePlay", bucket, 1);
    Analytics::LogEvent("GameExitted", "GamePlay", 1);
}

// Rewards and progression ----------------------------------------------------------------------------

void GamePlayManager::nextLevel() {
    const int mode = GameConstants::activeMode;
    if (mode != 1 && mode != 2) return;
    const std::string& key = GameConstants::unlockKey(mode);
    const int n = GameConstants::activeLevel;
    // An absent key reads 0 here, so any win unlocks the next level.
    if (n < eng::PlayerPrefs::GetInt(key, 0)) {
        GameConstants::activeLevel = n + 1;
        eng::Debug::Log("elseStatment");
        return;
    }
    eng::Debug::Log("1");
    eng::Debug::Log("activeLevel : " + std::to_string(n));
    eng::Debug::Log("PlayerPrefs : " + std::to_string(eng::PlayerPrefs::GetInt(key, 0)));
    GameConstants::activeLevel = n + 1;
    eng::Debug::Log("activeLevelAfterIncrement : " + std::to_string(n + 1));
    eng::PlayerPrefs::SetInt(key, n + 1);
    saveProgress();
    eng::Debug::Log("PlayerPrefsAfterSave : " + std::to_string(eng::PlayerPrefs::GetInt(key, 0)));
}

// The coin balance saturates at the largest value the store holds: a rich player's win must not wrap it
// round to a debt.
void GamePlayManager::giveReward() {
    const long long coins = static_cast<long long>(kCoinsPerLevel) * GameConstants::activeLevel;
    eng::PlayerPrefs::AddInt(GameConstants::currency, coins);
    saveProgress();
    if (rewardedCoinText) rewardedCoinText->text = "Rewarded Coins : " + std::to_string(coins);
}

void GamePlayManager::giveReward2() {
    const long long coins = static_cast<long long>(kCoinsPerLevel) * GameConstants::activeLevel;
    eng::PlayerPrefs::AddInt(GameConstants::currency, coins);
    saveProgress();
    if (rewardedCoinText) rewardedCoinText->text = "Rewarded Coins : " + std::to_string(2 * coins);
}

void GamePlayManager::saveProgress() {
    if (holdSaves_ == 0) saveStore();
}

void GamePlayManager::showRewardedAd(int currentReward) {
    GameConstants::activeReward = currentReward;
    // The advert may report after this scene is gone: the callbacks then do nothing.
    eng::Handle<GamePlayManager> self(this);
    if (AdCalls::instance)
        AdCalls::instance->ShowRewardedAd(
            [self] {
                if (self) self->testReward();
            },
            [self] {
                if (self) self->handleRewardFail();
            });
}

void GamePlayManager::testReward() {
    switch (GameConstants::activeReward) {
        case 2:
            setActive(doubleBtn, false);
            giveReward2();
            Analytics::LogEvent("RewardedVideo", "doubleCoin", 1);
            Analytics::rewardGivenToUser("RewardedVideo:doubleCoin", GameConstants::activeLevel);
            break;
        case 1:
            nextLevel();
            continueBtn();
            Analytics::LogEvent("RewardedVideo", "skipLevel", 1);
            Analytics::rewardGivenToUser("RewardedVideo:SkipLevel", GameConstants::activeLevel);
            break;
        default:
            Analytics::LogEvent("RewardedVideo", "DefaultError", 1);
            break;
    }
}

void GamePlayManager::handleRewardFail() {
    if (rewardText) rewardText->text = kRewardFailText;
    // The same label whichever reward was asked for.
    Analytics::rewardedVideoFailed("RewardedVideo:SkipLevel", GameConstants::activeLevel);
}

void GamePlayManager::continueBtn() {
    setActive(loadingPanel, true);
    loadRace("GamePlay");
}

void GamePlayManager::click() {
    if (BtnSound) BtnSound->Play();
}

void GamePlayManager::loadRace(const std::string& scene) {
    // Past the last level there is no race to load: the way out leads to the level list instead.
    if (GameConstants::activeLevel > kLastLevel) {
        eng::SceneManager::LoadScene("LevelSelection");
        return;
    }
    eng::SceneManager::LoadScene(scene);
}
