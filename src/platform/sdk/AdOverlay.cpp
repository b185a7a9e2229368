#include "platform/sdk/AdOverlay.hpp"

#include <cmath>
#include <cstdio>

#include "platform/sdk/SdkRuntime.hpp"

namespace eng {

namespace {

constexpr float kClose = 64.0f;  // close button, points
constexpr float kInset = 0.03f;  // of the screen, as the UI keeps clear of the edges

Rect placeBanner(const SdkRuntime::BannerInfo& b, float w, float h, float s) {
    float bw = b.width < 0 ? w : static_cast<float>(b.width) * s;
    float bh = static_cast<float>(b.height) * s;
    const std::string& p = b.position;
    float x = (w - bw) * 0.5f, y = h - bh;  // "Bottom" and anything unknown
    if (p == "Top" || p == "TopLeft" || p == "TopRight") y = 0;
    if (p == "Center") y = (h - bh) * 0.5f;
    if (p == "TopLeft" || p == "BottomLeft") x = 0;
    if (p == "TopRight" || p == "BottomRight") x = w - bw;
    return {x, y, bw, bh};
}

}  // namespace

float AdOverlay::pointScale(int w, int h) {
    if (w <= 0 || h <= 0) return 1.0f;
    return std::exp2(0.5f * (std::log2(w / 1280.0f) + std::log2(h / 720.0f)));
}

std::vector<AdOverlay::Part> AdOverlay::parts(const SdkRuntime& rt, int sw, int sh) {
    std::vector<Part> out;
    auto w = static_cast<float>(sw), h = static_cast<float>(sh);
    float s = pointScale(sw, sh);
    for (const SdkRuntime::BannerInfo& b : rt.banners()) {
        if (!b.loaded || !b.visible || b.destroyed || b.height <= 0) continue;
        bool mrec = b.height >= 200;
        out.push_back({mrec ? Part::Kind::MediumRectangle : Part::Kind::Banner, placeBanner(b, w, h, s),
                       mrec ? "Advert" : "Advert  -  your game here", b.id});
    }
    if (auto ad = rt.onScreen()) {
        bool rewarded = ad->kind == "rewarded";
        out.push_back({Part::Kind::FullScreen, {0, 0, w, h}, rewarded ? "Rewarded video" : "Advert", ad->network});
        auto secs = static_cast<int>(std::ceil(ad->timeLeft));
        char line[48];
        if (rewarded)
            std::snprintf(line, sizeof line, "Reward in %d s", secs);
        else
            std::snprintf(line, sizeof line, "%d", secs);
        float c = kClose * s;
        // The close button at the top left, the countdown at the top right: a finger reaching for the
        // game's pause button in the corner taps the advert, not its close button.
        float cw = c * (rewarded ? 3.5f : 1.0f);
        out.push_back({Part::Kind::Countdown, {w * (1 - kInset) - cw, h * kInset, cw, c}, line, ad->network});
        out.push_back({Part::Kind::CloseButton, {w * kInset, h * kInset, c, c}, "X", ad->network});
    }
    return out;
}

bool AdOverlay::press(SdkRuntime& rt, Vector2 point, bool down, int sw, int sh) {
    std::vector<Part> ps = parts(rt, sw, sh);
    bool full = false;
    for (const Part& p : ps) full = full || p.kind == Part::Kind::FullScreen;
    if (full) {
        if (down) return true;
        // The advert acts on the lift, like a button: the close button closes it, the rest is the advert.
        for (const Part& p : ps)
            if (p.kind == Part::Kind::CloseButton && p.rect.Contains(point)) {
                rt.closeAd();
                return true;
            }
        rt.clickAd();
        return true;
    }
    for (const Part& p : ps)
        if (p.rect.Contains(point)) return true;
    return false;
}

}  // namespace eng
