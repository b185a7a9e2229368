#include "scenes/MenuScenes.hpp"

// Every button names what a player reads on it, so scripts and tests press them by that name (or by
// path where two panels share a name, "Purchase Panel/OK"). Panels a player closes are bound to plain
// hides where the design leaves their closing to the scene.

#include <algorithm>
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
#include "scenes/MenuParts.hpp"

using namespace eng;

namespace {

/// The ad manager that lives across scenes; a copy in a later scene removes itself.
void adManager(MenuParts& m) { AdSettings::load().applyTo(m.object("AdCalls").AddComponent<AdCalls>()); }

std::vector<std::string> names(const DataNode& list, std::size_t count, const char* what) {
    if (!list.isArray() || list.size() != count) list.fail(what);
    std::vector<std::string> out;
    for (const DataNode& n : list.items()) out.push_back(n.string());
    return out;
}

std::vector<int> prices(const DataNode& list) {
    if (!list.isArray() || list.size() != 10) list.fail("ten prices in coins, 0 for an entry that is never locked");
    std::vector<int> out;
    for (const DataNode& n : list.items()) out.push_back(n.integer(0, 100000000));
    return out;
}

void camera(MenuParts& m, const char* name) {
    GameObject& cam = m.object(name);
    cam.AddComponent<Camera>();
    m.object("Light").AddComponent<Light>();
}

/// The stage of a showroom: each model on its own slowly turning turntable, in a row, and the camera
/// under the orbit rig.
void stage(MenuParts& m, Showroom& room, const std::vector<std::string>& models, float turn, const char* what) {
    GameObject& st = m.object("Stage");
    for (std::size_t i = 0; i < models.size(); ++i) {
        GameObject& table = m.object("Turntable " + std::to_string(i + 1), &st);
        table.transform().setPosition({static_cast<float>(i) * 8.0f, 0, 0});
        table.AddComponent<ConstantMotion>().rotation = {0, turn, 0};
        table.AddComponent<MeshFilter>().model = "turntable";
        table.AddComponent<MeshRenderer>().material = "turntable";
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

/// The showroom's widgets, common to both.
void showroomUi(MenuParts& m, Showroom& room, const char* title) {
    GameObject& c = m.canvas();
    m.label(c, "Title", title);
    GameObject& bar = m.object("Top Bar", &c);
    room.coinsText = &m.label(bar, "Coins", "0");
    m.button(c, "Previous", [&room] { room.prevCar(); }, "<");
    m.button(c, "Next", [&room] { room.nextCar(); }, ">");
    GameObject& lock = m.object("Lock Badge", &c, false);
    lock.AddComponent<Image>().sprite = "lock_badge";
    room.lockImg = &lock;
    room.costTxt = &m.label(c, "Price", "");
    room.unlockBtn = &m.button(c, "Buy", [&room] { room.buyVehicle(); });
    GameObject& bought = m.panel("Purchase Panel", "Unlocked!");
    room.completeTxt = &m.label(bought, "Message");
    m.button(bought, "OK", [&room] { room.toggleCompletePanel(false); });
    room.completionPanel = &bought;
    GameObject& poor = m.panel("Not Enough Panel", "Not enough coins");
    room.notEnoughTxt = &m.label(poor, "Message");
    m.button(poor, "OK", [&poor] { poor.SetActive(false); });
    room.notEnoughPanel = &poor;
    room.btnSound = &m.clickSound();
}

void dailyReward(MenuParts& m, GameObject& parent) {
    DataFile file = DataFile::load("dailyreward.json");
    GameObject& kitObject = m.object("Daily Rewards");
    DailyRewards& kit = kitObject.AddComponent<DailyRewards>();
    kit.load(file);
    GameObject& panel = m.panel("Daily Reward Panel", "Daily Reward", false, &parent);
    for (std::size_t d = 0; d < kit.rewards.size(); ++d)
        kit.dayTexts.push_back(&m.label(panel, "Day " + std::to_string(d + 1)));
    kit.statusText = &m.label(panel, "Status");
    kit.claimButton = &m.button(panel, "Claim", [&kit] { kit.ClaimPrize(); });
    m.button(panel, "Close", [&kit] { kit.showPanel(false); });
    kit.panel = &panel;
    // The hook pays the prizes; its label shows the balance after a coin prize.
    DailyRewardScript& hook = panel.AddComponent<DailyRewardScript>();
    hook.cash = &m.label(panel, "Cash");
    m.button(parent, "Daily Reward", [&kit] { kit.showPanel(true); });
}

/// Tiles of the studio's other games along the bottom of the main menu. The manager fetches each entry of
/// data/crosspromo.json once per run; a tile stays blank and unpressable until its picture is there.
void crossPromotion(MenuParts& m, GameObject& parent) {
    cpManager& manager = m.object("Cross Promotion").AddComponent<cpManager>();
    manager._links = Links::load();
    GameObject& strip = m.object("More Games Strip", &parent);
    const float tile = 150.0f, gap = 16.0f;
    const float width = static_cast<float>(manager._links.size()) * (tile + gap) - gap;
    strip.AddComponent<RectTransform>().Place({1.0f, 0.0f}, {-24.0f, 24.0f}, {std::max(width, 1.0f), tile});
    for (std::size_t i = 0; i < manager._links.size(); ++i) {
        GameObject& o = m.object("Promo Tile " + std::to_string(i + 1), &strip);
        o.AddComponent<RectTransform>().Place({0.0f, 0.5f}, {static_cast<float>(i) * (tile + gap), 0.0f},
                                              {tile, tile});
        RawImage& picture = o.AddComponent<RawImage>();
        Button& press = o.AddComponent<Button>();
        press.interactable = false;
        GameObject& frame = m.object("Frame", &o, false);
        frame.AddComponent<RectTransform>().Stretch();
        frame.AddComponent<Image>().sprite = "promo_frame";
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
    m.label(m.canvas(), "Title", "Mud & Snow");
    m.label(m.canvas(), "Studio", "a trail-bike racing game");
    m.object("Splash").AddComponent<SplashPanel>();
}

void MenuScenes::mainMenu(Scene& s) {
    DataFile data = DataFile::load(MenuParts::dataFile());
    MenuParts m(s);
    adManager(m);
    m.music();
    camera(m, "Menu Camera");
    GameObject& c = m.canvas();
    MainMenu& menu = m.object("MainMenu").AddComponent<MainMenu>();
    menu.btnSound = &m.clickSound();

    // The active bike stands behind the menu.
    GameObject& backdrop = m.object("Menu Bike");
    LoadPlayer& dresser = backdrop.AddComponent<LoadPlayer>();
    std::vector<std::string> bikes = names(data.root()["showrooms"]["bikeModels"], 10, "ten bike model names");
    for (std::size_t i = 0; i < bikes.size(); ++i) {
        GameObject& model = m.object("Menu Bike " + std::to_string(i + 1), &backdrop, false);
        model.AddComponent<MeshFilter>().model = bikes[i];
        model.AddComponent<MeshRenderer>();
        dresser.objectsToRender.push_back(&model);
    }

    m.label(c, "Title", "Mud & Snow");
    GameObject& bar = m.object("Top Bar", &c);
    menu.coins = &m.label(bar, "Coins", "0");
    m.button(c, "Play", [&menu] { menu.toModeSelection(); });
    m.button(c, "Bikes", [&menu] { menu.toCharacterSelection(); });
    m.button(c, "Levels", [&menu] { menu.toLevelSelection(); });
    m.button(c, "Garage", [&menu] { menu.toVehicleSelection(); });
    m.button(c, "Exit", [&menu] { menu.toggleExitScreen(true); });

    GameObject& name = m.panel("Name Dialog", "Your name", true);
    m.button(name, "Done", [&menu] { menu.playerName(); });
    menu.nameDialog = &name;

    GameObject& settings = m.panel("Settings Panel", "Settings");
    m.button(c, "Settings", [&settings] { settings.SetActive(true); });
    m.button(settings, "Rate Us", [&menu] { menu.RateUs(); });
    m.button(settings, "More Games", [&menu] { menu.MoreApps(); });
    m.button(settings, "Close", [&settings] { settings.SetActive(false); });

    dailyReward(m, c);
    crossPromotion(m, c);

    GameObject& consent = m.panel("Privacy Panel", "We care about your privacy", true);
    PrivacyPolicy& privacy = m.object("Privacy").AddComponent<PrivacyPolicy>();
    privacy.privacyPanel = &consent;
    privacy.privacyLink = data.root().string("privacyLink");
    privacy.AnalyticsSdkObj = {"Analytics Settings", [](GameObject& o) { o.tag = "Analytics"; }};
    m.label(consent, "Terms", "We show adverts and count plays to keep the game free. Is that all right?");
    m.button(consent, "Accept", [&privacy] { privacy.acceptPolicy(); });
    m.button(consent, "Decline", [&privacy] { privacy.declinePolicy(); });
    m.button(consent, "Read Policy", [&privacy] { privacy.visitWebsite(); });
    m.button(settings, "Privacy", [&privacy] { privacy.togglePrivacyPanel(true); });
    m.button(consent, "Close", [&privacy] { privacy.togglePrivacyPanel(false); });

    GameObject& exit = m.panel("Exit Panel", "Leave the game?");
    m.button(exit, "Yes", [&menu] { menu.YesExit(); });
    m.button(exit, "No", [&menu] { menu.NoResumePlay(); });
    menu.exitPanel = &exit;
    menu.loading = &m.loading();
}

void MenuScenes::modeSelection(Scene& s) {
    MenuParts m(s);
    camera(m, "Menu Camera");
    GameObject& c = m.canvas();
    ModeSelection& mode = m.object("ModeSelection").AddComponent<ModeSelection>();
    mode.btnSound = &m.clickSound();
    m.label(c, "Title", "Choose a track");
    m.button(c, "Muddy Track", [&mode] { mode.muddyTrack(); });
    m.button(c, "Snow Track", [&mode] { mode.snowTrack(); });
    m.button(c, "Back", [&mode] { mode.toMainMenu(); });
    mode.loading = &m.loading();
}

void MenuScenes::levelSelection(Scene& s) {
    MenuParts m(s);
    camera(m, "Menu Camera");
    GameObject& c = m.canvas();
    LevelSelection& levels = m.object("LevelSelection").AddComponent<LevelSelection>();
    levels.btnSound = &m.clickSound();
    m.label(c, "Title", "Choose a level");
    GameObject& grid = m.object("Level Grid", &c);
    for (int n = 1; n <= 16; ++n) {
        GameObject& b = m.button(grid, "Level " + std::to_string(n), [&levels, n] { levels.selectLevel(n); },
                                 std::to_string(n));
        GameObject& lock = m.object("Lock", &b);
        lock.AddComponent<Image>().sprite = "lock_badge";
        levels.locks.push_back(&lock);
    }
    GameObject& chosen = m.object("Selection", &c, false);
    chosen.AddComponent<Image>().sprite = "level_selected";
    levels.selectionBtn = &chosen;
    GameObject& locked = m.panel("Locked Panel", "This level is locked");
    m.label(locked, "Message", "Win the level before it to unlock this one.");
    m.button(locked, "OK", [&locked] { locked.SetActive(false); });
    levels.lockedPanel = &locked;
    m.button(c, "Back", [&levels] { levels.toModeSelection(); });
    m.button(c, "Home", [&levels] { levels.toMainMenu(); });
    m.button(c, "Garage", [&levels] { levels.toVehicleSelection(); });
    levels.loading = &m.loading();
}

void MenuScenes::characterSelection(Scene& s) {
    DataNode rooms = DataFile::load(MenuParts::dataFile()).root()["showrooms"];
    MenuParts m(s);
    CharacterSelection& room = m.object("CharacterSelection").AddComponent<CharacterSelection>();
    room.prices = prices(rooms["bikePrices"]);
    stage(m, room, names(rooms["bikeModels"], 10, "ten bike model names"), rooms.numberF("turntableSpeed", 0, 360),
          "Bike");
    showroomUi(m, room, "Choose your bike");
    GameObject& c = m.canvas();
    room.selectBtn = &m.button(c, "Select", [&room] { room.toBikerSelection(); });
    m.button(c, "Back", [&room] { room.toLevelSelection(); });
    m.button(c, "Home", [&room] { room.toMainMenu(); });
    room.loading = &m.loading();
}

void MenuScenes::bikerSelection(Scene& s) {
    DataNode rooms = DataFile::load(MenuParts::dataFile()).root()["showrooms"];
    MenuParts m(s);
    BikerSelection& room = m.object("BikerSelection").AddComponent<BikerSelection>();
    room.prices = prices(rooms["riderPrices"]);
    stage(m, room, names(rooms["riderModels"], 10, "ten rider model names"), rooms.numberF("turntableSpeed", 0, 360),
          "Rider");
    showroomUi(m, room, "Choose your rider");
    GameObject& c = m.canvas();
    room.selectBtn = &m.button(c, "Select", [&room] { room.toGamePlay(); }, "Race");
    m.button(c, "Back", [&room] { room.toCharacterSelection(); });
    m.button(c, "Home", [&room] { room.toMainMenu(); });
    room.loading = &m.loading();
}

void MenuScenes::vehicleSelection(Scene& s) {
    DataNode cars = DataFile::load(MenuParts::dataFile()).root()["vehicles"];
    MenuParts m(s);
    camera(m, "Garage Camera");
    VehicleSelection& chooser = m.object("VehicleSelection").AddComponent<VehicleSelection>();
    chooser.btnSound = &m.clickSound();
    GameObject& large = m.object("Luxury Saloon");
    large.AddComponent<MeshFilter>().model = cars.string("large");
    large.AddComponent<MeshRenderer>();
    GameObject& small = m.object("HunchBack Coupe");
    small.AddComponent<MeshFilter>().model = cars.string("small");
    small.AddComponent<MeshRenderer>();
    chooser.largeCar = &large;
    chooser.smallCar = &small;
    // The garage's back wall shows the poster of the vehicle last chosen.
    GameObject& wall = m.object("Garage Wall");
    SelectVehicle& poster = wall.AddComponent<SelectVehicle>();
    poster.largeCar = &m.object("Saloon Poster", &wall);
    poster.smallCar = &m.object("Coupe Poster", &wall);
    GameObject& c = m.canvas();
    chooser.carName = &m.label(c, "Car Name");
    m.button(c, "Previous", [&chooser] { chooser.prevCar(); }, "<");
    m.button(c, "Next", [&chooser] { chooser.nextCar(); }, ">");
    m.button(c, "Levels", [&chooser] { chooser.toLevelSelection(); });
    m.button(c, "Home", [&chooser] { chooser.toMainMenu(); });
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
