/*
 * Packs a recorded race into a compact, checksummed file and takes it apart again, refusing
 * contents outside its limits. encode writes the body first, then wraps it in magic, format,
 * length and CRC; load reads a file and hands it to decode, which checks that wrapping before it
 * touches the body. Frames, inputs and the ghost path are stored as changes, so each encoder and
 * its decoder must start from the same state and update it alike. The body has no field tags: a
 * change of order or width needs a new format number and a branch in decode.
 */
#include "replay/ReplayFile.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <system_error>

#include "replay/ReplayBytes.hpp"

namespace {

constexpr char kMagic[8] = {'M', 'U', 'D', 'S', 'N', 'O', 'W', 'R'};
constexpr std::size_t kHead = 8 + 2 + 4;  // magic, format, body length
// 64 MiB. load holds the file's size against it before allocating a buffer, and decode the length
// in the header.
constexpr std::size_t kMaxBody = 64u << 20;
// In bytes. encode cuts the player's name and the standings' texts to this, because decode refuses
// a longer one.
constexpr std::size_t kMaxText = 64;
// A race never runs for hours: these bounds keep a hostile count from asking for gigabytes.
constexpr std::uint64_t kMaxFrames = 60ull * 60 * 60 * 4;
// 720,000 steps: four hours at 50 a second. decode also holds the count against the steps the
// frames make.
constexpr std::uint64_t kMaxSteps = 50ull * 60 * 60 * 4;
constexpr std::uint64_t kMaxStandings = 16, kMaxCheckpoints = 1024;
constexpr std::uint64_t kMaxGhost = 5ull * 60 * 60 * 4;
constexpr double kFixedStep = 0.02f;  // the engine's fixed step, which is a float
constexpr double kMaxFrameStep = 1.0 / 3.0;  // the engine never steps game time by more in one frame
constexpr double kMaxClockStart = 1e7;       // s of play before a race (some four months)
constexpr float kGhostGrid = 0.1f;           // metres per unit of a ghost sample's offset
// One unit is about 0.09 degrees.
constexpr std::int64_t kTurn = 4096;         // units of a ghost's heading in a whole turn

// An input entry is one byte, then what it says follows: bits 0-2 brake, boost, on-screen controls; bits 3-5
// the throttle (same as before, 0, full, full reverse, a changed value follows, or a repeat count follows);
// bit 6 a changed steering follows; bit 7 a reset and its heading follow.
enum : std::uint8_t {
    kBrake = 1, kShift = 2, kTouch = 4, kSteer = 64, kReset = 128,
};
// Codes 5 and 6 are unused and refused when read. kRepeat stands alone in its entry: the byte is 7
// << 3 = 56, with all other bits clear.
enum : std::uint8_t { kAccelSame = 0, kAccelZero = 1, kAccelFull = 2, kAccelBack = 3, kAccelOther = 4, kRepeat = 7 };
constexpr int kAccelShift = 3;

// The common reflected CRC-32, with the register inverted before and after. The table is built
// once, on the first call.
std::uint32_t crc32(std::span<const std::uint8_t> b) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t x : b) c = table[(c ^ x) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// A change of a value is written as the step between the two bit patterns, folded so that small steps
// either way are small numbers: neighbouring floats have neighbouring patterns.
std::uint64_t change(float from, float to) {
    // Taken in 64 bits, since two 32-bit patterns can differ by more than an int32 holds. From 1.0
    // to the next float up d is 1, written as 2; to the next one down d is -1, written as 1.
    std::int64_t d = std::int64_t(bits(to)) - std::int64_t(bits(from));
    return d >= 0 ? std::uint64_t(d) << 1 : (std::uint64_t(-d) << 1) - 1;
}
bool apply(float& v, std::uint64_t z) {
    // A folded 32-bit difference fits in 33 bits; anything larger is refused before it can upset
    // the sum below.
    if (z > 0x1FFFFFFFFull) return false;
    std::int64_t d = z & 1 ? -std::int64_t((z + 1) >> 1) : std::int64_t(z >> 1);
    std::int64_t b = std::int64_t(bits(v)) + d;
    // The sum must still be a 32-bit pattern, otherwise v is left as it was. The pattern may be
    // NaN or infinite, which the caller has to check.
    if (b < 0 || b > 0xFFFFFFFFll) return false;
    v = std::bit_cast<float>(static_cast<std::uint32_t>(b));
    return true;
}
// 0, -1, 1, -2 become 0, 1, 2, 3, so small steps either way make short varints. Adding one before
// negating keeps the lowest int64 from overflowing.
std::uint64_t zigzag(std::int64_t d) { return d >= 0 ? std::uint64_t(d) << 1 : (std::uint64_t(-(d + 1)) << 1) | 1; }
std::int64_t unzigzag(std::uint64_t z) { return z & 1 ? -std::int64_t(z >> 1) - 1 : std::int64_t(z >> 1); }

// Consecutive inputs mostly repeat, the throttle is mostly off, full or full reverse, and a changing steering
// moves a little: a repeat is counted, the throttle's usual values have codes, and a changed value is written
// as the step between the two bit patterns.
std::uint8_t accelCode(float from, float to) {
    // Patterns are compared, not values: -0.0 is not taken for 0.0 but goes out as kAccelOther, so
    // decoding gives back the exact bits.
    if (bits(to) == bits(from)) return kAccelSame;
    if (bits(to) == bits(0.0f)) return kAccelZero;
    if (bits(to) == bits(1.0f)) return kAccelFull;
    if (bits(to) == bits(-1.0f)) return kAccelBack;
    return kAccelOther;
}

// Keeps the last written state in prev and a count of the steps equal to it. decodeInputs rebuilds
// the same prev from a default BikeInputs, so any change to how prev moves must be made in both.
void encodeInputs(const std::vector<BikeInputs>& inputs, ReplayWriter& w) {
    BikeInputs prev;
    std::uint64_t repeats = 0;
    auto flush = [&] {
        if (!repeats) return;
        w.u8(kRepeat << kAccelShift);
        w.varint(repeats);
        repeats = 0;
    };
    for (const BikeInputs& in : inputs) {
        BikeInputs same = prev;
        same.reset = false;
        // A heading counts only together with a reset, so a differing one does not break a run. It
        // is not stored either: without a reset, decoding leaves the heading of the last reset in
        // place.
        same.resetHeading = in.resetHeading;
        // Float equality takes 0.0 and -0.0 as the same; the bit tests keep them apart, so a
        // repeat stands for exactly the same throttle and steering.
        if (!in.reset && in == same && bits(in.accel) == bits(prev.accel) && bits(in.steer) == bits(prev.steer)) {
            ++repeats;
            continue;
        }
        // The pending count must go out before this entry, because the decoder repeats the state
        // it holds at the moment it meets the count.
        flush();
        const std::uint8_t accel = accelCode(prev.accel, in.accel);
        // Brake, throttle going from 0 to full and a new steering give 1 + (2 << 3) + 64 = 81,
        // followed by the steering's change.
        std::uint8_t e = (in.brake ? kBrake : 0) | (in.shift ? kShift : 0) | (in.touch ? kTouch : 0) |
                         static_cast<std::uint8_t>(accel << kAccelShift) |
                         (bits(in.steer) != bits(prev.steer) ? kSteer : 0) | (in.reset ? kReset : 0);
        w.u8(e);
        if (accel == kAccelOther) w.varint(change(prev.accel, in.accel));
        if (e & kSteer) w.varint(change(prev.steer, in.steer));
        if (e & kReset) w.f32(in.resetHeading);
        prev = in;
        // A reset lasts one step. With it cleared, the steps after it can be counted as repeats
        // without resetting the bike again.
        prev.reset = false;
    }
    flush();
}

std::optional<std::string> decodeInputs(ReplayReader& r, std::uint64_t count, std::vector<BikeInputs>& out) {
    BikeInputs prev;
    // decode has already held count to the physics steps of the race, which bounds this
    // allocation.
    out.reserve(count);
    auto fail = [&](const std::string& what) { return "inputs: step " + std::to_string(out.size() + 1) + " " + what; };
    while (out.size() < count) {
        std::uint8_t e = r.u8();
        if (!r.ok()) return fail("is cut off");
        const int accel = (e >> kAccelShift) & 7;
        if (accel == kRepeat) {
            std::uint64_t n = r.varint();
            if (e != kRepeat << kAccelShift) return fail("has an unknown entry");
            // Comparing with the steps still missing, instead of adding n to the size, keeps a
            // huge n from wrapping. The encoder never writes a count of zero.
            if (!r.ok() || n == 0 || n > count - out.size()) return fail("repeats more steps than the file holds");
            out.insert(out.end(), n, prev);
            continue;
        }
        if (accel > kAccelOther) return fail("has an unknown entry");
        BikeInputs in = prev;
        in.brake = e & kBrake;
        in.shift = e & kShift;
        in.touch = e & kTouch;
        auto changed = [&](float& v) {
            std::uint64_t z = r.varint();
            // apply can produce any pattern that fits 32 bits, so the value is tested here for
            // being finite and in range before it reaches an input.
            return r.ok() && apply(v, z) && std::isfinite(v) && v >= -1.0f && v <= 1.0f;
        };
        if (accel == kAccelZero) in.accel = 0.0f;
        if (accel == kAccelFull) in.accel = 1.0f;
        if (accel == kAccelBack) in.accel = -1.0f;
        if (accel == kAccelOther && !changed(in.accel)) return fail("has a throttle outside -1..1");
        if (e & kSteer && !changed(in.steer)) return fail("has a steering outside -1..1");
        in.reset = e & kReset;
        if (in.reset) {
            in.resetHeading = r.f32();
            if (!r.ok() || !std::isfinite(in.resetHeading)) return fail("has a reset without a heading");
        }
        out.push_back(in);
        prev = in;
        prev.reset = false;
    }
    return std::nullopt;
}

// The window steps whole 1/65536 s (ReplayFile::kFrameGrain): such a frame is written as its change in grains
// from the frame before, mostly two bytes; any other step (the headless 1/60 s) is written whole. A code's
// low bit says a whole step follows, the next that a count of equal frames follows (else it is one frame).
constexpr double kGrains = 65536;
constexpr std::uint64_t kMaxGrains = 1ull << 40;
enum : std::uint64_t { kWhole = 1, kCounted = 2 };
bool onGrain(double dt, std::int64_t& grains) {
    const double g = dt * kGrains;
    // Scaling by a power of two is exact, so the floor test sees no rounding and decoding returns
    // the same double. 1/60 s is about 1092.27 grains and fails it. The negated range test also
    // turns NaN away.
    if (!(g >= 1 && g < double(kMaxGrains)) || std::floor(g) != g) return false;
    grains = static_cast<std::int64_t>(g);
    return true;
}

// Gathers equal neighbouring frames into runs, compared by bits, and writes the number of runs,
// not of frames.
void encodeFrames(const std::vector<double>& frames, ReplayWriter& w) {
    std::vector<std::pair<std::uint64_t, double>> runs;
    for (double f : frames)
        if (!runs.empty() && std::bit_cast<std::uint64_t>(runs.back().second) == std::bit_cast<std::uint64_t>(f))
            ++runs.back().first;
        else
            runs.push_back({1, f});
    w.varint(runs.size());
    std::int64_t prev = 0;
    for (auto [n, f] : runs) {
        const std::uint64_t counted = n > 1 ? std::uint64_t{kCounted} : std::uint64_t{0};
        std::int64_t grains = 0;
        if (onGrain(f, grains)) {
            // A first run of 1/64 s is 1024 grains: zigzag makes 2048, the shift 8192, and a
            // following count adds 2. That still fits a two-byte varint.
            w.varint(zigzag(grains - prev) << 2 | counted);
            // Only frames on the grain move prev. A whole step in between leaves it alone, and the
            // decoder does the same with prevGrains.
            prev = grains;
        } else {
            w.varint(kWhole | counted);
            w.f64(f);
        }
        if (counted) w.varint(n);
    }
}

std::optional<std::string> decodeFrames(ReplayReader& r, std::uint16_t format, std::vector<double>& out) {
    std::uint64_t runs = r.varint();
    // Each run holds at least one frame, so there cannot be more runs than frames allowed.
    if (!r.ok() || runs > kMaxFrames) return "frames: the count is damaged";
    std::uint64_t prevBits = 0;
    std::int64_t prevGrains = 0;
    for (std::uint64_t i = 0; i < runs; ++i) {
        std::uint64_t n = 1;
        double dt = 0;
        // Format 1 puts the count first in each run, then the step's bit pattern XORed with that
        // of the run before.
        if (format == 1) {
            n = r.varint();
            prevBits ^= r.varint();
            dt = std::bit_cast<double>(prevBits);
        } else {
            const std::uint64_t code = r.varint();
            if (code & kWhole) {
                // With a whole step only the two low bits carry meaning, so the code is 1 or 3.
                if (code > (kWhole | kCounted)) return "frames: frame " + std::to_string(out.size() + 1) + " is not a frame";
                dt = r.f64();
            } else {
                // Steps on the grain lie below kMaxGrains, so two of them differ by less than that
                // and the zigzag doubles it at most. The bound also keeps prevGrains far from
                // overflowing.
                if (code >> 2 > 2 * kMaxGrains) return "frames: frame " + std::to_string(out.size() + 1) + " is not a frame";
                prevGrains += unzigzag(code >> 2);
                dt = static_cast<double>(prevGrains) / kGrains;
            }
            if (code & kCounted) n = r.varint();
        }
        if (!r.ok()) return "frames: cut off";
        if (n == 0 || n > kMaxFrames - out.size()) return "frames: more than a race can have";
        // A bad change can bring prevGrains to zero or below; it is caught here, before the run is
        // stored, so out holds only steps above 0 and up to 1/3 s.
        if (!std::isfinite(dt) || dt <= 0 || dt > kMaxFrameStep)
            return "frames: frame " + std::to_string(out.size() + 1) + " steps by " + std::to_string(dt) + " s";
        out.insert(out.end(), n, dt);
    }
    return std::nullopt;
}

// Five samples a second lie a few metres apart: each is written as its step from the one before, on a
// 10 cm grid (the grid position is carried, so rounding never drifts), the heading in 1/4096 turns.
void encodeGhost(const std::vector<GhostSample>& ghost, ReplayWriter& w) {
    w.varint(ghost.size());
    if (ghost.empty()) return;
    const GhostSample& o = ghost.front();
    // The first sample is stored in full and is the origin: every position after it is rounded as
    // an offset from this point, not from its neighbour.
    w.f32(o.x);
    w.f32(o.y);
    w.f32(o.z);
    // The clamp keeps the quotient within what llround can return; an offset that is not finite
    // becomes 0.
    auto grid = [](float d) { return std::isfinite(d) ? std::llround(std::clamp(d / kGhostGrid, -1e9f, 1e9f)) : 0ll; };
    auto turn = [](float h) {
        h = std::isfinite(h) ? std::fmod(h, 360.0f) : 0.0f;
        if (h < 0) h += 360.0f;
        // The last modulo is for headings just under a full turn: 359.99 degrees rounds to 4096,
        // which must become 0.
        return static_cast<std::int64_t>(std::lround(h / 360.0f * kTurn) % kTurn);
    };
    std::int64_t px = 0, py = 0, pz = 0, ph = 0;
    for (const GhostSample& s : ghost) {
        std::int64_t gx = grid(s.x - o.x), gy = grid(s.y - o.y), gz = grid(s.z - o.z), gh = turn(s.heading);
        w.varint(zigzag(gx - px));
        w.varint(zigzag(gy - py));
        w.varint(zigzag(gz - pz));
        // The heading goes the short way round, from -2048 to 2047 units. From 4090 to 6 the step
        // is 12, not -4084; from 0 to 3072 it is -1024.
        std::int64_t dh = ((gh - ph) % kTurn + kTurn) % kTurn;
        w.varint(zigzag(dh >= kTurn / 2 ? dh - kTurn : dh));
        px = gx, py = gy, pz = gz, ph = gh;
    }
}

std::optional<std::string> decodeGhost(ReplayReader& r, std::vector<GhostSample>& out) {
    std::uint64_t n = r.varint();
    // A sample takes at least four bytes, one for each varint, so a count the remaining bytes
    // cannot hold is refused before the reserve. kMaxGhost is tested first, which keeps n * 4 from
    // overflowing.
    if (!r.ok() || n > kMaxGhost || n * 4 > r.left()) return "ghost path: the count does not fit the file";
    if (n == 0) return std::nullopt;
    float ox = r.f32(), oy = r.f32(), oz = r.f32();
    if (!r.ok() || !std::isfinite(ox) || !std::isfinite(oy) || !std::isfinite(oz)) return "ghost path: no start point";
    out.reserve(n);
    std::int64_t g[3] = {0, 0, 0}, h = 0;
    constexpr std::int64_t kFar = 1'000'000;  // grid units: 100 km, far beyond any track
    for (std::uint64_t i = 0; i < n; ++i) {
        for (std::int64_t& v : g) {
            std::uint64_t z = r.varint();
            // Two positions within kFar of the origin are at most 2 * kFar apart, and zigzag
            // doubles that.
            if (!r.ok() || z > 4 * kFar) return "ghost path: cut off or damaged";
            v += unzigzag(z);
            if (v > kFar || v < -kFar) return "ghost path: leaves the world";
        }
        std::uint64_t z = r.varint();
        if (!r.ok() || z > 2 * kTurn) return "ghost path: cut off or damaged";
        // Brought back into 0..4095 after each step; adding kTurn before the second modulo turns a
        // negative remainder positive.
        h = ((h + unzigzag(z)) % kTurn + kTurn) % kTurn;
        out.push_back({ox + float(g[0]) * kGhostGrid, oy + float(g[1]) * kGhostGrid, oz + float(g[2]) * kGhostGrid,
                       float(h) * 360.0f / float(kTurn)});
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> ReplayFile::encode() const {
    ReplayWriter w;
    w.text(gameVersion);
    w.u64(dataFingerprint);
    w.u64(seed);
    w.u8(static_cast<std::uint8_t>(mode));
    w.u8(static_cast<std::uint8_t>(level));
    w.u8(static_cast<std::uint8_t>(bike));
    w.u8(static_cast<std::uint8_t>(rider));
    w.u8(autopilot ? 1 : 0);
    w.text(playerName.substr(0, kMaxText));
    w.f64(clockStart);
    encodeFrames(frames, w);
    w.varint(inputs.size());
    encodeInputs(inputs, w);
    w.u8(static_cast<std::uint8_t>(outcome));
    w.u8(static_cast<std::uint8_t>(place));
    w.f64(raceSeconds);
    // The count is cut with the same limit as the loop below; if the two differed, the decoder
    // would read the next section as standings.
    w.varint(std::min<std::size_t>(standings.size(), kMaxStandings));
    for (std::size_t i = 0; i < standings.size() && i < kMaxStandings; ++i) {
        w.text(standings[i].name.substr(0, kMaxText));
        w.text(standings[i].time.substr(0, kMaxText));
        w.f32(standings[i].seconds);
        w.u8(standings[i].player ? 1 : 0);
    }
    w.varint(std::min<std::size_t>(checkpointTimes.size(), kMaxCheckpoints));
    for (std::size_t i = 0; i < checkpointTimes.size() && i < kMaxCheckpoints; ++i) w.f64(checkpointTimes[i]);
    encodeGhost(ghost, w);

    ReplayWriter out;
    out.bytes.assign(std::begin(kMagic), std::end(kMagic));
    out.u16(kFormat);
    out.u32(static_cast<std::uint32_t>(w.bytes.size()));
    out.bytes.insert(out.bytes.end(), w.bytes.begin(), w.bytes.end());
    // Taken over magic, format, length and body, so a changed header is noticed as well as a
    // changed body.
    out.u32(crc32(out.bytes));
    return out.bytes;
}

ReplayFile::Decoded ReplayFile::decode(std::span<const std::uint8_t> bytes) {
    auto error = [](std::string why) { return Decoded{Error{std::move(why)}}; };
    // The wrapping is checked from the outside in: magic, format, length, exact size, then
    // checksum. Each test relies on those before it, and each has its own message for the player.
    if (bytes.size() < sizeof kMagic || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
        return error("not a mudsnow replay (it does not start like one)");
    ReplayReader head(bytes.subspan(sizeof kMagic));
    std::uint16_t format = head.u16();
    std::uint32_t length = head.u32();
    if (!head.ok()) return error("truncated: the file ends inside its header");
    if (format == 0 || format > kFormat)
        return error("made with replay format " + std::to_string(format) + "; this game reads format " +
                     std::to_string(kFormat) + " (a newer game recorded it)");
    if (length > kMaxBody) return error("damaged: its header gives a length of " + std::to_string(length) + " bytes");
    // The length has passed kMaxBody, so this sum cannot overflow. The file must have exactly this
    // size, which makes the subspans below valid.
    const std::size_t whole = kHead + length + 4;
    if (bytes.size() < whole)
        return error("truncated: " + std::to_string(bytes.size()) + " of " + std::to_string(whole) + " bytes");
    if (bytes.size() > whole)
        return error("damaged: " + std::to_string(bytes.size() - whole) + " bytes past the end its header gives");
    ReplayReader tail(bytes.subspan(kHead + length));
    if (tail.u32() != crc32(bytes.first(kHead + length)))
        return error("damaged: its checksum does not match its contents");

    ReplayFile f;
    ReplayReader r(bytes.subspan(kHead, length));
    f.gameVersion = r.text(kMaxText);
    f.dataFingerprint = r.u64();
    f.seed = r.u64();
    f.mode = r.u8();
    f.level = r.u8();
    f.bike = r.u8();
    f.rider = r.u8();
    std::uint8_t flags = r.u8();
    f.autopilot = flags & 1;
    f.playerName = r.text(kMaxText);
    // Format 1 has no clock start, so the field keeps its default and the next eight bytes belong
    // to the frames.
    if (format >= 2) f.clockStart = r.f64();
    if (!r.ok()) return error("damaged: its race header is cut short");
    if (!std::isfinite(f.clockStart) || f.clockStart < 0 || f.clockStart > kMaxClockStart)
        return error("inconsistent: its race starts at " + std::to_string(f.clockStart) + " s of play");
    if (f.mode < 1 || f.mode > 2 || f.level < 1 || f.level > 16 || f.bike < 1 || f.bike > 10 || f.rider < 1 ||
        f.rider > 10 || flags > 1)
        return error("inconsistent: mode " + std::to_string(f.mode) + " level " + std::to_string(f.level) + " bike " +
                     std::to_string(f.bike) + " rider " + std::to_string(f.rider) + " is no race of this game");
    if (auto why = decodeFrames(r, format, f.frames)) return error("damaged: " + *why);
    std::uint64_t steps = r.varint();
    if (!r.ok() || steps > kMaxSteps) return error("damaged: inputs: the count is damaged");
    // The frames decide how many physics steps the race ran, summed from its start as the engine sums them;
    // the bike cannot have had more inputs.
    double gameTime = 0, clock = f.clockStart;
    // Added one frame at a time, because a single sum added to the start could round differently
    // from the engine's running clock.
    for (double dt : f.frames) {
        gameTime += dt;
        clock += dt;
    }
    // Ticks depend on where the clock stands, not only on the race's length: with 0.02 s steps, a
    // 0.015 s frame starting at 0.01 s gives floor(1.25) - floor(0.5) = 1. The 1e-7 lifts a
    // quotient that rounding left just under a whole number.
    auto ticksAt = [](double t) { return static_cast<std::uint64_t>(std::floor(t / kFixedStep + 1e-7)); };
    const std::uint64_t ticks = ticksAt(clock) - ticksAt(f.clockStart);
    if (steps > ticks)
        return error("inconsistent: " + std::to_string(steps) + " input steps for the " + std::to_string(ticks) +
                     " physics steps its frames make");
    if (auto why = decodeInputs(r, steps, f.inputs)) return error("damaged: " + *why);
    std::uint8_t outcome = r.u8();
    f.place = r.u8();
    f.raceSeconds = r.f64();
    std::uint64_t nStandings = r.varint();
    if (!r.ok() || outcome > 2 || nStandings > kMaxStandings || !std::isfinite(f.raceSeconds) || f.raceSeconds < 0 ||
        f.raceSeconds > gameTime + 1)
        return error("inconsistent: its result does not fit its race");
    f.outcome = static_cast<Outcome>(outcome);
    for (std::uint64_t i = 0; i < nStandings; ++i) {
        ReplayStanding s;
        s.name = r.text(kMaxText);
        s.time = r.text(kMaxText);
        s.seconds = r.f32();
        std::uint8_t player = r.u8();
        if (!r.ok() || player > 1) return error("damaged: standings cut short");
        if (!std::isfinite(s.seconds) || s.seconds < 0) return error("inconsistent: a finishing time is not a time");
        s.player = player;
        f.standings.push_back(std::move(s));
    }
    // Place 0 means the player has no row. Any other place counts from 1 and must point at the row
    // marked as the player's; the range test comes first, so the index is valid.
    if (f.place > static_cast<int>(nStandings) || (f.place > 0 && !f.standings[f.place - 1].player))
        return error("inconsistent: the player's place " + std::to_string(f.place) + " is not in its standings");
    std::uint64_t nCheck = r.varint();
    // Eight bytes for each time are known to be there after this, so the loop need not ask ok().
    // Equal neighbouring times are accepted, falling ones are not.
    if (!r.ok() || nCheck > kMaxCheckpoints || nCheck * 8 > r.left()) return error("damaged: checkpoint times cut short");
    for (std::uint64_t i = 0; i < nCheck; ++i) {
        double t = r.f64();
        if (!std::isfinite(t) || t < 0 || t > gameTime + 1 || (!f.checkpointTimes.empty() && t < f.checkpointTimes.back()))
            return error("inconsistent: checkpoint time " + std::to_string(i + 1) + " is out of order");
        f.checkpointTimes.push_back(t);
    }
    if (auto why = decodeGhost(r, f.ghost)) return error("damaged: " + *why);
    // Everything in the body must have been used; leftovers mean that writer and reader disagree
    // about the layout.
    if (r.left() != 0) return error("damaged: " + std::to_string(r.left()) + " unread bytes inside its body");
    return f;
}

ReplayFile::Decoded ReplayFile::load(const std::filesystem::path& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return Error{"cannot be read: " + ec.message()};
    // Tested before the buffer is allocated, so a huge file costs no memory.
    if (size > kHead + kMaxBody + 4) return Error{"too large to be a replay (" + std::to_string(size) + " bytes)"};
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return Error{"cannot be read"};
    return decode(bytes);
}

std::optional<std::string> ReplayFile::save(const std::filesystem::path& file) const {
    std::vector<std::uint8_t> bytes = encode();
    // Written under a second name and renamed at the end, so a write that fails leaves an earlier
    // file under the real name untouched.
    std::filesystem::path part = file;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return "cannot write " + file.string() + ": " + std::error_code(errno, std::generic_category()).message();
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so an error that appears only then is still seen before the
        // rename.
        out.close();
        if (!out) {
            std::filesystem::remove(part);
            return "cannot write " + file.string() + " (disk full?)";
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        return "cannot write " + file.string() + ": " + ec.message();
    }
    return std::nullopt;
}

std::uint64_t ReplayFile::fingerprintOf(const std::filesystem::path& contentDir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(contentDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    // Directory order is unspecified and the hash depends on order; without sorting, the same data
    // could give different fingerprints.
    std::sort(files.begin(), files.end());
    // FNV-1a over each file's relative path and bytes.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&](const char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<unsigned char>(p[i])) * 1099511628211ull;
    };
    std::vector<char> buf(1 << 16);
    for (const auto& f : files) {
        std::string rel = std::filesystem::relative(f, contentDir, ec).generic_string();
        // The extra byte is the string's terminating zero, which separates the path from the
        // contents: path "ab" with "c" must not hash like path "a" with "bc".
        mix(rel.data(), rel.size() + 1);
        std::ifstream in(f, std::ios::binary);
        // The last, partly filled block makes read fail but leaves gcount above 0, so it is still
        // mixed in; the next read gets nothing and ends the loop.
        while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0)
            mix(buf.data(), static_cast<std::size_t>(in.gcount()));
    }
    return h;
}

std::optional<std::string> ReplayFile::incompatibility(const std::string& version, std::uint64_t fingerprint) const {
    // The version must match exactly and is tested first, so a replay that differs in both is
    // reported by its version. An empty result means it can be played back.
    if (gameVersion != version)
        return "recorded by mudsnow " + gameVersion + "; this is mudsnow " + version +
               ", whose races play differently, so it cannot be played back";
    if (dataFingerprint != fingerprint)
        return "recorded with other game data (tracks or tuning have changed since), so it cannot be played back";
    return std::nullopt;
}
