/*
 * Checks how the settings resource and the car tuning file are read, and that bad content is
 * refused with a message naming its place. The settings tests point MUDSNOW_CONTENT_DIR at a
 * temporary folder, write a resource there and ask for the one shared Drovak_Settings instance,
 * which is unloaded around each test because it outlives them. The tuning tests read the shipped
 * cars.json, or spoil a copy of its first car and parse that from memory. Both groups catch the
 * loader's exception as text and search it for the expected part.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "opponents/CarTuning.hpp"
#include "opponents/Drovak_Settings.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/Engine.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "scenes/CarFactory.hpp"

namespace {

namespace fs = std::filesystem;

// Gives the text of the DataError that f throws, or an empty string if f returns normally, so a
// search for an expected message then fails. Other exception types pass through and fail the test
// in gtest.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const eng::DataError& e) {
        return e.what();
    }
    return "";
}

// A content folder of its own, with or without a settings resource.
struct SettingsTest : ::testing::Test {
    fs::path dir;

    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("mudsnow-settings-" + std::to_string(::getpid()));
        fs::create_directories(dir / "resources" / "Drovak Assets");
        ::setenv("MUDSNOW_CONTENT_DIR", dir.c_str(), 1);
        // An instance loaded earlier in this process would be handed out again without a look at
        // the new folder.
        Drovak_Settings::Unload();
    }
    void TearDown() override {
        ::unsetenv("MUDSNOW_CONTENT_DIR");
        Drovak_Settings::Unload();
        fs::remove_all(dir);
    }
    // Replaces the resource with text, or leaves it missing for nullopt. Removing a file that
    // isn't there is no error, and the temporary stream closes the file at the end of its
    // statement, before anything reads it.
    void write(std::optional<std::string> text) {
        fs::path file = dir / "resources" / "Drovak Assets" / "Drovak_Settings.json";
        fs::remove(file);
        if (text) std::ofstream(file) << *text;
    }
};

TEST_F(SettingsTest, LoadedOnceOnFirstUseAndKept) {
    write(R"({"mobileController": 3})");
    Drovak_Settings& first = Drovak_Settings::Instance();
    EXPECT_EQ(first.mobileController, Drovak_Settings::MobileController::Joystick);
    // Three different values tell the outcomes apart: the first file says Joystick, memory now
    // says SteeringWheel, and the second file says Gyro. Only the kept instance can give
    // SteeringWheel below.
    first.mobileController = Drovak_Settings::MobileController::SteeringWheel;
    write(R"({"mobileController": 1})");  // a changed file is not read again
    EXPECT_EQ(&Drovak_Settings::Instance(), &first);
    EXPECT_EQ(Drovak_Settings::Instance().mobileController, Drovak_Settings::MobileController::SteeringWheel);
}

TEST_F(SettingsTest, MissingOrDamagedResourceStopsWithItsName) {
    const struct {
        std::optional<std::string> text;
        const char* detail;
    } cases[] = {
        {std::nullopt, "resource missing"},
        {"{\"mobileController\": ", "not valid JSON"},
        {R"({"mobileController": 7})", "mobileController: expected a whole number from 0 to 3"},
        {R"({"mobileController": "gyro"})", "mobileController: expected a whole number"},
        {R"({"gyroFullLockTilt": 0.5})", "mobileController: missing"},
    };
    // One test can run all the cases because a failed load leaves no instance behind; otherwise
    // the second case would get the first one's result without reading its file.
    for (const auto& c : cases) {
        write(c.text);
        std::string message = errorOf([] { Drovak_Settings::Instance(); });
        // The message names the resource by its data/ path, even though the file lies in the
        // temporary folder.
        EXPECT_NE(message.find("data/resources/Drovak Assets/Drovak_Settings"), std::string::npos) << message;
        EXPECT_NE(message.find(c.detail), std::string::npos) << message;
    }
    // A failed load keeps nothing: once the resource is fixed it loads.
    write(R"({"mobileController": 1})");
    EXPECT_EQ(Drovak_Settings::Instance().mobileController, Drovak_Settings::MobileController::Gyro);
}

TEST_F(SettingsTest, SceneWithACarStopsLoadingWhenTheSettingsAreMissing) {
    write(std::nullopt);
    eng::Engine engine;
    CarTuning tuning;
    // The builder runs inside loadSceneNow, so an error thrown while the car is built comes out of
    // that call.
    engine.registerScene("Cars", [&](eng::Scene& s) { CarFactory::build(s.CreateGameObject("Car"), tuning); });
    std::string message = errorOf([&] { engine.loadSceneNow("Cars"); });
    EXPECT_NE(message.find("Drovak Assets/Drovak_Settings"), std::string::npos) << message;
}

TEST(SettingsResourceTest, ShippedResourceLoads) {
    Drovak_Settings::Unload();
    EXPECT_EQ(Drovak_Settings::Instance().mobileController, Drovak_Settings::MobileController::TouchScreen);
    Drovak_Settings::Unload();
}

// The tuning file ---------------------------------------------------------------------------------

nlohmann::json shippedCar() {
    // Returned by value, so each caller can spoil its own copy.
    auto f = eng::DataFile::load("cars.json");
    return f.rootJson()["cars"][0];
}

// The clearance check works out how high the underside of the body box is: ride height plus the
// box's centre offset, minus half its height.
TEST(CarTuningTest, ShippedCarsLoadAndUnknownNamesAreRefused) {
    std::vector<CarTuning> cars = CarTuning::LoadAll();
    ASSERT_FALSE(cars.empty());
    CarTuning hatch = CarTuning::Load("rally-hatch");
    EXPECT_EQ(hatch.name, "rally-hatch");
    // The car stands on its wheels, not on its body.
    EXPECT_GT(hatch.RideHeight() + hatch.bodyCenter.y - hatch.bodySize.y / 2, 0.1f);
    std::string message = errorOf([] { CarTuning::Load("tractor"); });
    EXPECT_NE(message.find("data/cars.json"), std::string::npos) << message;
    EXPECT_NE(message.find("\"tractor\""), std::string::npos) << message;
}

TEST(CarTuningTest, BadValuesNameTheirPlace) {
    using J = nlohmann::json;
    // Each entry spoils one place in a car that is otherwise valid. Some values are wrong only
    // beside their neighbours: a ratio of 3.2 is refused because it follows 3.0.
    const struct {
        std::function<void(J&)> spoil;
        const char* message;
    } cases[] = {
        {[](J& c) { c["engine"]["torqueCurve"][1][0] = 500; }, "engine.torqueCurve[1][0]: expected an rpm above the previous"},
        {[](J& c) { c["engine"]["torqueCurve"] = J::array({{1000, 200}}); }, "engine.torqueCurve: expected at least two"},
        {[](J& c) { c["engine"]["drive"] = "diesel"; }, "engine.drive: expected \"front\", \"rear\" or \"all\""},
        {[](J& c) { c["gearbox"]["ratios"] = J::array({3.0, 3.2}); }, "gearbox.ratios[1]: expected a ratio below"},
        {[](J& c) { c["gearbox"]["shiftDownRPM"] = 5500; }, "gearbox.shiftDownRPM: expected an rpm below what gear 2 reaches"},
        {[](J& c) { c["control"]["maxReverseSpeed"] = 20; }, "control.maxReverseSpeed: expected a number from 30"},
        {[](J& c) { c["body"]["mass"] = "heavy"; }, "body.mass: expected a number"},
        {[](J& c) { c.erase("wheels"); }, "wheels: missing"},
        {[](J& c) { c["wheels"]["sidewaysFriction"]["stiffness"] = -1; }, "wheels.sidewaysFriction.stiffness"},
    };
    for (const auto& c : cases) {
        J car = shippedCar();
        c.spoil(car);
        // The spoiled car is the sole element of a new cars array, so its place is cars[0], and
        // the given file name supplies the start of the message.
        auto file = eng::DataFile::parse(J{{"cars", J::array({car})}}.dump(), "data/cars.json");
        std::string message = errorOf([&] { CarTuning::Parse(file.root()["cars"].at(0)); });
        EXPECT_NE(message.find(std::string("data/cars.json: cars[0].") + c.message), std::string::npos) << message;
    }
}

TEST(CarTuningTest, EngineTorqueFollowsTheCurveAndIsFlatBeyondIt) {
    CarTuning t;
    t.torqueCurve = {{1000, 200}, {3000, 300}, {6000, 150}};
    // Between points the torque is interpolated linearly: 2000 rpm is halfway from 1000 to 3000,
    // giving (200 + 300) / 2 = 250. At 500 and 9000 rpm the nearest end point's torque holds.
    const struct {
        float rpm, torque;
    } cases[] = {{500, 200}, {1000, 200}, {2000, 250}, {3000, 300}, {4500, 225}, {6000, 150}, {9000, 150}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(t.EngineTorque(c.rpm), c.torque) << c.rpm;
}

}  // namespace
