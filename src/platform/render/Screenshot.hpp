#pragma once
/// Reading the frame back and saving it as a PNG.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;  ///< rows from the top
    /// Colour at (x, y) from the top left, 0..255 each.
    void at(int x, int y, int& r, int& g, int& b) const;
};

class Screenshot {
public:
    /// The current framebuffer's colour, rows turned so the first is the top of the picture.
    static Pixels read(int width, int height);
    /// Writes a PNG (folders made as needed); false and a message naming the file when it cannot.
    static bool save(const Pixels& p, const std::filesystem::path& file, std::string& error);
};

}  // namespace eng
