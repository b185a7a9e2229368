/*
 * Runs the cross-promotion components inside a real engine against a local HTTP server, so
 * downloads, decoding and tile states go through the same calls as in play. A test fills links and
 * tileCount first, then load() opens a scene whose builder copies them into a manager and its
 * tiles, and settle() steps frames until the downloads are handed over. Only then are the
 * manager's entries and the tiles checked. Tests of the entry data and of the local panels and
 * overlay need no server and stand apart from that path.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <chrono>
#include <thread>

#include "ads/CrossPromotion.hpp"
#include "ads/DisableAdUi.hpp"
#include "ads/LoadCp.hpp"
#include "ads/cpManager.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/DataFile.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Scene.hpp"
#include "platform/core/Transform.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RawImage.hpp"
#include "platform/web/LocalServer.hpp"
#include "platform/web/WebClient.hpp"

using namespace eng;

namespace {

// Encodes a 2 by 2 opaque picture of one colour in memory, so a test can tell which picture
// arrived from its first pixel alone.
std::string png(unsigned char r, unsigned char g, unsigned char b) {
    unsigned char px[2 * 2 * 4];
    // Four pixels of four bytes fill the 16-byte array: i = 3 writes bytes 12 to 15.
    for (int i = 0; i < 4; ++i) px[i * 4] = r, px[i * 4 + 1] = g, px[i * 4 + 2] = b, px[i * 4 + 3] = 255;
    std::string out;
    // The writer may hand over its output in several pieces, so the callback appends to the string
    // rather than assigning it. The last argument is the row stride, 8 bytes for two pixels.
    stbi_write_png_to_func(
        [](void* into, void* data, int size) { static_cast<std::string*>(into)->append(static_cast<char*>(data), size); },
        &out, 2, 2, 4, px, 2 * 4);
    return out;
}

/// A tile as a designer builds it: a picture with a button on it and a frame child, hidden until shown.
struct Tile {
    // These pointers own nothing. They refer to objects of the scene built last, since build()
    // refills the list for each scene.
    LoadCp* cp;
    RawImage* image;
    Button* button;
    GameObject* frame;
};

class CrossPromotionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::clear();
        // The instance is static and would otherwise carry over from an earlier test in the same
        // process.
        cpManager::instance.reset();
        server.route("/a/status", [](LocalServer&, int fd) { LocalServer::answer(fd, 200, "show"); });
        server.route("/a/link", [](LocalServer&, int fd) { LocalServer::answer(fd, 200, "https://example.org/a"); });
        server.route("/a/tile", [p = png(255, 0, 0)](LocalServer&, int fd) { LocalServer::answer(fd, 200, p); });
        // A server error's body still counts as the download.
        server.route("/b/status", [](LocalServer&, int fd) { LocalServer::answer(fd, 500, "oops"); });
        server.route("/b/link", [](LocalServer&, int fd) { LocalServer::answer(fd, 500, "https://example.org/b"); });
        server.route("/b/tile", [p = png(0, 0, 255)](LocalServer&, int fd) { LocalServer::answer(fd, 200, p); });
        // This route pauses instead of answering, so the request ends through the client timeout
        // set in load().
        server.route("/silent", [](LocalServer& s, int) { s.pause(60000); });
        server.route("/corrupt", [](LocalServer&, int fd) { LocalServer::answer(fd, 200, "not a picture"); });
        server.route("/tofile", [](LocalServer&, int fd) {
            LocalServer::answer(fd, 302, "", "Location: file:///etc/passwd\r\n");
        });
        server.route("/javascript", [](LocalServer&, int fd) { LocalServer::answer(fd, 200, "javascript:alert(1)"); });
        engine.registerScene("Menu", [this](Scene& s) { build(s); });
        engine.registerScene("Other", [this](Scene& s) { build(s); });
    }

    // Makes an entry whose three addresses all answer: "a" gives /a/status, /a/link and /a/tile.
    // Tests then replace the one address they want to go wrong.
    Links entry(const std::string& dir) {
        Links l;
        l.name = dir;
        l.statusUrl = server.url("/" + dir + "/status");
        l.TextUrl = server.url("/" + dir + "/link");
        l.ImageUrl = server.url("/" + dir + "/tile");
        return l;
    }

    // Runs each time either scene loads, so links and tileCount must be set before load(); later
    // changes to them do not reach a manager already built.
    void build(Scene& s) {
        cpManager& m = s.CreateGameObject("CP Manager").AddComponent<cpManager>();
        m._links = links;
        tiles.clear();
        for (int i = 0; i < tileCount; ++i) {
            GameObject& o = s.CreateGameObject("Tile " + std::to_string(i));
            Tile t;
            t.image = &o.AddComponent<RawImage>();
            t.button = &o.AddComponent<Button>();
            // The button starts unpressable and the frame hidden, so a tile that passes shown()
            // must have been switched on by its own component.
            t.button->interactable = false;
            t.frame = &s.CreateGameObject("Frame", &o.transform());
            t.frame->SetActive(false);
            t.cp = &o.AddComponent<LoadCp>();
            // The tile's index is also its entry's index, which lets tests compare tiles[i] with
            // links[i].
            t.cp->CpID = i;
            t.cp->YourRawImage = t.image;
            // The handler copies the component pointer because t is local to this pass of the
            // loop.
            LoadCp* cp = t.cp;
            t.button->onClick.push_back([cp] { cp->OpenLink(); });
            tiles.push_back(t);
        }
    }

    void load(const char* scene) {
        // The first scene is opened directly. With one already active the change is only
        // requested, and the step below lets it happen, so tiles already belong to the new scene
        // on return.
        if (!engine.hasActiveScene()) ASSERT_TRUE(engine.loadSceneNow(scene));
        else {
            engine.requestScene(scene);
            engine.step(1.0 / 60.0);
        }
        // A request that gets no answer ends after 1.5 s, well inside the 10 s that settle()
        // allows.
        WebClient::get().limits.totalTimeoutMs = 1500;
    }

    /// Steps frames until every download has been handed over (at most 10 s).
    void settle() {
        // The limit is wall-clock time because downloads take real time, however much game time
        // the steps add.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        do {
            engine.step(1.0 / 60.0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while ((WebClient::get().inFlight() > 0 || engine.clock().frameCount < 3) &&
                 std::chrono::steady_clock::now() < until);
        for (int i = 0; i < 3; ++i) engine.step(1.0 / 60.0);  // routines resume on the frame after delivery
    }

    // True only when all four parts are on. A false result does not tell which part is off, so the
    // failed-picture test checks them one by one.
    static bool shown(const Tile& t) {
        return t.image->enabled() && t.image->texture && t.button->interactable && t.frame->activeSelf();
    }

    // Declared before the engine and so destroyed after it: the engine and its scenes are gone
    // before the server stops.
    LocalServer server;
    Engine engine;
    std::vector<Links> links;
    int tileCount = 0;
    std::vector<Tile> tiles;
};

TEST_F(CrossPromotionTest, TheManagerFetchesEveryEntryAndTilesShowAndOpenThem) {
    links = {entry("a"), entry("b")};
    tileCount = 2;
    load("Menu");
    settle();
    cpManager& m = *cpManager::instance;
    EXPECT_EQ(m._links[0].shouldShow, "show");
    EXPECT_EQ(m._links[1].shouldShow, "oops");  // an HTTP error status is a download like any other
    EXPECT_EQ(m._links[0].Link, "https://example.org/a");
    EXPECT_EQ(m._links[1].Link, "https://example.org/b");
    ASSERT_TRUE(m._links[1].CpTexture);
    EXPECT_EQ(m._links[1].CpTexture->rgba[2], 255);  // blue
    for (const Tile& t : tiles) EXPECT_TRUE(shown(t));
    EXPECT_EQ(tiles[0].image->texture->rgba[0], 255);  // red

    // Compares counts before and after the press, so addresses opened earlier in the process do
    // not matter.
    std::size_t opened = Application::openedUrls().size();
    EXPECT_TRUE(tiles[1].button->Press());
    ASSERT_EQ(Application::openedUrls().size(), opened + 1);
    EXPECT_EQ(Application::openedUrls().back(), "https://example.org/b");
    EXPECT_TRUE(Debug::contains("link is https://example.org/b"));
}

TEST_F(CrossPromotionTest, ALaterSceneReusesWhatTheManagerFetched) {
    links = {entry("a")};
    tileCount = 1;
    load("Menu");
    settle();
    // Hit counts are taken once the first scene has settled; any further download by the second
    // scene would raise them.
    int pictures = server.hits("/a/tile");
    int linksFetched = server.hits("/a/link");
    load("Other");  // its own manager copy removes itself; the first one lives on
    engine.step(1.0 / 60.0);
    EXPECT_TRUE(shown(tiles[0])) << "the picture shows on the tile's first frame";
    settle();
    EXPECT_EQ(server.hits("/a/tile"), pictures);
    EXPECT_EQ(server.hits("/a/link"), linksFetched);
    EXPECT_EQ(Object::FindObjectsOfType<cpManager>(true).size(), 1u);
}

TEST_F(CrossPromotionTest, AFailedPictureLeavesTheTileBlankAndUnpressable) {
    struct Case {
        const char* what;
        std::string url;
    };
    // A server is started only to learn a port number and is stopped at the end of the scope, so
    // nothing listens there when the tile asks.
    int closedPort;
    {
        LocalServer gone;
        closedPort = gone.port();
    }
    const Case cases[] = {
        {"no server", "http://127.0.0.1:" + std::to_string(closedPort) + "/tile"},
        {"a server that never answers", server.url("/silent")},
        {"a damaged picture", server.url("/corrupt")},
        {"a redirect to a file", server.url("/tofile")},
        {"an address that is not http", "file:///etc/passwd"},
    };
    // Only the picture address is replaced. Status and link still download, so the picture alone
    // decides that the tile stays blank.
    for (const Case& c : cases) {
        Links l = entry("a");
        l.ImageUrl = c.url;
        links.push_back(l);
    }
    tileCount = static_cast<int>(links.size());
    load("Menu");
    settle();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_FALSE(tiles[i].image->enabled());
        EXPECT_FALSE(tiles[i].image->texture);
        EXPECT_FALSE(tiles[i].button->interactable);
        EXPECT_FALSE(tiles[i].frame->activeSelf());
        EXPECT_FALSE(tiles[i].button->Press());
        EXPECT_FALSE(cpManager::instance->_links[i].CpTexture);
    }
}

TEST_F(CrossPromotionTest, ALinkThatIsNotAWebAddressIsNeverOpened) {
    links = {entry("a")};
    links[0].TextUrl = server.url("/javascript");
    tileCount = 1;
    load("Menu");
    settle();
    // The manager stores the downloaded text unchanged; the refusal comes when the link is opened.
    EXPECT_EQ(cpManager::instance->_links[0].Link, "javascript:alert(1)");
    std::size_t opened = Application::openedUrls().size();
    // Calls the component directly, so the button's state cannot be what stops the address from
    // opening.
    tiles[0].cp->OpenLink();
    EXPECT_EQ(Application::openedUrls().size(), opened);
}

TEST_F(CrossPromotionTest, ATileWithoutItsEntryStaysBlank) {
    links = {};
    tileCount = 1;
    load("Menu");
    settle();
    EXPECT_FALSE(shown(tiles[0]));
    EXPECT_TRUE(Debug::contains("names entry 0"));
}

TEST(CrossPromotionData, BadEntriesNameTheFileAndTheField) {
    // In order: an address that is not http, a number where text belongs, a missing imageUrl, and
    // an object where the list belongs.
    const char* bad[] = {
        R"({"entries": [{"name": "x", "statusUrl": "file:///etc/passwd", "textUrl": "https://a", "imageUrl": "https://a"}]})",
        R"({"entries": [{"name": "x", "statusUrl": "https://a", "textUrl": 5, "imageUrl": "https://a"}]})",
        R"({"entries": [{"name": "x", "statusUrl": "https://a", "textUrl": "https://a"}]})",
        R"({"entries": {}})",
    };
    for (const char* text : bad) {
        try {
            Links::read(DataFile::parse(text, "crosspromo.json"));
            ADD_FAILURE() << "accepted " << text;
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find("crosspromo.json"), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(Links::load().size(), 3u);  // the shipped file
}

// A bare engine with one empty scene, for components that download nothing.
struct Panels : ::testing::Test {
    void SetUp() override {
        engine.registerScene("S", [](Scene&) {});
        ASSERT_TRUE(engine.loadSceneNow("S"));
    }
    Engine engine;
};

TEST_F(Panels, TheLocalPromotionShowsItsFirstPanel) {
    Scene& s = engine.activeScene();
    CrossPromotion& cp = s.CreateGameObject("Promo").AddComponent<CrossPromotion>();
    for (int i = 0; i < 3; ++i) {
        cp.AdsArray.push_back(&s.CreateGameObject("Panel " + std::to_string(i)));
        cp.AdsArray.back()->SetActive(false);
    }
    cp.CallCrossPromoAd();
    // The second call must leave the first panel showing and not move on to the next.
    cp.CallCrossPromoAd();
    EXPECT_TRUE(cp.AdsArray[0]->activeSelf());
    EXPECT_FALSE(cp.AdsArray[1]->activeSelf());
    EXPECT_FALSE(cp.AdsArray[2]->activeSelf());
}

TEST_F(Panels, AnAdvertOverlayHidesItselfAfterItsTime) {
    GameObject& overlay = engine.activeScene().CreateGameObject("Overlay");
    // Hidden before the component is added, so the wait is measured from the SetActive(true)
    // below.
    overlay.SetActive(false);
    overlay.AddComponent<DisableAdUi>();
    auto run = [&](double seconds) {
        // Adding 0.5 rounds to the nearest whole step, so a product just under a whole number
        // loses no frame: run(0.9) makes 90 steps of 0.01 s.
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) engine.step(0.01);
    };
    overlay.SetActive(true);
    // Checks at 0.9 s and 1.0 s bracket the 0.95 s wait.
    run(0.9);
    EXPECT_TRUE(overlay.activeSelf());
    run(0.1);
    EXPECT_FALSE(overlay.activeSelf());

    // Paused game time holds it up.
    overlay.SetActive(true);
    engine.clock().timeScale = 0;
    run(5);
    EXPECT_TRUE(overlay.activeSelf());
    engine.clock().timeScale = 1;
    run(1);
    EXPECT_FALSE(overlay.activeSelf());

    // Hidden early, the wait is cancelled; shown again, it waits afresh.
    overlay.SetActive(true);
    // By the next check 0.5 + 0.6 = 1.1 s have passed since the first showing, beyond 0.95 s, so
    // an overlay still visible proves the first wait was dropped. The last 0.4 s bring the second
    // wait to 1.0 s and hide it.
    run(0.5);
    overlay.SetActive(false);
    overlay.SetActive(true);
    run(0.6);
    EXPECT_TRUE(overlay.activeSelf()) << "a new 0.95 s from the second showing";
    run(0.4);
    EXPECT_FALSE(overlay.activeSelf());
}

}  // namespace
