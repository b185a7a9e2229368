#include <gtest/gtest.h>
#include <stb_image_write.h>
#include <zlib.h>

#include <string>

#include "platform/web/ImageDecoder.hpp"

using eng::ImageDecoder;

namespace {

std::shared_ptr<eng::Texture> decode(const std::string& bytes, std::string& error) {
    return ImageDecoder::decode({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, 1024, error);
}

std::string png(int w, int h) {
    std::string px(static_cast<std::size_t>(w * h * 4), '\x7f');
    std::string out;
    stbi_write_png_to_func(
        [](void* into, void* data, int size) { static_cast<std::string*>(into)->append(static_cast<char*>(data), size); },
        &out, w, h, 4, px.data(), w * 4);
    return out;
}

// A PNG of one pixel whose pixel data inflates to a megabyte of zeros (checksums left at zero: the data is
// refused before anything reads them).
std::string inflatingPng() {
    auto be32 = [](std::string& s, unsigned v) {
        for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto chunk = [&](std::string& s, const char* type, const std::string& data) {
        be32(s, static_cast<unsigned>(data.size()));
        s += type;
        s += data;
        be32(s, 0);
    };
    std::string header;
    be32(header, 1);
    be32(header, 1);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    const std::string zeros(1 << 20, '\0');
    uLongf packedSize = compressBound(zeros.size());
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(zeros.data()),
             zeros.size());
    packed.resize(packedSize);
    std::string s("\x89PNG\r\n\x1a\n", 8);
    chunk(s, "IHDR", header);
    chunk(s, "IDAT", packed);
    chunk(s, "IEND", "");
    return s;
}

// A PNG of 4x4 pixels whose pixel data's chunk claims 1.7 GB and whose 13 bytes of data point back before
// their own start: the picture library's inflater took 260 MB and half a second over these 54 bytes (found
// by fuzzing).
const std::string kBadDistance(
    "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x04\x00\x00\x00\x04\x08\x00\x00\x00\x00\x8c\x9a\xc1\xa2"
    "\x67\x00\x00\x1c\x49\x44\x41\x54\x78\x9c\x63\x60\x50\xf5\xca\x4e\x44\xae\x42\x60\x82",
    54);

// A PNG of 4x4 pixels whose pixel data is whole in its first chunk, followed by a second one that claims
// 1.6 GB: the picture library asked for 2 GB to hold it (found by fuzzing).
const std::string kHugeSecondChunk(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04\x00\x00\x00\x04"
    "\x08\x00\x00\x00\x00\x8c\x9a\xc1\xa2\x00\x00\x00\x1c\x49\x44\x41\x54\x78\x9c\x63\x60\x50\xf5\xca"
    "\x67\xe0\x36\x08\xad\x62\x10\xb3\x4e\x68\x65\x50\x74\xcb\x9e\x00\x00\x25\xe4\x04\x81\x52\x3f\xb8"
    "\x42\x60\x82\x00\x1c\x49\x44\x41\x54\x78\x9c\x63\xfb\xfb\x9c\x63\xff\xff\xff\xff\xff\xff\xff\xff"
    "\xff\xff\xff\xff\xff\xff\xff\xe4\x04\x81\x2c\x49\x44\x41\xcb\x99\x82",
    113);

// The same bytes with the pixel data's chunk as long as what follows it, and a checksum after it.
std::string withDataLength(std::string png, char length) {
    png.replace(png.find("IDAT") - 4, 4, std::string("\0\0\0", 3) + length);
    return png + std::string(4, '\0');
}

TEST(ImageDecoder, APngWhosePixelDataIsDamagedOrCutShortIsRefusedBeforeDecoding) {
    std::string error;
    auto good = decode(png(64, 32), error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->width, 64);
    EXPECT_EQ(good->height, 32);

    const std::string whole = png(64, 32);
    const std::string cut = whole.substr(0, whole.find("IDAT") + 12);  // the data's first 8 bytes only
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"a back-reference before the start, its chunk cut short (as found)", kBadDistance, "cut short"},
        {"a back-reference before the start", withDataLength(kBadDistance, 13), "damaged pixel data"},
        {"the data cut short", cut, "cut short"},
        {"a megabyte of data for one pixel", inflatingPng(), "inflates past what its size needs"},
        {"whole data, then a chunk claiming 1.6 GB", kHugeSecondChunk, "runs past the end of the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        error.clear();
        EXPECT_FALSE(decode(c.bytes, error));
        EXPECT_NE(error.find("damaged picture"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
