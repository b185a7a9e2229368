#pragma once
/// The menu scenes, wired as a designer would in the editor: "Splash", "MainMenu", "ModeSelection",
/// "LevelSelection", "CharacterSelection" (bike showroom), "BikerSelection" (rider showroom) and
/// "VehicleSelection". Designer values (music, showroom models and prices, the privacy address, the
/// daily-reward calendar) come from data/menus.json and data/dailyreward.json.
namespace eng {
class Engine;
class Scene;
}  // namespace eng

class MenuScenes {
public:
    static void splash(eng::Scene& s);
    static void mainMenu(eng::Scene& s);
    static void modeSelection(eng::Scene& s);
    static void levelSelection(eng::Scene& s);
    static void characterSelection(eng::Scene& s);
    static void bikerSelection(eng::Scene& s);
    static void vehicleSelection(eng::Scene& s);

    /// Adds the seven menu scenes to the build list, in build order (the splash screen first).
    static void registerIn(eng::Engine& engine);
};
