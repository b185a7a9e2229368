#pragma once
/// A picture in memory: RGBA bytes, row by row from the top.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace eng
