// The vehicle chooser, the menu models that follow the active bike, the consent dialog, the daily-reward
// hook and the race's objective dialog.
#include "MenuFixture.hpp"

#include "menus/DailyRewardScript.hpp"
#include "menus/DialogScript.hpp"
#include "menus/LoadPlayer.hpp"
#include "menus/PrivacyPolicy.hpp"
#include "menus/SelectVehicle.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/media/Animator.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "platform/sdk/SecondaryNetwork.hpp"
#include "platform/ui/Text.hpp"

namespace {

using VehicleSelectionTest = MenuFixture;

// The chooser has two vehicles, while the active number it shares with the bike showroom can be as
// high as 10.
TEST_F(VehicleSelectionTest, NextWrapsPreviousStopsAtOne) {
    // From bike 5: nothing changes on screen until a button brings the number to 1 or 2.
    GameConstants::activeCharacter = 5;
    open("VehicleSelection");
    EXPECT_EQ(text("Car Name"), "");
    struct Step {
        const char* button;
        const char* name;  // "" = nothing on show yet
    };
    // Starting at 5, Previous passes 4 and 3 with nothing on show, then reaches 2 (coupe) and 1
    // (saloon), where another press stays put. Next then goes to 2 and wraps back to 1.
    const Step steps[] = {{"Previous", ""},   {"Previous", ""},          {"Previous", "HunchBack Coupe"},
                          {"Previous", "Luxury Saloon"}, {"Previous", "Luxury Saloon"}, {"Next", "HunchBack Coupe"},
                          {"Next", "Luxury Saloon"}};
    for (const Step& st : steps) {
        press(st.button);
        // press() has already run one frame; this second one gives the label and the models time
        // to follow the new number.
        frame();
        EXPECT_EQ(text("Car Name"), st.name) << st.button;
        if (*st.name) {
            bool large = std::string(st.name) == "Luxury Saloon";
            EXPECT_EQ(shown("Luxury Saloon"), large);
            EXPECT_EQ(shown("HunchBack Coupe"), !large);
        }
    }
    // From a number above 2, Next goes straight to 1 instead of counting on to 6.
    GameConstants::activeCharacter = 5;
    open("VehicleSelection");
    press("Next");
    EXPECT_EQ(text("Car Name"), "Luxury Saloon");
    press("Next");
    press("Levels");
    // The second Next moved from 1 to 2, and Levels must carry that choice into the next scene.
    EXPECT_EQ(GameConstants::activeCharacter, 2);
    EXPECT_EQ(scene(), "LevelSelection");
}

// The chooser's posters know two cases, bike 1 and every other bike, while the main menu shows
// exactly one of its ten models. The number is set before each load because the check follows the
// scene's first frame.
TEST_F(VehicleSelectionTest, MenuModelsFollowTheActiveBike) {
    for (int bike = 1; bike <= 10; ++bike) {
        GameConstants::activeCharacter = bike;
        open("VehicleSelection");
        EXPECT_EQ(shown("Saloon Poster"), bike == 1) << bike;
        EXPECT_EQ(shown("Coupe Poster"), bike != 1) << bike;
        open("MainMenu");
        for (int k = 1; k <= 10; ++k) EXPECT_EQ(shown("Menu Bike " + std::to_string(k)), k == bike) << bike;
    }
}

// Paints are listed from index 0 and bikes count from 1, so bike 3 takes index 2, "paint3". The
// renderer starts with another material, which proves that it was replaced.
TEST_F(VehicleSelectionTest, LoadPlayerRepaintsTheRendererWithTheBikesPaint) {
    engine.registerScene("Paint", [](eng::Scene& s) {
        eng::GameObject& o = s.CreateGameObject("Painted");
        o.AddComponent<eng::MeshRenderer>().material = "primer";
        LoadPlayer& p = o.AddComponent<LoadPlayer>();
        p.isMaterial = true;
        for (int k = 1; k <= 10; ++k) p.materialToRender.push_back("paint" + std::to_string(k));
    });
    GameConstants::activeCharacter = 3;
    open("Paint");
    EXPECT_EQ(eng::UiDriver::find("Painted")->GetComponent<eng::MeshRenderer>()->material, "paint3");
}

using PrivacyPolicyTest = MenuFixture;

TEST_F(PrivacyPolicyTest, AcceptIsRememberedAndStartsTheServicesWithConsent) {
    open("MainMenu");
    EXPECT_TRUE(shown("Privacy Panel"));
    // The flag reads the opposite of its name: false while the panel is up, true once it was
    // accepted or closed.
    EXPECT_FALSE(GameConstants::policyPanelOn);
    press("Accept");
    EXPECT_FALSE(shown("Privacy Panel"));
    EXPECT_TRUE(GameConstants::policyPanelOn);
    EXPECT_TRUE(GameConstants::firstTimeCheck);
    EXPECT_EQ(eng::SdkRuntime::get().secondary().valueAtInitialize("gdpr", "consent"), "true");
    EXPECT_EQ(stored(GameConstants::privacy), 1);
    EXPECT_EQ(eng::GameObject::FindGameObjectsWithTag("Analytics").size(), 1u);
    // The next launch: no question, the services start with consent.
    GameConstants::resetToInitial();
    // The reset clears the game's statics as a new launch would, but the stored preferences
    // remain. The missing question can therefore only come from the stored answer.
    open("MainMenu");
    EXPECT_FALSE(shown("Privacy Panel"));
    EXPECT_TRUE(GameConstants::policyPanelOn);
    EXPECT_TRUE(GameConstants::firstTimeCheck);
}

TEST_F(PrivacyPolicyTest, DeclineAsksForABannerLaterStoresNothingAndAsksAgain) {
    open("MainMenu");
    press("Decline");
    EXPECT_FALSE(shown("Privacy Panel"));
    EXPECT_FALSE(GameConstants::policyPanelOn) << "the back key stays off";
    EXPECT_TRUE(GameConstants::firstTimeCheck);
    // Declining still starts the services; only the consent value handed to them differs.
    EXPECT_EQ(eng::SdkRuntime::get().secondary().valueAtInitialize("gdpr", "consent"), "false");
    auto* privacy = eng::Object::FindObjectOfType<PrivacyPolicy>();
    EXPECT_TRUE(privacy->IsInvoking(&PrivacyPolicy::banner));
    // The banner call is pending right after the press and must have run by the end of this wait.
    advance(1.55);
    EXPECT_FALSE(privacy->IsInvoking(&PrivacyPolicy::banner));
    // With no answer stored, the next opening of the menu has to ask again.
    EXPECT_FALSE(eng::PlayerPrefs::HasKey(GameConstants::privacy));
    open("MainMenu");
    EXPECT_TRUE(shown("Privacy Panel"));
}

// Closing the panel is not an answer: it lets the back key work again but stores nothing.
// Reopening the panel from the settings turns the back key off once more.
TEST_F(PrivacyPolicyTest, TogglingThePanelGatesTheBackKey) {
    open("MainMenu");
    press("Privacy Panel/Close");
    EXPECT_FALSE(shown("Privacy Panel"));
    EXPECT_TRUE(GameConstants::policyPanelOn);
    EXPECT_FALSE(eng::PlayerPrefs::HasKey(GameConstants::privacy));
    press("Daily Reward Panel/Close");
    press("Settings");
    press("Privacy");
    EXPECT_TRUE(shown("Privacy Panel"));
    EXPECT_FALSE(GameConstants::policyPanelOn);
    press("Read Policy");
    EXPECT_EQ(eng::Application::openedUrls().back(), "https://mudsnow.example.com/privacy");
}

// Puts the calendar on a chosen day with a known prize, so that claims depend neither on the
// machine's clock nor on the shipped amounts.
class DailyRewardHookTest : public MenuFixture {
protected:
    /// The main menu with a calendar whose day `day` waits, holding `amount` for every day.
    void calendarAt(int day, int amount) {
        // A fixed time, set before the menu loads. The lambda captures it by value because the
        // clock is still called after this function has returned; TearDown puts the system clock
        // back.
        double now = 1.9e9;
        eng::DailyRewards::clock = [now] { return now; };
        open("MainMenu");
        eng::DailyRewards* kit = eng::DailyRewards::instance.get();
        ASSERT_NE(kit, nullptr);
        for (auto& r : kit->rewards) r.reward = amount;
        // The key holds the last day claimed, so day 3 is prepared by storing 2. For later days
        // the last claim lies at second 1000, far more than the 24 hours of waiting before 1.9e9.
        store(eng::DailyRewards::dayKey, day - 1);
        eng::PlayerPrefs::SetString(eng::DailyRewards::timeKey, day == 1 ? "" : "1000");
        // The menu was opened before the day and time were stored, so the panel is shown again to
        // work from the new values.
        kit->showPanel(true);
        frame();
    }
};

TEST_F(DailyRewardHookTest, DaysPayCoinsOrBikes) {
    struct Case {
        int day;
        int amount;
        int coinsAfter;
        const char* unlocked;  // key set to 1, or null
    };
    // Days 1 and 2 add their amount to the 250 coins, giving 350 and 290. Days 3 and 7 unlock a
    // bike and ignore the 5000. Day 6 with an amount of 0 changes nothing.
    const Case cases[] = {{1, 100, 350, nullptr}, {2, 40, 290, nullptr}, {3, 5000, 250, "car2"},
                          {7, 5000, 250, "car5"}, {6, 0, 250, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day));
        // Removes the unlock keys and the day left by the previous case, so it has to come before
        // the coins are stored.
        eng::PlayerPrefs::DeleteAll();
        store(GameConstants::currency, 250);
        calendarAt(c.day, c.amount);
        press("Claim");
        EXPECT_EQ(stored(GameConstants::currency), c.coinsAfter);
        // A missing key reads as 0, so each case also proves that the other bike was not unlocked.
        EXPECT_EQ(stored(GameConstants::car2, 0), c.unlocked && std::string(c.unlocked) == "car2");
        EXPECT_EQ(stored(GameConstants::car5, 0), c.unlocked && std::string(c.unlocked) == "car5");
        if (!c.unlocked) {
            EXPECT_EQ(text("Cash"), std::to_string(c.coinsAfter)) << "plain digits, no grouping";
        }
        EXPECT_EQ(stored(eng::DailyRewards::dayKey), c.day);
    }
}

