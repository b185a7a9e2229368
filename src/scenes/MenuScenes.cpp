#include "scenes/MenuScenes.hpp"

// Every button names what a player reads on it, so scripts and tests press them by that name (or by
// path where two panels share a name, "Purchase Panel/OK"). Panels a player closes are bound to plain
// hides where the design leaves their closing to the scene.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdCalls.hpp"
#include "ads/AdSettings.hpp"
#include "ads/LoadCp.hpp"
#include "ads/cpManager.hpp"
#include "menus/BgSoundController.hpp"
#include "menus/BikerSelection.hpp"
#include "menus/CharacterSelection.hpp"
#include "menus/DailyRewardScript.hpp"
#include "menus/LevelSelection.hpp"
#include "menus/LoadPlayer.hpp"
#include "menus/MainMenu.hpp"
#include "menus/ModeSelection.hpp"
#include "menus/PrivacyPolicy.hpp"
#include "menus/SelectVehicle.hpp"
#include "menus/SplashPanel.hpp"
#include "menus/VehicleSelection.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/Engine.hpp"
#include "platform/kits/ConstantMotion.hpp"
#include "platform/kits/DailyRewards.hpp"
#include "platform/kits/FreeLookCam.hpp"
#include "platform/media/Camera.hpp"
#include "platform/media/Light.hpp"
#include "platform/media/MeshFilter.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RawImage.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"
#include "scenes/MenuData.hpp"
#include "scenes/MenuParts.hpp"
#include "scenes/UiLook.hpp"
#include "scenery/OrbitCam.hpp"

using namespace eng;

