/*
 * Runs a carousel in which choice, price and lock state all meet in display. nextCar and prevCar
 * move currentCharacter and call display, which writes the choice through stock().active, aims the
 * camera and sets the buttons; buyVehicle reads that same pointer to know what is being sold.
 * Derived classes supply stock() and can leave through leaveFor. Coins and unlocks live in
 * PlayerPrefs, and entries count from 1.
 */
#include "menus/Showroom.hpp"

// The entry on show is always the active choice: browsing writes it, the race builds from it. The buy step
// trusts the buy button to show only on a locked entry, as the design has it; it never takes coins for an
// entry that is always open (price 0) and never sells below the price.

#include "menus/MenuSteps.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/kits/FreeLookCam.hpp"
#include "platform/math/Format.hpp"
#include "platform/prefs/PlayerPrefs.hpp"
#include "platform/core/Time.hpp"
#include "platform/ui/Text.hpp"
#include "state/GameConstants.hpp"

using eng::PlayerPrefs;

void Showroom::Start() {
    // With currentCharacter at its initial 0, this shows entry 1 and makes it the active choice,
    // whatever was active before.
    nextCar();
    eng::AudioListener::setPause(false);
}

void Showroom::LateUpdate() {
    if (coinsText) coinsText->text = eng::Format::grouped(PlayerPrefs::GetInt(GameConstants::currency, 0));
}

// An entry outside the price list gets price 0, which isUnlocked reads as open. With ten prices, k
// = 10 reads index 9 and k = 11 gives 0.
int Showroom::price(int k) const {
    return k >= 1 && k <= static_cast<int>(prices.size()) ? prices[static_cast<std::size_t>(k - 1)] : 0;
}

bool Showroom::isUnlocked(int k) const { return price(k) == 0 || PlayerPrefs::GetInt(stock().key(k), 0) == 1; }

void Showroom::display(int k) {
    *stock().active = k;
    // Without a model for k the camera keeps its target, but the labels and buttons below still
    // change.
    if (cam && k >= 1 && k <= static_cast<int>(characters.size()) && characters[static_cast<std::size_t>(k - 1)])
        if (auto* rig = cam->GetComponent<eng::FreeLookCam>())
            rig->SetTarget(&characters[static_cast<std::size_t>(k - 1)]->transform());
    if (isUnlocked(k)) {
        menus::show(lockImg, false);
        menus::show(selectBtn, true);
        menus::show(unlockBtn, false);
        if (costTxt) costTxt->text = "Unlocked";
        return;
    }
    if (costTxt) {
        // Needed because a purchase with hideLabelAfterPurchase set switches the label off.
        costTxt->gameObject().SetActive(true);
        costTxt->text = eng::Format::grouped(price(k));
    }
    menus::show(lockImg, true);
    menus::show(selectBtn, false);
    menus::show(unlockBtn, true);
}

void Showroom::nextCar() {
    menus::click(btnSound);
    ++currentCharacter;
    // With ten entries, a step from 10 gives 11 and wraps to 1.
    if (currentCharacter > static_cast<int>(characters.size())) currentCharacter = 1;
    display(currentCharacter);
}

void Showroom::prevCar() {
    menus::click(btnSound);
    --currentCharacter;
    if (currentCharacter <= 0) currentCharacter = static_cast<int>(characters.size());
    display(currentCharacter);
}

void Showroom::buyVehicle() {
    Stock s = stock();
    int k = *s.active;
    int cost = price(k);
    // An always-open entry takes the same way out as too few coins. A balance equal to the cost is
    // enough: 500 coins buy a 500-coin entry.
    if (cost <= 0 || PlayerPrefs::GetInt(GameConstants::currency, 0) < cost) {
        toggleNotEnoughPanel(true);
        return;
    }
    PlayerPrefs::SetInt(s.key(k), 1);
    menus::show(completionPanel, true);
    if (completeTxt) completeTxt->text = s.bought;
    PlayerPrefs::AddInt(GameConstants::currency, -static_cast<long long>(cost));
    // One Save after both writes, so the unlock and the payment go to storage together.
    PlayerPrefs::Save();
    menus::show(lockImg, false);
    menus::show(selectBtn, true);
    menus::show(unlockBtn, false);
    if (!costTxt) return;
    if (s.hideLabelAfterPurchase)
        costTxt->gameObject().SetActive(false);
    else
        costTxt->text = "Unlocked";
}

void Showroom::toggleCompletePanel(bool var) { menus::show(completionPanel, var); }

// Unlike toggleCompletePanel, this also sets the lock badge, opposite to the panel.
void Showroom::toggleCompletionPanel(bool val) {
    menus::show(lockImg, !val);
    menus::show(completionPanel, val);
}

// The argument is not used; every call opens the panel.
void Showroom::toggleNotEnoughPanel(bool) {
    menus::show(notEnoughPanel, true);
    if (notEnoughTxt) notEnoughTxt->text = stock().notEnough;
}

void Showroom::leaveFor(const char* scene) {
    menus::click(btnSound);
    eng::SceneManager::LoadScene(scene);
}
