/*
 * Logs one line each time the component is enabled or disabled.
 */
#include "menus/MyTest.hpp"

#include "platform/core/Debug.hpp"

void MyTest::OnEnable() { eng::Debug::Log("Screen Enabled"); }

void MyTest::OnDisable() { eng::Debug::Log("Screen Disabled"); }
