#pragma once
/// A race drawn for a designer as an SVG picture: the track from above with every racer's line coloured by
/// speed (a dot each second: close dots are slow going), the checkpoints, and below it each racer's place
/// over time, so where a level is won or lost shows at a glance.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "replay/RaceObserver.hpp"

class RaceChart {
public:
    std::string title;
    ChartTrack track;
    std::vector<ChartRacer> racers;

    /// The whole picture as SVG text.
    std::string svg() const;
    /// Writes it; the reason when it could not be written.
    std::optional<std::string> save(const std::filesystem::path& file) const;

    /// Text made safe for XML character data and attribute values.
    static std::string escape(const std::string& text);
    /// The colour of a speed: blue when slow, through green and yellow, to red at `top`.
    static std::string speedColour(float speed, float top);
};
