#include "platform/web/ImageDecoder.hpp"

#include <stb_image.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>

namespace eng {

namespace {

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t bigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// stb_image's own inflater follows a damaged stream's back-references and grows its output without a
// bound: a 54-byte picture of 4x4 pixels took 260 MB and half a second to be refused. zlib checks every
// code. So a PNG's pixel data is inflated by zlib first, at most as many bytes as the header's size can
// need (eight bytes a pixel, a filter byte a row, rows counted twice for interlacing), and a stream that
// is damaged, cut short or longer than that refuses the picture before stb_image sees it.
std::optional<std::string> pngStreamProblem(std::span<const unsigned char> bytes, int w, int h) {
    const std::size_t limit = (static_cast<std::size_t>(w) * 8 + 1) * static_cast<std::size_t>(h) * 2 + 64;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return "cannot check its pixel data";
    std::array<unsigned char, 16384> out{};
    std::size_t produced = 0;
    int rc = Z_OK;
    std::size_t at = kPngSignature.size();
    // Every chunk is walked, also after the stream has ended: the picture library reserves memory for a
    // chunk by the length it claims (a 113-byte file claiming 1.6 GB of data asked for 2 GB).
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = bigEndian(bytes.data() + at);
        const unsigned char* type = bytes.data() + at + 4;
        if (length > bytes.size() - at - 12) {
            inflateEnd(&z);
            return "a chunk runs past the end of the file: it is cut short";
        }
        if (std::memcmp(type, "IDAT", 4) == 0 && rc == Z_OK) {
            z.next_in = const_cast<unsigned char*>(bytes.data() + at + 8);
            z.avail_in = length;
            while (rc == Z_OK && z.avail_in > 0 && produced <= limit) {
                z.next_out = out.data();
                z.avail_out = static_cast<uInt>(out.size());
                rc = inflate(&z, Z_NO_FLUSH);
                produced += out.size() - z.avail_out;
                if (rc == Z_BUF_ERROR && z.avail_out > 0) rc = Z_OK;  // needs the next chunk's bytes
            }
            if (produced > limit) break;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        }
        at += 12 + std::size_t{length};
    }
    std::optional<std::string> problem;
    if (produced > limit) problem = "its pixel data inflates past what its size needs";
    else if (rc != Z_OK && rc != Z_STREAM_END)
        problem = std::string("damaged pixel data (") + (z.msg ? z.msg : "not a zlib stream") + ")";
    else if (rc == Z_OK) problem = "its pixel data is cut short";
    inflateEnd(&z);
    return problem;
}

}  // namespace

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
    if (bytes.size() >= kPngSignature.size() && std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
        if (auto problem = pngStreamProblem(bytes, w, h)) {
            error = "damaged picture (" + *problem + ")";
            return nullptr;
        }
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
