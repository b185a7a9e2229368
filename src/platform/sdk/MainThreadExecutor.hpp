#pragma once
/// The primary network's hand-over to the game's main thread: an action given here from any thread runs
/// on the main thread at the start of the next frame.
#include <functional>

namespace eng {

class MainThreadExecutor {
public:
    static void ExecuteInUpdate(std::function<void()> action);
};

}  // namespace eng