// The coins are paid by the hook component, not by the kit: with the hook disabled the claim can
// still be pressed, but the balance stays at 250.
TEST_F(DailyRewardHookTest, AClaimWhileTheHookIsOffPaysNothing) {
    store(GameConstants::currency, 250);
    calendarAt(1, 100);
    eng::Object::FindObjectOfType<DailyRewardScript>()->setEnabled(false);
    press("Claim");
    EXPECT_EQ(stored(GameConstants::currency), 250);
}

TEST_F(DailyRewardHookTest, TheShippedCalendarReadsAndItsPrizesAreTheDesignersOnes) {
    open("MainMenu");
    eng::DailyRewards* kit = eng::DailyRewards::instance.get();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->rewards.size(), 7u);
    EXPECT_EQ(kit->waitSeconds, 24 * 3600);
    EXPECT_TRUE(shown("Daily Reward Panel")) << "a prize waits on a first launch";
}

class DialogScriptTest : public MenuFixture {
protected:
    // Both pointers are null until the "Dialog" scene is first opened and are set again at each
    // load. The objects belong to the scene, so use them only while it is loaded.
    DialogScript* dialog = nullptr;
    eng::GameObject* canvas = nullptr;
    void SetUp() override {
        MenuFixture::SetUp();
        // The builder runs at each open("Dialog"), not here. Capturing this is sound because the
        // engine that keeps the builder is a member of the same fixture.
        engine.registerScene("Dialog", [this](eng::Scene& s) {
            canvas = &s.CreateGameObject("Main Canvas");
            eng::GameObject& d = s.CreateGameObject("Objective Dialog");
            dialog = &d.AddComponent<DialogScript>();
            dialog->dialogText = &s.CreateGameObject("Objective", &d.transform()).AddComponent<eng::Text>();
            // A marker text: finding it unchanged later shows that the script left the scene's own
            // text alone.
            dialog->dialogText->text = "from the scene";
            dialog->mainCanvas = canvas;
            s.CreateGameObject("Box", &d.transform()).AddComponent<eng::Animator>();
        });
    }
    eng::Animator* anim() const { return dialog->GetComponentInChildren<eng::Animator>(true); }
};

