/*
 * Runs one set of checks over two showrooms, bikes and riders, from a table of what differs
 * between them: scene, stored keys, prices, messages and the behaviour of the price label. The
 * parameterised tests open the scene, step through its ten entries with Next and Previous, and
 * compare the shown widgets, the number the room writes into GameConstants and the stored coins
 * and unlock keys. Entries count from 1, so the price of entry k sits at index k - 1. Two further
 * tests follow Select into the next scene and pin its timing.
 */
#include "MenuFixture.hpp"

#include "menus/Showroom.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/math/Format.hpp"
#include "platform/kits/FreeLookCam.hpp"

namespace {

/// One showroom: its scene, what it writes, its prices and texts.
struct Room {
    const char* scene;
    // Points at the live static in GameConstants, so a read after a press sees what the showroom
    // has just written.
    int* active;
    const std::string& (*key)(int);
    // Lowest entry that has to be bought. With 3, entries 1 and 2 are open with nothing stored,
    // and 3 to 10 are locked.
    int firstLocked;
    int prices[10];
    const char* bought;
    const char* poor;
    // True: the label stays hidden on unlocked entries once something was bought, and returns on a
    // locked one. False: it reads "Unlocked" there.
    bool labelHiddenAfterPurchase;
    const char* model;  ///< name prefix of its stage models
};

const Room kBikes{"CharacterSelection", &GameConstants::activeCharacter, &GameConstants::carKey, 2,
                  {0, 4000, 12000, 20000, 30000, 40000, 50000, 60000, 75000, 90000},
                  "You have successfully unlocked this Trail Bike !!",
                  "Not have enough Coins to Purchase this Trail Bike !!   ", true, "Bike"};
const Room kRiders{"BikerSelection", &GameConstants::activePlayer, &GameConstants::bikerKey, 3,
                   {0, 0, 10000, 10000, 10000, 10000, 10000, 10000, 10000, 10000},
                   "You have successfully unlocked this Character !!",
                   "Not have enough Coins to Purchase this Character !!   ", false, "Rider"};

class ShowroomTest : public MenuFixture, public ::testing::WithParamInterface<const Room*> {
protected:
    const Room& room() const { return *GetParam(); }
    /// Browses with Next to entry k from a freshly opened showroom.
    void browseTo(int k) {
        // The room opens on entry 1, so entry k takes k - 1 presses: nine for entry 10.
        for (int i = 1; i < k; ++i) press("Next");
    }
    eng::Transform* cameraTarget() const {
        auto* rig = eng::Object::FindObjectOfType<eng::FreeLookCam>();
        return rig ? rig->target : nullptr;
    }
    // Holds for an open entry before any purchase; after one, the bike room hides the label
    // instead.
    void expectUnlockedOnShow() {
        EXPECT_FALSE(shown("Lock Badge"));
        EXPECT_TRUE(shown("Select"));
        EXPECT_FALSE(shown("Buy"));
        EXPECT_EQ(text("Price"), "Unlocked");
    }
};

TEST_P(ShowroomTest, OpensOnTheFirstAndShowsPricesLocksAndButtons) {
    *room().active = 7;
    open(room().scene);
    EXPECT_EQ(*room().active, 1) << "the showroom always opens on entry 1";
    expectUnlockedOnShow();
    for (int k = 2; k <= 10; ++k) {
        press("Next");
        SCOPED_TRACE(k);
        EXPECT_EQ(*room().active, k);
        // The camera must aim at the stage model named after the entry, such as "Bike 3" for k =
        // 3.
        EXPECT_EQ(cameraTarget(), &eng::UiDriver::find(std::string(room().model) + " " + std::to_string(k))->transform());
        if (k < room().firstLocked) {
            expectUnlockedOnShow();
            continue;
        }
        EXPECT_TRUE(shown("Lock Badge"));
        EXPECT_FALSE(shown("Select"));
        EXPECT_TRUE(shown("Buy"));
        EXPECT_TRUE(shown("Price"));
        EXPECT_EQ(text("Price"), eng::Format::grouped(room().prices[k - 1]));
    }
}

// The presses walk 1, 10, 1, 10, 9, crossing the seam in both directions.
TEST_P(ShowroomTest, BrowsingWrapsAroundBothWays) {
    open(room().scene);
    press("Previous");
    EXPECT_EQ(*room().active, 10);
    press("Next");
    EXPECT_EQ(*room().active, 1);
    press("Previous");
    press("Previous");
    EXPECT_EQ(*room().active, 9);
}

// Tries the first and last locked entries around their price. Bike 2 costs 4000: 3999 coins are
// refused and kept, 4000 leave 0, and 4250 leave 250.
TEST_P(ShowroomTest, BuyingAtThePriceAndOneCoinShort) {
    for (int k : {room().firstLocked, 10}) {
        const int price = room().prices[k - 1];
        for (int coins : {price - 1, price, price + 250}) {
            SCOPED_TRACE("entry " + std::to_string(k) + " with " + std::to_string(coins) + " coins");
            // Without this wipe, the purchase made at the exact price would leave the entry
            // already unlocked for the next round.
            eng::PlayerPrefs::DeleteAll();
            store(GameConstants::currency, coins);
            open(room().scene);
            browseTo(k);
            press("Buy");
            if (coins < price) {
                EXPECT_TRUE(shown("Not Enough Panel"));
                EXPECT_EQ(text("Not Enough Panel/Message"), room().poor);
                // A refusal must leave no key at all, not even one holding 0.
                EXPECT_FALSE(eng::PlayerPrefs::HasKey(room().key(k)));
                EXPECT_EQ(stored(GameConstants::currency), coins);
                continue;
            }
            EXPECT_EQ(stored(room().key(k)), 1);
            EXPECT_EQ(stored(GameConstants::currency), coins - price);
            EXPECT_TRUE(shown("Purchase Panel"));
            EXPECT_EQ(text("Purchase Panel/Message"), room().bought);
            EXPECT_FALSE(shown("Lock Badge"));
            EXPECT_TRUE(shown("Select"));
            EXPECT_FALSE(shown("Buy"));
            frame();
            EXPECT_EQ(text("Top Bar/Coins"), eng::Format::grouped(coins - price));
            // The price label after a purchase, then on an unlocked entry, then on the next locked one.
            EXPECT_EQ(shown("Price"), !room().labelHiddenAfterPurchase);
            if (!room().labelHiddenAfterPurchase) {
                EXPECT_EQ(text("Price"), "Unlocked");
            }
            press("Purchase Panel/OK");
            EXPECT_FALSE(shown("Purchase Panel"));
            // Back to entry 1 over unlocked entries only (Next wraps from 10).
            if (k == 10)
                press("Next");
            else
                for (int i = k; i > 1; --i) press("Previous");
            EXPECT_EQ(*room().active, 1);
            EXPECT_EQ(shown("Price"), !room().labelHiddenAfterPurchase);
            press("Previous");  // entry 10: locked unless it was just bought
            if (k == 10) {
                EXPECT_EQ(shown("Price"), !room().labelHiddenAfterPurchase);
            } else {
                // A locked entry brings the label back, even in the room where the purchase had
                // hidden it.
                EXPECT_TRUE(shown("Price"));
                EXPECT_EQ(text("Price"), eng::Format::grouped(room().prices[9]));
            }
        }
    }
}

// Entry 1 is on show here. The 100000 coins exceed the dearest price, so the refusal cannot come
// from a lack of coins.
TEST_P(ShowroomTest, BuyingAnAlwaysOpenEntryTakesNothing) {
    store(GameConstants::currency, 100000);
    open(room().scene);
    auto* showroom = eng::Object::FindObjectOfType<Showroom>();
    ASSERT_NE(showroom, nullptr);
    showroom->buyVehicle();  // its buy button is hidden: only a stray call gets here
    EXPECT_TRUE(shown("Not Enough Panel"));
    EXPECT_EQ(stored(GameConstants::currency), 100000);
}

INSTANTIATE_TEST_SUITE_P(BothShowrooms, ShowroomTest, ::testing::Values(&kBikes, &kRiders),
                         [](const auto& info) { return std::string(info.param->scene); });

using ShowroomWayOnTest = MenuFixture;

// Entry 2 is locked by default, so its key is stored first; otherwise Select would be hidden on
// it. The checks at about 2.9 s and 3.05 s bracket the change of scene.
TEST_F(ShowroomWayOnTest, BikeShowroomGoesOnAtThreeSecondsKeepingTheBikeOnShow) {
    startAds();
    store(GameConstants::car2, 1);
    open("CharacterSelection");
    press("Next");
    press("Select");
    EXPECT_TRUE(mrecVisible());
    advance(2.9);
    EXPECT_EQ(scene(), "CharacterSelection");
    EXPECT_FALSE(fullScreenAdvert());
    advance(0.15);
    EXPECT_EQ(scene(), "BikerSelection");
    EXPECT_EQ(GameConstants::activeCharacter, 2);
    EXPECT_FALSE(mrecVisible());
}

TEST_F(ShowroomWayOnTest, RiderShowroomStartsTheRaceAtThreeSecondsWithTheRiderOnShow) {
    for (bool ads : {false, true}) {
        SCOPED_TRACE(ads ? "adverts started" : "no adverts");
        // The round without adverts has to come first, since nothing in the loop stops them once
        // they are started.
        if (ads) startAds();
        open("BikerSelection");
        press("Next");
        press("Select");
        EXPECT_EQ(GameConstants::activePlayer, 2);
        // The steps add up to 1.55, 2.9 and 3.05 s after Select, and the race starts on time with
        // or without the interstitial.
        advance(1.55);
        EXPECT_EQ(fullScreenAdvert(), ads) << "the play-button interstitial at 1.5 s";
        advance(1.35);
        EXPECT_EQ(scene(), "BikerSelection");
        advance(0.15);
        EXPECT_EQ(scene(), "GamePlay");
    }
}

}  // namespace
