#include "opponents/Drovak_Settings.hpp"

#include <memory>

#include "platform/core/DataFile.hpp"
#include "platform/core/Resources.hpp"

namespace {

// Held in a pointer so a failed load leaves nothing half made and the next use tries again.
std::unique_ptr<Drovak_Settings>& slot() {
    static std::unique_ptr<Drovak_Settings> settings;
    return settings;
}

}  // namespace

Drovak_Settings& Drovak_Settings::Instance() {
    auto& s = slot();
    if (!s) s = std::make_unique<Drovak_Settings>(load());
    return *s;
}

void Drovak_Settings::Unload() { slot().reset(); }

Drovak_Settings Drovak_Settings::load() {
    // LoadData throws a DataError naming the resource when it is missing or not valid JSON; the reads
    // below name the field and what was expected when a value is wrong. Either way the game stops with
    // that message: running the cars on guessed settings would hide a broken build of the content.
    eng::DataFile file = eng::Resources::LoadData(resourcePath);
    eng::DataNode root = file.root();
    Drovak_Settings s;
    s.mobileController = static_cast<MobileController>(root.integer("mobileController", 0, 3));
    s.gyroFullLockTilt = root.numberOr("gyroFullLockTilt", s.gyroFullLockTilt, 0.05, 2.0);
    return s;
}