TEST_F(DialogScriptTest, ObjectiveTextsByModeAndLevel) {
    struct Case {
        int mode, level;
        const char* text;
    };
    // Mode 2 has one text whatever the level. Mode 1 has its own up to level 10, and from 11 the
    // scene's text stays. The comparison is exact, so the trailing space from level 3 on counts.
    const Case cases[] = {
        {2, 1, "Destroy enemies ship as many as you can roaming nearby you !!"},
        {2, 16, "Destroy enemies ship as many as you can roaming nearby you !!"},
        {1, 1, "Destroy enemy ship roaming nearby you !!"},
        {1, 2, "Destroy 2 enemies ship roaming nearby you !!"},
        {1, 3, "Destroy enemy ship roaming nearby you "},
        {1, 4, "Destroy 2 enemies ship roaming nearby you "},
        {1, 5, "Destroy 3 enemies ship roaming nearby you "},
        {1, 8, "Destroy 3 enemies ship roaming nearby you "},
        {1, 9, "Destroy 4 enemies ship roaming nearby you "},
        {1, 10, "Destroy 5 enemies ship roaming nearby you "},
        {1, 11, "from the scene"},
        {1, 16, "from the scene"},
    };
    for (const Case& c : cases) {
        // Mode and level must be set before the scene opens, because the text is already chosen
        // when open() returns.
        GameConstants::activeMode = c.mode;
        GameConstants::activeLevel = c.level;
        open("Dialog");
        EXPECT_EQ(dialog->dialogText->text, c.text) << "mode " << c.mode << " level " << c.level;
    }
}

