/*
 * Checks that input written through VirtualInput reaches Input as a snapshot taken once per engine
 * step. A write made between steps shows up in the next one, where the pressed and released edges
 * come from comparing it with the step before.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.hpp"
#include "platform/input/Input.hpp"

using namespace eng;

namespace {

TEST(InputTest, PressedAndReleasedHoldForExactlyOneFrame) {
    Engine engine;
    VirtualInput::SetKey(KeyCode::Space, true);
    VirtualInput::SetButton("Jump", true);
    engine.step(1.0 / 60);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    // Nothing is written before this step, so the key still counts as held but no longer as just
    // pressed.
    engine.step(1.0 / 60);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    VirtualInput::SetKey(KeyCode::Space, false);
    engine.step(1.0 / 60);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    engine.step(1.0 / 60);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST(InputTest, AxesReadTheFrameSnapshotAndNeverNonFinite) {
    Engine engine;
    VirtualInput::SetAxis("Horizontal", 0.5f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);  // not before the frame's snapshot
    engine.step(1.0 / 60);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    // A value that is not finite reads as zero; the earlier 0.5 is not kept.
    VirtualInput::SetAxis("Horizontal", std::nanf(""));
    VirtualInput::SetAxis("Vertical", INFINITY);
    engine.step(1.0 / 60);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Nobody wrote this"), 0.0f);
}

}  // namespace
