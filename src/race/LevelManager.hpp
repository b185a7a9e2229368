#pragma once
/// Level set-up of the race scene: dresses the chosen rider and activates the chosen bike at creation;
/// at start activates the chosen level's track, surface, environment, weather and sky, holds the
/// opponents, puts the bike on the start point and runs the countdown that releases them. Also holds
/// the race HUD's standings widgets and position texts.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"

namespace eng {
class GameObject;
class Text;
}  // namespace eng
class GamePlayManager;

class LevelManager : public eng::Component {
public:
    static constexpr float countdownStep = 1.2f;  ///< s between the countdown's steps (three before the start)
    using Objects = std::vector<eng::GameObject*>;
    using Texts = std::vector<eng::Text*>;

    int level = 1;                  ///< level used in test mode
    int character = 1;              ///< bike used in test mode
    int bikersNum = 1;              ///< rider used in test mode
    int mode = 1;                   ///< track mode used in test mode
    bool testMode = false;          ///< the four values above replace the player's choices
    GamePlayManager* gpm = nullptr;
    Objects femaleCharacter;        ///< female rider body objects (each with a BikeAnimation)
    Objects maleCharacter;          ///< male rider body objects
    Objects femaleMaterialDefault;  ///< outfit of rider 2
    Objects maleMaterialDefault;    ///< outfit of rider 1
    Objects femaleMaterial;         ///< outfit of rider 4
    Objects maleMaterial;           ///< outfit of rider 3
    Objects femaleMaterial1;        ///< outfit of rider 6
    Objects maleMaterial1;          ///< outfit of rider 5
    Objects femaleMaterial2;        ///< outfit of rider 8
    Objects maleMaterial2;          ///< outfit of rider 7
    Objects femaleMaterial3;        ///< outfit of rider 10
    Objects maleMaterial3;          ///< outfit of rider 9
    Objects players;                ///< the ten bikes; entry k − 1 is bike k
    Objects enemies;                ///< opponent groups: each child is one opponent racer
    Objects countDown;              ///< the four countdown graphics
    int intcount = 0;               ///< countdown step counter
    Objects celebCam;               ///< celebration cameras
    Objects mapPoint;
    Objects weather;                ///< weather effects (0 mostly muddy, 1 mostly snow)
    std::vector<std::string> skybox;  ///< the three sky materials
    Objects levels;                 ///< per-track objects, by track index
    Objects startingPoints;         ///< the player's start pose per track index
    Objects startBanters;           ///< groups of animated start-area objects
    Objects snowLevels;             ///< snow surfaces per track index
    Objects dirtLevels;             ///< muddy surfaces per track index
    Objects environment;            ///< 0 muddy environment, 1 snow environment
    Texts posCheck;                 ///< standings name cells, one per place
    Objects pointerInPanel;         ///< markers at the player's standings row
    Texts timersInPanel;            ///< opponents' time cells
    Texts playerTimerInPanel;       ///< the player's time cell per row
    eng::Text* PostitionText = nullptr;  ///< the player's place at the last marker
    eng::Text* killText = nullptr;       ///< destroyed opponents counter

    void Awake() override;
    void Start() override;

    /// One countdown step; schedules the next until the race starts.
    void counting();
    /// Shows the chosen rider's body and outfit.
    void playerSelected();
    /// Activates the chosen bike as the race's player and wires camera and riders to it.
    void bikeSelected();
    /// Activates the chosen level and starts the countdown.
    void loadLevel();

private:
    /// Holds (false) or releases (true) every opponent.
    void setOpponentsFree(bool free);
    void raceStart();
};