namespace {

using Box = MenuParts::Box;
Box at(float ax, float ay, float x, float y, float w, float h) { return MenuParts::at(ax, ay, x, y, w, h); }

// Places a designer uses on every screen.
const Box kBack = at(0, 1, 24, -24, 160, 64);
const Box kHome = at(0, 1, 200, -24, 160, 64);
const Box kCoins = at(1, 1, -24, -24, 280, 64);
const Box kClose = at(1, 1, -16, -16, 64, 64);
const Box kTitle = at(0.5f, 1, 0, -36, 800, 80);
// The main action of a screen at the bottom centre, clear of the banner advert under it, and what it
// costs just above.
const Box kMainAction = at(0.5f, 0, 0, 64, 260, 80);
const Box kPrice = at(0.5f, 0, 0, 154, 360, 60);
const char* const kPreviousGlyph = "\u25C0";
const char* const kNextGlyph = "\u25B6";

/// The ad manager that lives across scenes; a copy in a later scene removes itself.
void adManager(MenuParts& m) { AdSettings::load().applyTo(m.object("AdCalls").AddComponent<AdCalls>()); }

GameObject& camera(MenuParts& m, const char* name) {
    GameObject& cam = m.object(name);
    cam.AddComponent<Camera>();
    m.object("Light").AddComponent<Light>();
    return cam;
}

/// The coin balance in the top-right corner: a gold coin and the sum on a dark plate.
Text& coins(MenuParts& m) {
    GameObject& bar = m.plate("Top Bar", nullptr, kCoins);
    GameObject& coin = m.widget("Coin", &bar, at(0, 0.5f, 14, 0, 40, 40));
    Image& disc = coin.AddComponent<Image>();
    disc.sprite = UiLook::kRound;
    disc.color = UiLook::get().coins.color;
    return UiLook::apply(m.label(bar, "Coins", at(0.5f, 0.5f, 20, 0, 220, 56), "0"), UiLook::get().coins);
}

/// The text on a button.
Text& labelOf(GameObject& button) { return *button.transform().Find("Label")->gameObject().GetComponent<Text>(); }

/// A lock's badge, shown or hidden by the scene.
GameObject& lockBadge(MenuParts& m, const std::string& name, GameObject* parent, const Box& box, bool active) {
    GameObject& lock = m.widget(name, parent, box, active);
    Image& badge = lock.AddComponent<Image>();
    badge.sprite = UiLook::kLock;
    badge.color = UiLook::get().lockBadge;
    badge.raycastTarget = false;  // a press on the badge is a press on what it marks
    return lock;
}

/// A panel with a message line and an OK button that `ok` closes.
GameObject& messagePanel(MenuParts& m, const std::string& name, const std::string& title, Text** message,
                         std::function<void()> ok) {
    GameObject& p = m.panel(name, title, false, nullptr, {700, 340});
    Text& t = m.label(p, "Message", at(0.5f, 0.5f, 0, 10, 640, 100), "", 28);
    if (message) *message = &t;
    m.button(p, "OK", std::move(ok), at(0.5f, 0, 0, 30, 200, 70), "", true);
    return p;
}

/// The stage of a showroom: each model on its own slowly turning turntable, in a row, and the camera
/// under the orbit rig.
void stage(MenuParts& m, Showroom& room, const std::vector<std::string>& models, float turn, const char* what) {
    GameObject& st = m.object("Stage");
    for (std::size_t i = 0; i < models.size(); ++i) {
        GameObject& table = m.object("Turntable " + std::to_string(i + 1), &st);
        table.transform().setPosition({static_cast<float>(i) * 8.0f, 0, 0});
        table.AddComponent<ConstantMotion>().rotation = {0, turn, 0};
        GameObject& model = m.object(std::string(what) + " " + std::to_string(i + 1), &table);
        model.AddComponent<MeshFilter>().model = models[i];
        model.AddComponent<MeshRenderer>();
        room.characters.push_back(&model);
    }
    GameObject& cam = m.object("Showroom Camera");
    cam.AddComponent<Camera>();
    cam.AddComponent<FreeLookCam>();
    room.cam = &cam;
    m.object("Light").AddComponent<Light>();
}

/// The showroom's widgets, common to both, up to the way on.
void showroomUi(MenuParts& m, Showroom& room, const char* title) {
    GameObject& c = m.canvas();
    UiLook::apply(m.label(c, "Title", kTitle, title), UiLook::get().menuTitle);
    room.coinsText = &coins(m);
    m.button(c, "Previous", [&room] { room.prevCar(); }, at(0, 0.5f, 44, 0, 100, 140), kPreviousGlyph);
    m.button(c, "Next", [&room] { room.nextCar(); }, at(1, 0.5f, -44, 0, 100, 140), kNextGlyph);
    room.lockImg = &lockBadge(m, "Lock Badge", nullptr, at(0.5f, 0.5f, 0, 60, 120, 120), false);
    room.costTxt = &UiLook::apply(m.label(c, "Price", kPrice), UiLook::get().coins);
    room.unlockBtn = &m.button(c, "Buy", [&room] { room.buyVehicle(); }, kMainAction, "", true);
    room.btnSound = &m.clickSound();
}

/// The panels of a showroom, in front of everything else but the loading overlay.
void showroomPanels(MenuParts& m, Showroom& room) {
    room.completionPanel =
        &messagePanel(m, "Purchase Panel", "Unlocked!", &room.completeTxt, [&room] { room.toggleCompletePanel(false); });
    room.notEnoughPanel = &messagePanel(m, "Not Enough Panel", "Not enough coins", &room.notEnoughTxt, [&room] {
        if (room.notEnoughPanel) room.notEnoughPanel->SetActive(false);
    });
    room.loading = &m.loading();
}

/// The calendar and the hook that pays its prizes; the panel comes later, in front of the menu.
DailyRewards& calendar(MenuParts& m) {
    GameObject& o = m.object("Daily Rewards");
    DailyRewards& kit = o.AddComponent<DailyRewards>();
    kit.load(DataFile::load("dailyreward.json"));
    o.AddComponent<DailyRewardScript>();
    return kit;
}

void calendarPanel(MenuParts& m, DailyRewards& kit) {
    GameObject& panel = m.panel("Daily Reward Panel", "Daily Reward", false, nullptr, {760, 540});
    for (std::size_t d = 0; d < kit.rewards.size(); ++d)
        kit.dayTexts.push_back(&m.label(panel, "Day " + std::to_string(d + 1),
                                        at(0.5f, 1, 0, -88 - 38 * static_cast<float>(d), 600, 38), "", 26));
    kit.statusText = &m.label(panel, "Status", at(0.5f, 0, 0, 110, 480, 44), "", 28);
    kit.gameObject().GetComponent<DailyRewardScript>()->cash = &m.label(panel, "Cash", at(1, 0, -16, 110, 120, 44));
    kit.claimButton = &m.button(panel, "Claim", [&kit] { kit.ClaimPrize(); }, at(0.5f, 0, -110, 30, 200, 70), "", true);
    m.button(panel, "Close", [&kit] { kit.showPanel(false); }, at(0.5f, 0, 110, 30, 200, 70));
    kit.panel = &panel;
}

/// Tiles of the studio's other games on the right, above the bottom row of buttons. The manager fetches each
/// entry of data/crosspromo.json once per run; a tile stays blank and unpressable until its picture is there.
void crossPromotion(MenuParts& m) {
    cpManager& manager = m.object("Cross Promotion").AddComponent<cpManager>();
    manager._links = Links::load();
    const float tile = 120.0f, gap = 16.0f;
    const float width = static_cast<float>(manager._links.size()) * (tile + gap) - gap;
    GameObject& strip = m.widget("More Games Strip", nullptr, at(1, 0, -24, 140, std::max(width, 1.0f), tile));
    for (std::size_t i = 0; i < manager._links.size(); ++i) {
        GameObject& o = m.widget("Promo Tile " + std::to_string(i + 1), &strip,
                                 at(0, 0.5f, static_cast<float>(i) * (tile + gap), 0, tile, tile));
        RawImage& picture = o.AddComponent<RawImage>();
        Button& press = o.AddComponent<Button>();
        press.interactable = false;
        GameObject& frame = m.object("Frame", &o, false);
        frame.AddComponent<RectTransform>().Stretch();
        Image& edge = frame.AddComponent<Image>();
        edge.sprite = UiLook::kFrame;
        edge.color = UiLook::get().accent;
        edge.cornerRadius = UiLook::get().barCorner;
        LoadCp& cp = o.AddComponent<LoadCp>();
        cp.CpID = static_cast<int>(i);
        cp.YourRawImage = &picture;
        press.onClick.push_back([&cp] { cp.OpenLink(); });
    }
}

}  // namespace

