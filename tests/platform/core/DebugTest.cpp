/*
 * Checks that the echo level filters what reaches stderr but not what is stored.
 */
#include <gtest/gtest.h>

#include "platform/core/Debug.hpp"

namespace {

TEST(DebugTest, EchoShowsOnlyTheLevelsAskedForButKeepsEveryLine) {
    eng::Debug::clear();
    eng::Debug::setEcho(true, eng::LogLevel::Warning);
    testing::internal::CaptureStderr();
    eng::Debug::Log("chatter");
    eng::Debug::LogWarning("tyre flat");
    eng::Debug::LogError("engine gone");
    std::string echoed = testing::internal::GetCapturedStderr();
    // Switched off before the checks, so a failure can't leave echoing on for later tests.
    eng::Debug::setEcho(false);
    EXPECT_EQ(echoed, "warning: tyre flat\nerror: engine gone\n");
    EXPECT_EQ(eng::Debug::lines().size(), 3u);
    EXPECT_TRUE(eng::Debug::contains("chatter"));

    // With echo off, even an error stays out of stderr.
    testing::internal::CaptureStderr();
    eng::Debug::LogError("quiet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    eng::Debug::clear();
}

}  // namespace
