#pragma once
/// The car controllers' shared settings: one record for the whole app, read from the resource
/// "Drovak Assets/Drovak_Settings" the first time anything asks for it and kept until the app ends.
#include <string_view>

class Drovak_Settings {
public:
    /// How the player steers a car on a phone.
    enum class MobileController { TouchScreen = 0, Gyro = 1, SteeringWheel = 2, Joystick = 3 };

    /// The resource the record is read from.
    static constexpr std::string_view resourcePath = "Drovak Assets/Drovak_Settings";

    /// Steering mode of the player's car; the race's steering toggle writes it.
    MobileController mobileController = MobileController::TouchScreen;
    /// Device tilt (in g) that gives full lock in the Gyro mode.
    float gyroFullLockTilt = 0.5f;

    /// The one record, loaded on first use; throws eng::DataError naming the resource when it is missing
    /// or damaged.
    static Drovak_Settings& Instance();
    /// Forgets the loaded record so the next use reads the resource again (tests, a content reload).
    static void Unload();

private:
    static Drovak_Settings load();
};