void MenuScenes::splash(Scene& s) {
    MenuParts m(s);
    adManager(m);
    m.music();
    camera(m, "Splash Camera");
    m.label(m.canvas(), "Title", at(0.5f, 0.5f, 0, 40, 900, 120), "Mud & Snow", 72).bold = true;
    m.label(m.canvas(), "Studio", at(0.5f, 0.5f, 0, -50, 900, 60), "a trail-bike racing game", 32);
    m.object("Splash").AddComponent<SplashPanel>();
}

void MenuScenes::mainMenu(Scene& s) {
    const MenuData data = MenuData::load();
    MenuParts m(s);
    adManager(m);
    m.music();
    GameObject& menuCamera = camera(m, "Menu Camera");
    GameObject& c = m.canvas();
    MainMenu& menu = m.object("MainMenu").AddComponent<MainMenu>();
    menu.btnSound = &m.clickSound();
    DailyRewards& kit = calendar(m);

    // The active bike stands behind the menu.
    GameObject& backdrop = m.object("Menu Bike");
    LoadPlayer& dresser = backdrop.AddComponent<LoadPlayer>();
    const std::vector<std::string>& bikes = data.bikeModels;
    for (std::size_t i = 0; i < bikes.size(); ++i) {
        GameObject& model = m.object("Menu Bike " + std::to_string(i + 1), &backdrop, false);
        model.AddComponent<MeshFilter>().model = bikes[i];
        model.AddComponent<MeshRenderer>();
        dresser.objectsToRender.push_back(&model);
    }
    // The view circles the bike behind the menu: a drag across the screen swings it round.
    OrbitCam& orbit = menuCamera.AddComponent<OrbitCam>();
    orbit.target = &backdrop.transform();
    orbit.distance = 7.0f;
    menuCamera.transform().setEulerAngles({15, 210, 0});  // where the orbit starts: a little above, three-quarter front

    m.label(c, "Title", kTitle, "Mud & Snow", 56).bold = true;
    menu.coins = &coins(m);
    m.button(c, "Daily Reward", [&kit] { kit.showPanel(true); }, at(0, 1, 24, -24, 220, 64));
    m.button(c, "Exit", [&menu] { menu.toggleExitScreen(true); }, at(0, 1, 24, -104, 220, 64));
    // Play stands above the row of the other screens, below the bike, so the bike stays in view.
    GameObject& play = m.button(c, "Play", [&menu] { menu.toModeSelection(); }, at(0.5f, 0, 0, 164, 340, 100), "", true);
    UiLook::apply(labelOf(play), UiLook::get().playButton);
    m.button(c, "Bikes", [&menu] { menu.toCharacterSelection(); }, at(0.5f, 0, -375, 64, 230, 80));
    m.button(c, "Levels", [&menu] { menu.toLevelSelection(); }, at(0.5f, 0, -125, 64, 230, 80));
    m.button(c, "Garage", [&menu] { menu.toVehicleSelection(); }, at(0.5f, 0, 125, 64, 230, 80));
    // The settings panel is made later, so that it draws in front of the menu's buttons.
    auto settingsPanel = std::make_shared<GameObject*>(nullptr);
    m.button(c, "Settings", [settingsPanel] { (*settingsPanel)->SetActive(true); }, at(0.5f, 0, 375, 64, 230, 80));

    crossPromotion(m);

    GameObject& name = m.panel("Name Dialog", "Your name", true, nullptr, {600, 300});
    m.label(name, "Name", at(0.5f, 0.5f, 0, 0, 400, 60), "Me", 36);
    m.button(name, "Done", [&menu] { menu.playerName(); }, at(0.5f, 0, 0, 30, 220, 70), "", true);
    menu.nameDialog = &name;

    GameObject& settings = m.panel("Settings Panel", "Settings");
    *settingsPanel = &settings;
    m.button(settings, "Rate Us", [&menu] { menu.RateUs(); }, at(0.5f, 0.5f, 0, 90, 320, 70));
    m.button(settings, "More Games", [&menu] { menu.MoreApps(); }, at(0.5f, 0.5f, 0, 0, 320, 70));
    m.button(settings, "Close", [&settings] { settings.SetActive(false); }, kClose, "X");

    calendarPanel(m, kit);

    GameObject& consent = m.panel("Privacy Panel", "We care about your privacy", true, nullptr, {860, 480});
    PrivacyPolicy& privacy = m.object("PrivacyPolicy").AddComponent<PrivacyPolicy>();
    privacy.privacyPanel = &consent;
    privacy.privacyLink = data.privacyLink;
    privacy.AnalyticsSdkObj = {"Analytics Settings", [](GameObject& o) { o.tag = "Analytics"; }};
    m.label(consent, "Terms", at(0.5f, 0.5f, 0, 40, 780, 160),
            "We show adverts and count plays to keep the game free. Is that all right?", 26);
    m.button(consent, "Accept", [&privacy] { privacy.acceptPolicy(); }, at(0.5f, 0, -270, 30, 220, 70), "", true);
    m.button(consent, "Decline", [&privacy] { privacy.declinePolicy(); }, at(0.5f, 0, 0, 30, 220, 70));
    m.button(consent, "Read Policy", [&privacy] { privacy.visitWebsite(); }, at(0.5f, 0, 270, 30, 220, 70));
    m.button(consent, "Close", [&privacy] { privacy.togglePrivacyPanel(false); }, kClose, "X");
    m.button(settings, "Privacy", [&privacy] { privacy.togglePrivacyPanel(true); }, at(0.5f, 0.5f, 0, -90, 320, 70));

    GameObject& exit = m.panel("Exit Panel", "Leave the game?", false, nullptr, {600, 320});
    m.button(exit, "Yes", [&menu] { menu.YesExit(); }, at(0.5f, 0, -120, 30, 200, 70));
    m.button(exit, "No", [&menu] { menu.NoResumePlay(); }, at(0.5f, 0, 120, 30, 200, 70), "", true);
    menu.exitPanel = &exit;
    menu.loading = &m.loading();
}

