/*
 * Turns numbers and strings into a flat run of bytes and back. The writer only appends to its
 * public vector; the reader walks a borrowed span with a cursor and a failure flag that stays set,
 * so the span's bytes must outlive it. Nothing in the bytes marks a field's type, so both sides
 * must go through the same fields in the same order.
 */
#pragma once
/// Little-endian byte writing and bounds-checked reading for the replay file.
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

class ReplayWriter {
public:
    std::vector<std::uint8_t> bytes;

    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v) { fixed(v, 2); }
    void u32(std::uint32_t v) { fixed(v, 4); }
    void u64(std::uint64_t v) { fixed(v, 8); }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 is written as
    // AC 02, and values below 128 take one byte.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            bytes.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    void text(const std::string& s) {
        varint(s.size());
        bytes.insert(bytes.end(), s.begin(), s.end());
    }

private:
    void fixed(std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
};

/// Every read says whether it fitted; after the first miss every later read fails too, so a decoder can
/// read a whole section and check once.
class ReplayReader {
public:
    explicit ReplayReader(std::span<const std::uint8_t> b) : b_(b) {}

    bool ok() const { return ok_; }
    std::size_t left() const { return ok_ ? b_.size() - at_ : 0; }
    std::size_t at() const { return at_; }

    std::uint8_t u8() { return static_cast<std::uint8_t>(fixed(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(fixed(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(fixed(4)); }
    std::uint64_t u64() { return fixed(8); }
    float f32() { return std::bit_cast<float>(u32()); }
    double f64() { return std::bit_cast<double>(u64()); }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t c = u8();
            if (!ok_) return 0;
            // The tenth byte has room for bit 63 alone, so anything above 1, a continuation flag
            // included, is refused.
            if (shift == 63 && c > 1) break;  // more than 64 bits
            v |= std::uint64_t(c & 0x7f) << shift;
            if (!(c & 0x80)) return v;
        }
        ok_ = false;
        return 0;
    }
    /// A string of at most `max` bytes.
    std::string text(std::size_t max) {
        std::uint64_t n = varint();
        // The length is held against both limits before the string is built, so a damaged length
        // never sizes an allocation.
        if (!ok_ || n > max || n > left()) {
            ok_ = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(b_.data() + at_), n);
        at_ += n;
        return s;
    }

private:
    std::uint64_t fixed(int n) {
        // at_ never passes the end, so the subtraction cannot wrap; a read that does not fit
        // leaves the cursor where it was.
        if (!ok_ || b_.size() - at_ < std::size_t(n)) {
            ok_ = false;
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= std::uint64_t(b_[at_ + i]) << (8 * i);
        at_ += n;
        return v;
    }
    std::span<const std::uint8_t> b_;
    std::size_t at_ = 0;
    bool ok_ = true;
};
