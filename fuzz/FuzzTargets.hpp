#pragma once
// The loaders and parsers under fuzzing, by target name (see FuzzTargets.cpp).
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

/// Every target's name.
const std::vector<std::string>& targets();
/// Makes the private data folder the targets read from (once per process).
void initialize();
/// Gives one input to one target; returns normally unless the input finds a fault.
void run(std::string_view target, std::string_view input);
/// Removes the private data folder.
void finish();

}  // namespace fuzz