void MenuScenes::modeSelection(Scene& s) {
    MenuParts m(s);
    camera(m, "Menu Camera");
    GameObject& c = m.canvas();
    ModeSelection& mode = m.object("ModeSelection").AddComponent<ModeSelection>();
    mode.btnSound = &m.clickSound();
    UiLook::apply(m.label(c, "Title", kTitle, "Choose a track"), UiLook::get().menuTitle);
    m.button(c, "Muddy Track", [&mode] { mode.muddyTrack(); }, at(0.5f, 0.5f, -220, -20, 380, 240), "", true);
    m.button(c, "Snow Track", [&mode] { mode.snowTrack(); }, at(0.5f, 0.5f, 220, -20, 380, 240), "", true);
    m.button(c, "Back", [&mode] { mode.toMainMenu(); }, kBack);
    mode.loading = &m.loading();
}

void MenuScenes::levelSelection(Scene& s) {
    MenuParts m(s);
    camera(m, "Menu Camera");
    GameObject& c = m.canvas();
    LevelSelection& levels = m.object("LevelSelection").AddComponent<LevelSelection>();
    levels.btnSound = &m.clickSound();
    UiLook::apply(m.label(c, "Title", kTitle, "Choose a level"), UiLook::get().menuTitle);
    m.button(c, "Back", [&levels] { levels.toModeSelection(); }, kBack);
    m.button(c, "Home", [&levels] { levels.toMainMenu(); }, kHome);
    m.button(c, "Garage", [&levels] { levels.toVehicleSelection(); }, at(1, 1, -24, -24, 200, 64));
    // Sixteen levels in two rows of eight; each lock is a badge in its button's corner.
    GameObject& grid = m.widget("Level Grid", nullptr, at(0.5f, 0.5f, 0, 0, 1160, 340));
    for (int n = 1; n <= 16; ++n) {
        const int column = (n - 1) % 8, line = (n - 1) / 8;  // eight levels a row
        float col = static_cast<float>(column), row = static_cast<float>(line);
        GameObject& b = m.button(grid, "Level " + std::to_string(n), [&levels, n] { levels.selectLevel(n); },
                                 at(0.5f, 0.5f, -490 + 140 * col, 80 - 160 * row, 120, 120), std::to_string(n));
        UiLook::apply(labelOf(b), UiLook::get().bigNumber);
        levels.locks.push_back(&lockBadge(m, "Lock", &b, at(1, 1, -4, -4, 44, 44), true));
    }
    // The level chosen, while its showroom loads.
    GameObject& chosen = m.widget("Selection", nullptr, at(0.5f, 0, 0, 64, 300, 60), false);
    Image& mark = chosen.AddComponent<Image>();
    mark.sprite = UiLook::kButtonShape;
    mark.color = UiLook::get().primary;
    mark.cornerRadius = UiLook::get().buttonCorner;
    levels.selectionBtn = &chosen;
    Text* message = nullptr;
    GameObject* lockedPanel = &messagePanel(m, "Locked Panel", "This level is locked", &message,
                                [&levels] { levels.lockedPanel->SetActive(false); });
    message->text = "Win the level before it to unlock this one.";
    levels.lockedPanel = lockedPanel;
    levels.loading = &m.loading();
}

