#pragma once
/// The `mudsnow` command line: what to run and with which options.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CommandLine {
    enum class Command { Game, Demo, Help, Version };
    Command command = Command::Game;
    bool headless = false;
    std::uint64_t seed = 1;
    double seconds = 5.0;
    std::string ads;  ///< --ads KEY=VALUE,... for the simulated ad services

    /// Reads the arguments; on a usage error returns nothing and sets `error`.
    static std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error);
    static std::string usage();
};
