#pragma once
/// The simulated secondary ad network behind `SecondaryAds`: metadata records, start-up with a game id
/// and test flag, and placements that load and show with listener reports. One per `SdkRuntime`.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/MetaData.hpp"
#include "platform/sdk/SdkSettings.hpp"
#include "platform/sdk/SecondaryInitListener.hpp"
#include "platform/sdk/SecondaryLoadListener.hpp"
#include "platform/sdk/SecondaryShowListener.hpp"

namespace eng {

class SdkRuntime;

class SecondaryNetwork {
public:
    explicit SecondaryNetwork(SdkRuntime& runtime) : runtime_(runtime) {}

    void setMetaData(const MetaData& record);
    void initialize(const std::string& gameId, bool testMode, SecondaryInitListener* listener);
    bool isInitialized() const;
    void load(const std::string& placementId, SecondaryLoadListener* listener);
    void show(const std::string& placementId, SecondaryShowListener* listener);

    /// For tests and the front end: the records handed over so far, and those the network had when it
    /// was asked to start (the ones its start-up honours).
    std::vector<MetaData> metaData() const;
    std::vector<MetaData> metaDataAtInitialize() const;
    /// A value of a record as the network had it at start-up ("gdpr", "consent").
    std::optional<std::string> valueAtInitialize(const std::string& category, const std::string& key) const;
    std::string gameId() const;
    bool testMode() const;
    int initializeCalls() const;
    bool isReady(const std::string& placementId) const;
    SdkSettings::Network behaviour() const;

private:
    struct Placement {
        bool ready = false;
        std::uint64_t seq = 0;
    };
    /// Schedules a report to a listener, skipped if the listener is freed by then.
    template <class L, class F> void tell(L* listener, double delay, F call);
    void failShow(SecondaryShowListener* listener, const std::string& placementId, SecondaryShowError error,
                  std::string message);

    SdkRuntime& runtime_;
    mutable std::mutex mutex_;
    std::vector<MetaData> meta_;
    std::vector<MetaData> metaAtInit_;
    std::string gameId_;
    bool testMode_ = false;
    bool initializing_ = false;
    bool initialized_ = false;
    int calls_ = 0;
    std::map<std::string, Placement> placements_;
};

}  // namespace eng
