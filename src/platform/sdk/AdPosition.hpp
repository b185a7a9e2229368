#pragma once
/// Where a primary-network banner sits on the screen.
#include <string_view>

namespace eng {

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// "Top", "BottomLeft", …
constexpr std::string_view adPositionName(AdPosition p) {
    constexpr std::string_view names[] = {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
    return names[static_cast<int>(p)];
}

}  // namespace eng
