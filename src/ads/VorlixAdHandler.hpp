#pragma once
/// The ad facade every scene calls: starts ads and analytics once per run after the consent answer, turns
/// the game's interstitial moments into the ad manager's one waterfall, shows and hides the medium
/// rectangle, and reports the app's exit. Static; no state of its own. Each ad moment is written to the
/// developer log.
class VorlixAdHandler {
public:
    /// Each ad moment's developer log line: this prefix and the operation's name ("showMREC").
    static constexpr const char* kLogPrefix = "Ad facade: ";

    /// Once per run: hands the consent answer to the secondary network, starts both ad networks and analytics.
    static void initializeSDK(bool consent);
    static void showPlayButtonInterstitial();
    static void showExitInterstitial();
    static void showSuccessInterstitial();
    static void showFailureInterstitial();
    static void showPauseInterstitial();
    /// Nothing: the regular banners appear by themselves once loaded.
    static void showBanner();
    /// Destroys both regular banners for the rest of the run.
    static void hideBanner();
    static void showMREC();
    static void hideMREC();
    /// Subscribes `Quit` to the app's quitting notice (once per process).
    static void RunOnStart();
    /// Sends the exit event naming the active scene.
    static void Quit();

private:
    static void showInterstitial();
};