TEST_F(DialogScriptTest, ScaleUpRestoresAfterFourPointSevenSecondsOfUnpausedTime) {
    open("Dialog");
    // Hides the dialog first, so that scaleUp itself has to bring it back and put the canvas away.
    dialog->hideObjBox();
    dialog->scaleUp("Go!");
    EXPECT_TRUE(dialog->gameObject().activeSelf());
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(dialog->dialogText->text, "Go!");
    EXPECT_FALSE(anim()->GetBool("complete"));
    advance(2);
    eng::Time::setTimeScale(0);  // a paused race holds the dialog
    advance(10);
    EXPECT_TRUE(dialog->gameObject().activeSelf());
    eng::Time::setTimeScale(1);
    // The 10 paused seconds do not count: 2 + 1.6 = 3.6 s is just past the start of the closing
    // animation. The next steps reach 4.6 s, still open, and 4.8 s, closed with the canvas back.
    advance(1.6);
    EXPECT_TRUE(anim()->GetBool("complete")) << "the closing animation runs from 3.5 s";
    EXPECT_TRUE(dialog->gameObject().activeSelf());
    advance(1.0);
    EXPECT_TRUE(dialog->gameObject().activeSelf());
    advance(0.2);
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    EXPECT_TRUE(canvas->activeSelf());
}

// No frame runs between the calls and the checks, so both must take effect at once, without the
// timer that scaleUp uses.
TEST_F(DialogScriptTest, ShowAndHideTheBox) {
    open("Dialog");
    dialog->showObjBox("Follow the flags");
    EXPECT_FALSE(canvas->activeSelf());
    EXPECT_EQ(dialog->dialogText->text, "Follow the flags");
    dialog->hideObjBox();
    EXPECT_FALSE(dialog->gameObject().activeSelf());
    EXPECT_TRUE(canvas->activeSelf());
}

}  // namespace
