/*
 * Builds the SVG as one string from the title, track and racers, which it reads and leaves
 * unchanged. A first pass over the points finds the top speed and the last time, because these
 * scale the colours and the time axis for all racers alike. The track map, the racers' lines, the
 * speed key and the place graph then follow from top to bottom, each placed relative to the map's
 * bottom edge or margin. Saving renders this string and writes it to a file.
 */
#include "replay/RaceChart.hpp"

#include <algorithm>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

constexpr double kWidth = 900;       // px of the picture
constexpr double kMapWidth = 860;    // px the track may take across
constexpr double kMapHeight = 620;   // px the track may take down
// Left on both sides of the map: 860 + 2 * 20 gives the 900 of kWidth.
constexpr double kMargin = 20;
constexpr double kPlacesHeight = 220;
const char* const kRacerColours[] = {"#e6194b", "#3cb44b", "#4363d8", "#f58231", "#911eb4", "#42d4f4", "#f032e6"};

std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

/// World metres to picture pixels: X to the right, Z up the picture, one scale for both.
struct MapFrame {
    // World point (minX, maxZ) lands on the margin corner; scale is pixels per metre.
    double minX, maxZ, scale;
    double px(float x) const { return kMargin + (x - minX) * scale; }
    // SVG y grows downwards, so Z is measured down from maxZ: with maxZ 100 and scale 2, z = 90
    // lands at 20 + 10 * 2 = 40.
    double py(float z) const { return kMargin + (maxZ - z) * scale; }
};

}  // namespace

// Works byte by byte. The cast to unsigned char keeps the bytes of multi-byte UTF-8 characters,
// which could otherwise be negative and fail the test; line breaks are dropped with the other
// control characters.
std::string RaceChart::escape(const std::string& text) {
    std::string out;
    for (char c : text) switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                // Control characters are not allowed in XML at all.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    return out;
}

// The share of `top` sets the hue: 50 of 100 gives 0.5 and hue 120, green. Speeds above `top` stay
// red, and a `top` of 0 or less gives blue.
std::string RaceChart::speedColour(float speed, float top) {
    float f = top > 0 ? std::clamp(speed / top, 0.0f, 1.0f) : 0.0f;
    // A NaN speed comes through the clamp as NaN, which has no meaningful rounding to an integer;
    // it is drawn as slow.
    if (!std::isfinite(f)) f = 0;
    // Hue from 240 (blue) down to 0 (red).
    char b[40];
    std::snprintf(b, sizeof b, "hsl(%d,85%%,45%%)", static_cast<int>(std::lround(240 * (1 - f))));
    return b;
}