void MenuScenes::characterSelection(Scene& s) {
    const MenuData data = MenuData::load();
    MenuParts m(s);
    CharacterSelection& room = m.object("CharacterSelection").AddComponent<CharacterSelection>();
    room.prices = data.bikePrices;
    stage(m, room, data.bikeModels, data.turntableSpeed, "Bike");
    showroomUi(m, room, "Choose your bike");
    GameObject& c = m.canvas();
    room.selectBtn = &m.button(c, "Select", [&room] { room.toBikerSelection(); }, kMainAction, "", true);
    m.button(c, "Back", [&room] { room.toLevelSelection(); }, kBack);
    m.button(c, "Home", [&room] { room.toMainMenu(); }, kHome);
    showroomPanels(m, room);
}

void MenuScenes::bikerSelection(Scene& s) {
    const MenuData data = MenuData::load();
    MenuParts m(s);
    BikerSelection& room = m.object("BikerSelection").AddComponent<BikerSelection>();
    room.prices = data.riderPrices;
    stage(m, room, data.riderModels, data.turntableSpeed, "Rider");
    showroomUi(m, room, "Choose your rider");
    GameObject& c = m.canvas();
    room.selectBtn = &m.button(c, "Select", [&room] { room.toGamePlay(); }, kMainAction, "Race", true);
    m.button(c, "Back", [&room] { room.toCharacterSelection(); }, kBack);
    m.button(c, "Home", [&room] { room.toMainMenu(); }, kHome);
    showroomPanels(m, room);
}

