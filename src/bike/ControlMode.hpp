#pragma once
/// Where a bike's controls come from.
enum class ControlMode {
    simple = 1,  ///< the keyboard axes and keys
    touch = 2,   ///< values pushed by the on-screen controls
};
