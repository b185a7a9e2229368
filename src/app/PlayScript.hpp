#pragma once
/// A play script: plain text, one step a line, read whole before anything runs so that a mistake in line
/// 40 stops the run before line 1 plays. Blank lines and lines starting with '#' are skipped.
///
///   press NAME-OR-PATH          tap the middle of a shown button, as a finger would ("Play",
///                               "Purchase Panel/OK"); stops when something else is in front of it
///   tap X Y                     tap the screen at a point (pixels of a 1280×720 screen, origin top-left)
///   close-advert                tap the close button of the full-screen advert on screen
///   wait SECONDS                let game time pass
///   wait-scene NAME [SECONDS]   wait until that scene is loaded (at most 10 s unless given)
///   race [won|lost]             the autopilot rides the race to its result (and expects it, if given)
///   key back                    press and release the back key
///   clock +HOURS                move the daily-reward calendar's clock on
///   expect scene NAME
///   expect shown NAME-OR-PATH   / expect hidden NAME-OR-PATH
///   expect text NAME-OR-PATH = VALUE      (VALUE may be in double quotes to keep blanks)
///   expect stored KEY = VALUE             (a whole number or a text)
///   expect advert               a full-screen advert is on screen
///   expect bike N               the race rides bike N
///   expect quit                 the game has quit
#include <optional>
#include <string>
#include <vector>

struct PlayStep {
    enum class Kind { Press, Tap, CloseAdvert, Wait, WaitScene, Race, Key, Clock, ExpectScene, ExpectShown, ExpectHidden, ExpectText,
                      ExpectStored, ExpectBike, ExpectAdvert, ExpectQuit };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string target;  ///< button, scene, object or key
    std::string value;   ///< expected text or stored value; race: "won", "lost" or ""
    double seconds = 0;
};

class PlayScript {
public:
    std::string file;
    std::vector<PlayStep> steps;

    /// Reads a script; on a mistake returns nothing and sets `error` to "FILE:LINE: what was expected".
    static std::optional<PlayScript> parse(const std::string& text, const std::string& file, std::string& error);
    static std::optional<PlayScript> load(const std::string& path, std::string& error);
};
