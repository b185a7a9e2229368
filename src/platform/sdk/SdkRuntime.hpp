#pragma once
/// The simulated outside services' shared machinery, one per engine (a service of the persistent scene):
/// their clock (unscaled engine time unless a test sets another), the seeded random source, reports due
/// at a time (raised on the main thread or the worker), the next-frame main-thread executor, what is on
/// screen, and a record of every ad request. Its frame-start hook drives all of it.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Random.hpp"
#include "platform/core/SceneSystem.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "platform/sdk/SdkWorker.hpp"

namespace eng {

class Engine;
class Scene;
class PrimaryNetwork;
class SecondaryNetwork;

class SdkRuntime : public SceneSystem {
public:
    /// A full-screen advert on screen, as the front end draws it.
    struct ShownAd {
        std::string network;  ///< "primary" or "secondary"
        std::string kind;     ///< "interstitial" or "rewarded"
        std::string id;       ///< ad unit id or placement
        double timeLeft = 0;  ///< seconds until it closes by itself
    };
    /// How a full-screen advert goes on screen: its length, whether the viewer stays to the end, and
    /// what the network does when it closes (`completed`: watched to the end) or is clicked.
    struct Showing {
        ShownAd ad;
        double length = 0;
        bool watches = true;
        double quitAfter = 0;
        std::function<void(bool completed)> onEnd;
        std::function<void()> onClick;
    };
    /// One load asked of a network.
    struct Request {
        std::string network, kind, id;
        double time = 0;
        bool empty = true;  ///< no keywords or extras
    };
    /// A banner as the front end draws it.
    struct BannerInfo {
        std::string id;
        int width = 0, height = 0;  ///< width -1: full screen width
        std::string position;
        bool loaded = false, visible = false, destroyed = false;
    };

    explicit SdkRuntime(Scene& persistent);
    ~SdkRuntime() override;

    /// The runtime of the current engine, made (with data/sdk.json) on first use.
    static SdkRuntime& get();

    /// Replaces the behaviour and restarts the random source from its seed.
    void configure(SdkSettings settings);
    SdkSettings settings() const;
    /// The services' clock in seconds; unscaled engine time by default, so adverts run while the game is paused.
    void setClock(std::function<double()> clock);
    double now() const;
    /// True with chance `p` (one draw from the seeded source whatever `p` is).
    bool chance(double p);

    /// Raises `fire` once `delay` seconds have passed, on the worker or the main thread, at a frame start.
    void report(double delay, bool onWorker, std::function<void()> fire);
    /// Runs `action` on the main thread at the next frame start; safe from any thread.
    void post(std::function<void()> action);
    /// Frame-start work: runs the actions posted so far, closes an advert whose time is up, raises due reports.
    void pump();
    bool onWorker() const { return worker_.onWorker(); }

    /// The full-screen advert on screen, if any.
    std::optional<ShownAd> onScreen() const;
    bool screenBusy() const;
    /// Puts an advert on screen; false when one is already there.
    bool putOnScreen(Showing showing);
    /// The viewer closes the advert now (before its end: not watched to the end).
    void closeAd();
    /// The viewer taps the advert.
    void clickAd();

    void recordRequest(std::string network, std::string kind, std::string id, bool empty = true);
    std::vector<Request> requests() const;
    void clearRequests();

    /// Banners made so far (oldest first), with their state; `info` reads one live banner.
    void addBanner(std::function<std::optional<BannerInfo>()> info);
    std::vector<BannerInfo> banners() const;

    PrimaryNetwork& primary() { return *primary_; }
    SecondaryNetwork& secondary() { return *secondary_; }

private:
    struct Pending {
        double due;
        std::uint64_t seq;
        bool onWorker;
        std::function<void()> fire;
    };
    struct Screen {
        Showing showing;
        double start = 0, end = 0;
        bool completes = true;
    };

    void runActions();
    void endShowIfDue();
    void raiseDue();

    Engine& engine_;
    int hook_ = 0;
    mutable std::mutex mutex_;
    SdkSettings settings_;
    Random random_;
    std::function<double()> clock_;
    std::vector<Pending> pending_;
    std::uint64_t seq_ = 0;
    std::vector<std::function<void()>> actions_;
    std::optional<Screen> screen_;
    std::vector<Request> requests_;
    std::vector<std::function<std::optional<BannerInfo>()>> banners_;
    std::unique_ptr<PrimaryNetwork> primary_;
    std::unique_ptr<SecondaryNetwork> secondary_;
    SdkWorker worker_;  // last: stopped first, before the state its jobs use
};

}  // namespace eng
