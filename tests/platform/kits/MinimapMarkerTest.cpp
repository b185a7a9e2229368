#include <gtest/gtest.h>

#include "platform/core/Engine.hpp"
#include "platform/kits/MinimapMarker.hpp"

using namespace eng;

TEST(MinimapMarkerTest, DrawnOnlyWhileShownEnabledAndActive) {
    Engine engine;
    engine.registerScene("Map", [](Scene&) {});
    engine.loadSceneNow("Map");
    auto& soldier = engine.activeScene().CreateGameObject("Soldier");
    auto& marker = soldier.AddComponent<MinimapMarker>();
    EXPECT_TRUE(marker.visible());

    marker.Hide();
    EXPECT_TRUE(marker.hidden());
    EXPECT_FALSE(marker.visible());
    marker.Show();
    EXPECT_TRUE(marker.visible());

    // Hiding is the marker's own state: switching the object off and on does not undo it.
    marker.Hide();
    soldier.SetActive(false);
    soldier.SetActive(true);
    EXPECT_FALSE(marker.visible());
    marker.Show();
    marker.setEnabled(false);
    EXPECT_FALSE(marker.visible());
}
