#pragma once
/// Turns a downloaded picture's bytes into a texture, refusing pictures larger than the limit before any
/// pixel memory is taken.
#include <memory>
#include <span>
#include <string>

#include "platform/media/Texture.hpp"

namespace eng {

class ImageDecoder {
public:
    /// The texture, or empty with `error` saying why (not a picture, damaged, or wider or taller than
    /// `maxSide` pixels).
    static std::shared_ptr<Texture> decode(std::span<const unsigned char> bytes, int maxSide, std::string& error);
};

}  // namespace eng