std::string RaceChart::svg() const {
    // At least 1 m each way, so that the scale below never divides by zero.
    double spanX = std::max(1.0f, track.maxX - track.minX), spanZ = std::max(1.0f, track.maxZ - track.minZ);
    // The smaller ratio makes both directions fit: a track of 430 by 620 m could take 2 px per
    // metre across but 1 down, so it gets 1.
    MapFrame m{track.minX, track.maxZ, std::min(kMapWidth / spanX, kMapHeight / spanZ)};
    const double mapBottom = kMargin + spanZ * m.scale;
    // The 50 px between map and graph hold the speed key and the graph's heading.
    const double placesTop = mapBottom + 50;
    const double height = placesTop + kPlacesHeight + 40;
    // Both start at 1 so that a race without points, or one where nobody moved, still has a usable
    // divisor.
    float top = 1;
    double lastT = 1;
    for (const ChartRacer& r : racers)
        for (const ChartPoint& p : r.points) {
            // One infinite speed as the top would turn all finite ones blue, so it is left out.
            if (std::isfinite(p.speed)) top = std::max(top, p.speed);
            lastT = std::max(lastT, p.t);
        }

    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(kWidth) + "\" height=\"" + num(height) +
         "\" viewBox=\"0 0 " + num(kWidth) + " " + num(height) + "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    s += "<title>" + escape(title) + "</title>\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#fbfaf7\"/>\n";

    // The track from above.
    s += "<g id=\"track\">\n";
    s += "<rect class=\"land\" x=\"" + num(m.px(track.minX)) + "\" y=\"" + num(m.py(track.maxZ)) + "\" width=\"" +
         num(spanX * m.scale) + "\" height=\"" + num(spanZ * m.scale) + "\" fill=\"#e4ddcc\" stroke=\"#9a8f78\"/>\n";
    if (!track.road.empty()) {
        s += "<polyline class=\"road\" fill=\"none\" stroke=\"#b9b1a0\" stroke-width=\"10\" stroke-linejoin=\"round\" points=\"";
        for (auto [x, z] : track.road) s += num(m.px(x)) + "," + num(m.py(z)) + " ";
        s += "\"/>\n";
    }
    for (std::size_t i = 0; i < track.checkpoints.size(); ++i) {
        auto [x, z] = track.checkpoints[i];
        // The number sits 9 px right of and above the centre, clear of the circle's radius of 7.
        // It counts from 1 in the order of track.checkpoints.
        s += "<g class=\"checkpoint\"><circle cx=\"" + num(m.px(x)) + "\" cy=\"" + num(m.py(z)) +
             "\" r=\"7\" fill=\"none\" stroke=\"#222\" stroke-width=\"2\"/><text x=\"" + num(m.px(x) + 9) + "\" y=\"" +
             num(m.py(z) - 9) + "\">" + std::to_string(i + 1) + "</text></g>\n";
    }
    s += "</g>\n";

    // Each racer's line, coloured by speed, a dot a second.
    for (std::size_t r = 0; r < racers.size(); ++r) {
        const ChartRacer& racer = racers[r];
        s += "<g class=\"racer\" data-name=\"" + escape(racer.name) + "\"" + (racer.player ? " data-player=\"1\"" : "") +
             ">\n";
        // Each line joins a point to the one before it, so a racer with a single point gets a dot
        // and no line. The colour comes from the mean speed of the two ends.
        for (std::size_t i = 1; i < racer.points.size(); ++i) {
            const ChartPoint &a = racer.points[i - 1], &b = racer.points[i];
            s += "<line x1=\"" + num(m.px(a.x)) + "\" y1=\"" + num(m.py(a.z)) + "\" x2=\"" + num(m.px(b.x)) +
                 "\" y2=\"" + num(m.py(b.z)) + "\" stroke=\"" + speedColour((a.speed + b.speed) / 2, top) +
                 "\" stroke-width=\"" + (racer.player ? "3" : "2") + "\"/>\n";
        }
        // Dots come after the lines so they lie on top; data-t and data-speed keep the figures
        // readable from the file.
        for (const ChartPoint& p : racer.points)
            s += "<circle class=\"point\" cx=\"" + num(m.px(p.x)) + "\" cy=\"" + num(m.py(p.z)) + "\" r=\"2\" fill=\"" +
                 speedColour(p.speed, top) + "\" data-t=\"" + num(p.t) + "\" data-speed=\"" + num(p.speed) + "\"/>\n";
        s += "</g>\n";
    }
    // Speed key.
    s += "<g id=\"speed-key\">";
    // Eleven swatches in steps of a tenth of the top speed, coloured by the same function as the
    // lines, so the key matches the map.
    for (int k = 0; k <= 10; ++k)
        s += "<rect x=\"" + num(kMargin + k * 18) + "\" y=\"" + num(mapBottom + 12) + "\" width=\"18\" height=\"10\" fill=\"" +
             speedColour(top * k / 10.0f, top) + "\"/>";
    s += "<text x=\"" + num(kMargin + 11 * 18 + 6) + "\" y=\"" + num(mapBottom + 21) + "\">0 to " + num(top) +
         " km/h</text></g>\n";

    // Places over time.
    const double left = kMargin + 110, right = kWidth - kMargin, bottom = placesTop + kPlacesHeight;
    // At least one row, so the graph and the clamp of places below hold without racers.
    const int places = std::max<int>(1, static_cast<int>(racers.size()));
    auto tx = [&](double t) { return left + (right - left) * std::clamp(t / lastT, 0.0, 1.0); };
    // Place 1 is at the top and the last at the bottom: five racers stand 220 / 4 = 55 px apart.
    // With one racer the divisor is held at 1.
    auto ty = [&](int place) { return placesTop + (kPlacesHeight * (place - 1)) / std::max(1, places - 1); };
    s += "<g id=\"places\">\n";
    s += "<text x=\"" + num(kMargin) + "\" y=\"" + num(placesTop - 14) + "\" font-weight=\"bold\">place over time</text>\n";
    for (int p = 1; p <= places; ++p)
        s += "<line x1=\"" + num(left) + "\" y1=\"" + num(ty(p)) + "\" x2=\"" + num(right) + "\" y2=\"" + num(ty(p)) +
             "\" stroke=\"#ddd\"/><text x=\"" + num(left - 24) + "\" y=\"" + num(ty(p) + 4) + "\">" + std::to_string(p) +
             "</text>\n";
    for (int t = 0; t <= static_cast<int>(lastT); t += 30)
        s += "<text x=\"" + num(tx(t)) + "\" y=\"" + num(bottom + 18) + "\" text-anchor=\"middle\">" + std::to_string(t) +
             " s</text>\n";
    for (std::size_t r = 0; r < racers.size(); ++r) {
        // Colours repeat from the eighth racer on.
        const char* colour = kRacerColours[r % std::size(kRacerColours)];
        s += "<g class=\"places\" data-name=\"" + escape(racers[r].name) + "\"><polyline fill=\"none\" stroke=\"" +
             colour + "\" stroke-width=\"" + (racers[r].player ? "3" : "1.5") + "\" points=\"";
        // The place is held within the rows drawn, so a line cannot leave the graph.
        for (const ChartPoint& p : racers[r].points) s += num(tx(p.t)) + "," + num(ty(std::clamp(p.place, 1, places))) + " ";
        // Names are listed 14 px apart in the order of `racers`, not by place; the colour ties
        // each to its line.
        s += "\"/><text x=\"" + num(kMargin) + "\" y=\"" + num(placesTop + 14 * r + 4) + "\" fill=\"" + colour + "\">" +
             escape(racers[r].name) + "</text></g>\n";
    }
    s += "</g>\n</svg>\n";
    return s;
}

// Replaces an existing file. An empty result means success.
std::optional<std::string> RaceChart::save(const std::filesystem::path& file) const {
    std::string text = svg();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write the chart to " + file.string() + ": " + std::strerror(errno);
    out << text;
    // Closing flushes what is still buffered, so a write that fails late, as on a full disk, shows
    // in the check below.
    out.close();
    if (!out) return "cannot write the chart to " + file.string();
    return std::nullopt;
}
