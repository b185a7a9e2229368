/*
 * Formats a racer's report as text, waypoint index before name.
 */
#include "race/Player.hpp"

std::string Player::ToString() const { return std::to_string(activeWaypointIndex) + "__" + name; }
