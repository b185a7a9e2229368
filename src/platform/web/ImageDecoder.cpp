#include "platform/web/ImageDecoder.hpp"

#include <stb_image.h>

#include <climits>
#include <cstring>

namespace eng {

std::shared_ptr<Texture> ImageDecoder::decode(std::span<const unsigned char> bytes, int maxSide, std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "no picture in the answer";
        return nullptr;
    }
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first: a picture that claims 100,000 pixels a side is refused before it takes any memory.
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
        error = std::string("not a picture (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
        error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is over the limit of " +
                std::to_string(maxSide) + " a side";
        return nullptr;
    }
    unsigned char* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("damaged picture (") + stbi_failure_reason() + ")";
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->width = w;
    texture->height = h;
    texture->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return texture;
}

}  // namespace eng
