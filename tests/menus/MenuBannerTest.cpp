#include "MenuFixture.hpp"
#include "platform/sdk/AdOverlay.hpp"
#include "platform/ui/UiLayout.hpp"

namespace {

// The regular banner, where the shipped ad settings put it, takes the presses that land on it: it must
// lie on no button of any menu, on a 16:9 screen and on a 19.5:9 phone.
class MenuBannerTest : public MenuFixture {};

TEST_F(MenuBannerTest, TheBannerCoversNoButtonOfAnyMenu) {
    startAds();
    for (const char* name : {"MainMenu", "ModeSelection", "LevelSelection", "CharacterSelection", "BikerSelection",
                             "VehicleSelection"}) {
        open(name);
        for (auto [w, h] : {std::pair{1280, 720}, {2340, 1080}}) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(w) + "x" + std::to_string(h));
            eng::Screen::width = w;
            eng::Screen::height = h;
            int banners = 0;
            for (const auto& p : eng::AdOverlay::parts(eng::SdkRuntime::get(), w, h)) {
                if (p.kind != eng::AdOverlay::Part::Kind::Banner) continue;
                ++banners;
                for (const auto& wd : eng::UiLayout::get().widgets(w, h)) {
                    if (wd.interactable()) {
                        EXPECT_FALSE(p.rect.Overlaps(wd.rect)) << "the banner lies on " << wd.object->path();
                    }
                }
            }
            EXPECT_EQ(banners, 1);
        }
        eng::Screen::width = 1280;
        eng::Screen::height = 720;
    }
}

}  // namespace
