#pragma once
/// Turns a track's entry of tools/trackgen/combat_plan.json (places as shares of the race) into the
/// "combat" section of its track file (places as stations of the generated road).
#include <filesystem>
#include <string>

#include "scenes/TrackCombat.hpp"

class TrackData;

class CombatPlacer {
public:
    /// Loads the plan file; throws eng::DataError naming the file and field.
    explicit CombatPlacer(const std::filesystem::path& planFile);
    /// The section for a generated track (empty when the plan has no entry for it).
    TrackCombat place(const TrackData& track) const;
    /// The track file's text with the section added (unchanged when it is empty).
    static std::string addTo(const std::string& trackText, const TrackCombat& combat);

private:
    std::filesystem::path file_;
};
