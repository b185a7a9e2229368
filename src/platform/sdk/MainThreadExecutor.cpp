/*
 * Moves the action into the shared SdkRuntime's queue without running it here.
 */
#include "platform/sdk/MainThreadExecutor.hpp"

#include "platform/sdk/SdkRuntime.hpp"

namespace eng {

void MainThreadExecutor::ExecuteInUpdate(std::function<void()> action) { SdkRuntime::get().post(std::move(action)); }

}  // namespace eng
