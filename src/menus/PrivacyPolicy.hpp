#pragma once
/// The consent dialog: accepting starts ads and analytics with consent, is remembered for good and frees
/// the main menu's back key; declining starts them without consent, asks for a banner 1.5 s later, and is
/// asked again at the next start.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Prefab.hpp"

class PrivacyPolicy : public eng::Component {
public:
    static constexpr float kBannerDelay = 1.5f;

    eng::GameObject* privacyPanel = nullptr;
    std::string privacyLink;
    eng::Prefab AnalyticsSdkObj;  ///< the analytics service's settings object, placed on acceptance

    void Start() override;

    void acceptPolicy();
    void declinePolicy();
    void banner();
    void visitWebsite();
    void togglePrivacyPanel(bool val);
};
