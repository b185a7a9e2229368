#include <gtest/gtest.h>

#include "app/CommandLine.hpp"

namespace {

TEST(CommandLineTest, ReadsOptionsAndRefusesNonsense) {
    std::string err;
    auto cl = CommandLine::parse({"demo", "--headless", "--seed", "42", "--seconds", "2.5"}, err);
    ASSERT_TRUE(cl);
    EXPECT_EQ(cl->command, CommandLine::Command::Demo);
    EXPECT_TRUE(cl->headless);
    EXPECT_EQ(cl->seed, 42u);
    EXPECT_DOUBLE_EQ(cl->seconds, 2.5);
    struct { std::vector<std::string> args; const char* error; } bad[] = {
        {{"--seed", "x"}, "--seed takes a whole number"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seconds", "-1"}, "--seconds takes a positive number"},
        {{"fly"}, "unknown command 'fly'"},
        {{"--turbo"}, "unknown option '--turbo'"},
    };
    for (auto& b : bad) {
        err.clear();
        EXPECT_FALSE(CommandLine::parse(b.args, err));
        EXPECT_NE(err.find(b.error), std::string::npos) << err;
    }
    EXPECT_EQ(CommandLine::parse({"--help"}, err)->command, CommandLine::Command::Help);
}

}  // namespace
