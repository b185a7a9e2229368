/*
 * Copies the current framebuffer into packed RGB bytes, top row first, and writes such a picture
 * as a PNG; reading, lookup and saving all count on three bytes a pixel with no padding between
 * rows.
 */
#include "platform/render/Screenshot.hpp"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>
#include <system_error>

#include "platform/render/DriverTime.hpp"

namespace eng {

// The point must lie inside the picture: at width 4, (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
void Pixels::at(int x, int y, int& r, int& g, int& b) const {
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    r = rgb[i];
    g = rgb[i + 1];
    b = rgb[i + 2];
}

Pixels Screenshot::read(int width, int height) {
    Pixels p;
    p.width = width;
    p.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> raw(row * static_cast<std::size_t>(height));
    // GL's default alignment of 4 would pad a 3 pixel row from 9 bytes to 12 and run past the end
    // of raw.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    {
        DriverTime::Scope driver;
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
    }
    // GL's rows come from the bottom up.
    p.rgb.resize(raw.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&p.rgb[static_cast<std::size_t>(y) * row], &raw[static_cast<std::size_t>(height - 1 - y) * row], row);
    return p;
}

bool Screenshot::save(const Pixels& p, const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The error code keeps this from throwing; if the folder is still missing, the PNG write below
    // fails and reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (p.width <= 0 || p.height <= 0 ||
        !stbi_write_png(file.string().c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3)) {
        error = "could not write the screenshot " + file.string();
        return false;
    }
    return true;
}

}  // namespace eng
