/*
 * Exercises the engine's per-frame, repeating and coroutine calls with one moving object. Start
 * fixes the circle's centre and sets the two timed reports going; Update then advances a single
 * angle and derives both position and heading from it, so the two can't drift apart. The lap count
 * follows from that same angle.
 */
#include "scenes/DemoScene.hpp"

#include <cstdio>

#include "platform/core/Engine.hpp"
#include "platform/math/Format.hpp"
#include "platform/math/Mathf.hpp"

using namespace eng;

namespace {

// Rides a circle around its start point and reports every lap.
class DemoRider : public Component {
public:
    float radius = 10.0f;
    float speed = 8.0f;  // m/s
    int laps = 0;

    void Start() override {
        centre_ = transform().position();
        InvokeRepeating(&DemoRider::ReportPosition, 1.0f, 1.0f);
        StartCoroutine(WaveFlag());
    }
    void Update() override {
        // Speed over radius gives radians per second: 8 / 10 = 0.8 rad/s, about 45.8° a second, so
        // a lap takes about 7.9 s.
        angle_ += speed / radius * Time::deltaTime() * Mathf::Rad2Deg;
        if (angle_ >= 360.0f) {
            // Subtracting keeps the overshoot, so 361° carries on at 1° and a lap loses no
            // distance.
            angle_ -= 360.0f;
            ++laps;
            std::printf("%6.2f s  lap %d done\n", Time::time(), laps);
        }
        Quaternion turn = Quaternion::Euler(0, angle_, 0);
        transform().setPosition(centre_ + turn * Vector3(0, 0, -radius));
        transform().setRotation(turn * Quaternion::Euler(0, -90, 0));  // facing along the circle
    }
    void ReportPosition() {
        Vector3 p = transform().position();
        std::printf("%6.2f s  rider at (%s, %s) heading %s°\n", Time::time(), Format::whole(p.x).c_str(),
                    Format::whole(p.z).c_str(), Format::whole(transform().eulerAngles().y).c_str());
    }
    Routine WaveFlag() {
        co_await Seconds(2.5f);
        std::printf("%6.2f s  the marshal waves the flag\n", Time::time());
        co_await Seconds(1.0f);
        std::printf("%6.2f s  the flag is down\n", Time::time());
    }

private:
    Vector3 centre_;
    float angle_ = 0;
};

}  // namespace

void DemoScene::build(Scene& scene) {
    scene.CreateGameObject("Cone").transform().setPosition({0, 0, 0});
    GameObject& rider = scene.CreateGameObject("Rider");
    rider.tag = "Player";
    rider.AddComponent<DemoRider>();
}

void DemoScene::registerIn(Engine& engine) { engine.registerScene(name, &DemoScene::build); }