void MenuScenes::vehicleSelection(Scene& s) {
    const MenuData cars = MenuData::load();
    MenuParts m(s);
    camera(m, "Garage Camera");
    VehicleSelection& chooser = m.object("VehicleSelection").AddComponent<VehicleSelection>();
    chooser.btnSound = &m.clickSound();
    GameObject& large = m.object("Luxury Saloon");
    large.AddComponent<MeshFilter>().model = cars.largeVehicle;
    large.AddComponent<MeshRenderer>();
    GameObject& small = m.object("HunchBack Coupe");
    small.AddComponent<MeshFilter>().model = cars.smallVehicle;
    small.AddComponent<MeshRenderer>();
    chooser.largeCar = &large;
    chooser.smallCar = &small;
    // The garage's back wall shows the poster of the vehicle last chosen.
    GameObject& wall = m.object("Garage Wall");
    SelectVehicle& poster = wall.AddComponent<SelectVehicle>();
    poster.largeCar = &m.object("Saloon Poster", &wall);
    poster.smallCar = &m.object("Coupe Poster", &wall);
    GameObject& c = m.canvas();
    UiLook::apply(m.label(c, "Title", kTitle, "Garage"), UiLook::get().menuTitle);
    chooser.carName = &m.label(c, "Car Name", at(0.5f, 0, 0, 174, 500, 70), "", 40);
    chooser.carName->bold = true;
    m.button(c, "Previous", [&chooser] { chooser.prevCar(); }, at(0, 0.5f, 44, 0, 100, 140), kPreviousGlyph);
    m.button(c, "Next", [&chooser] { chooser.nextCar(); }, at(1, 0.5f, -44, 0, 100, 140), kNextGlyph);
    m.button(c, "Levels", [&chooser] { chooser.toLevelSelection(); }, kMainAction, "", true);
    m.button(c, "Home", [&chooser] { chooser.toMainMenu(); }, kBack);
}

void MenuScenes::registerIn(Engine& engine) {
    engine.registerScene("Splash", &splash);
    engine.registerScene("MainMenu", &mainMenu);
    engine.registerScene("ModeSelection", &modeSelection);
    engine.registerScene("LevelSelection", &levelSelection);
    engine.registerScene("CharacterSelection", &characterSelection);
    engine.registerScene("BikerSelection", &bikerSelection);
    engine.registerScene("VehicleSelection", &vehicleSelection);
}
