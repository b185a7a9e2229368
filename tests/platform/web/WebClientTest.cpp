/*
 * Runs the engine's web client against a server in the same process whose routes answer properly,
 * wrongly, endlessly or not at all, and checks how each request ends. A request starts when
 * WebRequest's static functions are called, but its outcome shows only once the engine steps a
 * frame, so the tests step frames themselves, mostly through waitFor, and then read the request
 * object. The fixture registers the routes and shortens the client's time-outs before a test body
 * runs. One test waits inside a coroutine instead, and the last, outside the fixture, destroys the
 * engine while a request is pending.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/core/Engine.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/web/WebClient.hpp"
#include "platform/web/WebRequest.hpp"
#include "platform/web/LocalServer.hpp"

using namespace eng;

namespace {

// A 4x2 picture, red on the left half, blue on the right.
std::string smallPng() {
    unsigned char px[4 * 2 * 4];
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // Four bytes a pixel, rows packed without padding: pixel (3, 1) starts at (1 * 4 + 3)
            // * 4 = 28, the last four of the 32 bytes. The stride of 4 * 4 given to the writer
            // below must match this.
            unsigned char* p = px + (y * 4 + x) * 4;
            p[0] = x < 2 ? 255 : 0, p[1] = 0, p[2] = x < 2 ? 0 : 255, p[3] = 255;
        }
    std::string out;
    // The writer may hand over its output in several pieces, so the callback appends. It is a
    // plain C function pointer, so the lambda can capture nothing and gets the string through the
    // context argument.
    stbi_write_png_to_func(
        [](void* into, void* data, int size) { static_cast<std::string*>(into)->append(static_cast<char*>(data), size); },
        &out, 4, 2, 4, px, 4 * 4);
    return out;
}

// The header of a PNG that claims `side` x `side` pixels, and nothing behind it.
std::string pngHeaderClaiming(unsigned side) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // PNG stores its numbers with the highest byte first: 5000 is 0x1388 and goes out as 00 00 13
    // 88.
    auto be32 = [&](unsigned v) {
        for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // The header's data is 13 bytes long: two sizes of 4 bytes and the 5 bytes that follow them.
    be32(13);
    s += "IHDR";
    be32(side);
    be32(side);
    // The length must be given, since the literal holds zero bytes and would otherwise end after
    // the second one.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);  // checksum: the size is refused before anything checks it
    return s;
}

class WebClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.registerScene("Empty", [](Scene&) {});
        ASSERT_TRUE(engine.loadSceneNow("Empty"));
        server.route("/text", [](LocalServer&, int fd) { LocalServer::answer(fd, 200, "https://example.org/app"); });
        server.route("/500", [](LocalServer&, int fd) { LocalServer::answer(fd, 500, "server broke"); });
        // The picture is encoded once, when the route is registered, and the handler keeps its own
        // copy.
        server.route("/png", [png = smallPng()](LocalServer&, int fd) { LocalServer::answer(fd, 200, png); });
        // The signature is right, so looking at the first bytes is not enough to refuse this; the
        // decoding has to fail.
        server.route("/corrupt", [](LocalServer&, int fd) {
            LocalServer::answer(fd, 200, std::string("\x89PNG\r\n\x1a\nnot really a picture", 29));
        });
        // Just over our limit of 4096 a side, and far beyond anything a decoder would take.
        server.route("/giant", [h = pngHeaderClaiming(5000)](LocalServer&, int fd) { LocalServer::answer(fd, 200, h); });
        server.route("/enormous", [h = pngHeaderClaiming(100000)](LocalServer&, int fd) {
            LocalServer::answer(fd, 200, h);
        });
        // Without a length the client cannot refuse from the headers and has to count what
        // arrives. The 1600 chunks of 64 KiB make 104,857,600 bytes; a failed send means the
        // client has hung up, and the loop ends early.
        server.route("/huge", [](LocalServer& s, int fd) {
            // 100 MB with no length given, as fast as the client takes it.
            LocalServer::send(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
            std::string chunk(64 * 1024, 'x');
            for (int i = 0; i < 1600 && !s.stopping(); ++i)
                if (!LocalServer::send(fd, chunk)) return;
        });
        // A byte comes every second, so the connection is never idle for long, yet the body would
        // take 100 s. Only a limit on the total time ends it, here after a byte or two.
        server.route("/trickle", [](LocalServer& s, int fd) {
            LocalServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n");
            for (int i = 0; i < 100 && !s.stopping(); ++i) {
                if (!LocalServer::send(fd, "x")) return;
                s.pause(1000);
            }
        });
        server.route("/silent", [](LocalServer& s, int) { s.pause(60000); });
        server.route("/tofile", [](LocalServer&, int fd) {
            LocalServer::answer(fd, 302, "", "Location: file:///etc/passwd\r\n");
        });
        // Each hop redirects to the one below, so /hop/3 needs three redirects to arrive and
        // /hop/4 needs four. The handler takes n by value because it runs long after the loop has
        // ended.
        for (int n = 1; n <= 4; ++n)
            server.route("/hop/" + std::to_string(n), [n](LocalServer&, int fd) {
                LocalServer::answer(fd, 302, "", "Location: /hop/" + std::to_string(n - 1) + "\r\n");
            });
        server.route("/hop/0", [](LocalServer&, int fd) { LocalServer::answer(fd, 200, "arrived"); });
        // Both limits lie far below the 10 s that waitFor allows, so a stalled request ends by the
        // client's own time-out and not because the test gave up.
        WebClient::get().limits.connectTimeoutMs = 1000;
        WebClient::get().limits.totalTimeoutMs = 1500;
    }

    /// Steps frames until the request is done (or 10 s of wall time have passed); gives the frames stepped.
    int waitFor(const std::shared_ptr<WebRequest>& r) {
        // Running out of time is not reported, so a caller has to check the request itself. A
        // request that is already done returns 0 without a step.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int frames = 0;
        while (!r->isDone && std::chrono::steady_clock::now() < until) {
            // The 1/60 s is game time only. Wall time passes through the short sleep below, which
            // lets the client and server threads work, so a second of waiting can be several
            // hundred frames.
            engine.step(1.0 / 60.0);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return frames;
    }

    LocalServer server;
    Engine engine;
};

// One request and its expected end. Whether a body was kept is listed apart from the result,
// because an error status has both a failure result and a body.
struct Case {
    const char* path;
    WebRequest::Kind kind;
    WebRequest::Result result;
    bool downloaded;
};

TEST_F(WebClientTest, EachAnswerIsTakenOrRefusedAsItDeserves) {
    // The checks after the loop pick rows by index (0, 1, 2, 4 and 9), so a new row belongs at the
    // end or those numbers must change.
    const Case cases[] = {
        {"/text", WebRequest::Kind::Text, WebRequest::Result::Success, true},
        // An HTTP error status still counts as a download: its body is kept.
        {"/500", WebRequest::Kind::Text, WebRequest::Result::ProtocolError, true},
        {"/png", WebRequest::Kind::Texture, WebRequest::Result::Success, true},
        {"/corrupt", WebRequest::Kind::Texture, WebRequest::Result::DataProcessingError, false},
        {"/giant", WebRequest::Kind::Texture, WebRequest::Result::DataProcessingError, false},
        {"/huge", WebRequest::Kind::Text, WebRequest::Result::DataProcessingError, false},
        {"/enormous", WebRequest::Kind::Texture, WebRequest::Result::DataProcessingError, false},
        {"/huge", WebRequest::Kind::Texture, WebRequest::Result::DataProcessingError, false},
        {"/tofile", WebRequest::Kind::Text, WebRequest::Result::ConnectionError, false},
        {"/hop/3", WebRequest::Kind::Text, WebRequest::Result::Success, true},
        {"/hop/4", WebRequest::Kind::Text, WebRequest::Result::ConnectionError, false},
        {"/silent", WebRequest::Kind::Text, WebRequest::Result::ConnectionError, false},
        {"/trickle", WebRequest::Kind::Text, WebRequest::Result::ConnectionError, false},
    };
    std::vector<std::shared_ptr<WebRequest>> requests;
    for (const Case& c : cases)
        requests.push_back(c.kind == WebRequest::Kind::Text ? WebRequest::Get(server.url(c.path))
                                                            : WebRequest::GetTexture(server.url(c.path)));
    // All at once: a hostile answer holds up none of the others.
    for (auto& r : requests) waitFor(r);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Case& c = cases[i];
        const WebRequest& r = *requests[i];
        SCOPED_TRACE(std::string(c.path) + (c.kind == WebRequest::Kind::Texture ? " as a picture" : " as text"));
        ASSERT_TRUE(r.isDone);
        EXPECT_EQ(r.result, c.result) << r.error;
        EXPECT_EQ(r.downloaded(), c.downloaded);
        // A refused answer leaves nothing half done: /huge had already delivered data when it was
        // cut off, yet no text may remain.
        if (!c.downloaded) {
            EXPECT_TRUE(r.text.empty());
            EXPECT_EQ(r.texture, nullptr);
            EXPECT_FALSE(r.error.empty());
        }
    }
    EXPECT_EQ(requests[0]->text, "https://example.org/app");
    EXPECT_EQ(requests[1]->text, "server broke");
    EXPECT_EQ(requests[1]->responseCode, 500);
    ASSERT_NE(requests[2]->texture, nullptr);
    const Texture& t = *requests[2]->texture;
    EXPECT_EQ(t.width, 4);
    EXPECT_EQ(t.height, 2);
    EXPECT_EQ(t.rgba[0], 255);             // top-left red
    EXPECT_EQ(t.rgba[3 * 4 + 2], 255);     // top-right blue
    // The message has to name the limit, which shows that 5000 was refused for exceeding 4096 and
    // not because decoding the bare header failed.
    EXPECT_NE(requests[4]->error.find("limit"), std::string::npos) << requests[4]->error;
    // Row 9 is /hop/3. It alone accounts for the single hit on /hop/0 below, since /hop/4 is given
    // up before it gets there.
    EXPECT_EQ(requests[9]->text, "arrived");
    // The file:// redirect was never followed.
    EXPECT_EQ(server.hits("/hop/0"), 1);
}

TEST_F(WebClientTest, OnlyWebAddressesAreFetched) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://x", "", "javascript:alert(1)"}) {
        auto r = WebRequest::Get(url);
        waitFor(r);
        EXPECT_TRUE(r->isNetworkError()) << url;
        EXPECT_FALSE(r->downloaded()) << url;
        EXPECT_TRUE(r->text.empty()) << url;
    }
    // Scheme letters may be capitals.
    auto r = WebRequest::Get("HTTP://127.0.0.1:" + std::to_string(server.port()) + "/text");
    waitFor(r);
    EXPECT_TRUE(r->downloaded());
}

TEST_F(WebClientTest, NothingListeningIsANetworkError) {
    // Declared outside the block so that the number outlives the server that held it.
    int port;
    {
        LocalServer closed;  // a port that was free a moment ago
        port = closed.port();
    }
    auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/");
    waitFor(r);
    EXPECT_TRUE(r->isNetworkError());
}

TEST_F(WebClientTest, FramesKeepComingWhileAServerStalls) {
    auto r = WebRequest::Get(server.url("/silent"));
    // With at least 2 ms of sleep a frame, 1.5 s gives at most about 750 frames. More than 100
    // means they averaged under 15 ms; a step that blocked on the socket would leave only a
    // handful.
    int frames = waitFor(r);
    EXPECT_TRUE(r->isNetworkError());
    // The time-out (1.5 s here) passed in frames: the game was never held up waiting.
    EXPECT_GT(frames, 100);
}

TEST_F(WebClientTest, AResultIsHandedOverOnlyAtTheStartOfAFrame) {
    auto r = WebRequest::Get(server.url("/text"));
    // Let the worker finish without stepping a frame: the request must not change under the main thread.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server.hits("/text") == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // A hit shows that the server got the request, not that the client has read the answer, so the
    // worker gets a little longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(r->isDone);
    EXPECT_EQ(r->result, WebRequest::Result::InProgress);
    EXPECT_TRUE(r->text.empty());
    engine.step(1.0 / 60.0);
    EXPECT_TRUE(r->isDone);
    EXPECT_EQ(r->text, "https://example.org/app");
}

// The address must be set before Start launches the routine. The finished flag is set last, so
// once it is true the text has been stored.
struct Fetcher : Component {
    std::string got;
    bool finished = false;
    std::string url;
    void Start() override { StartCoroutine(fetch()); }
    Routine fetch() {
        auto r = WebRequest::Get(url);
        co_await r;
        got = r->text;
        finished = true;
    }
};

TEST_F(WebClientTest, ARoutineWaitsForItsRequest) {
    auto& f = engine.activeScene().CreateGameObject("Fetcher").AddComponent<Fetcher>();
    f.url = server.url("/text");
    // The round count bounds the wait: 600 sleeps of 2 ms are at least 1.2 s of wall time.
    for (int i = 0; i < 600 && !f.finished; ++i) {
        engine.step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(f.finished);
    EXPECT_EQ(f.got, "https://example.org/app");
}

TEST(WebClientShutdown, AnEngineGoesWithRequestsStillInFlight) {
    // Declared outside the lambda so that the server is still there, holding the connection open,
    // while the engine is destroyed.
    LocalServer server;
    server.route("/silent", [](LocalServer& s, int) { s.pause(60000); });
    // The engine dies when the lambda returns, while the returned shared pointer keeps the request
    // alive to be examined afterwards.
    auto r = [&] {
        Engine engine;
        auto req = WebRequest::Get(server.url("/silent"));
        engine.step(1.0 / 60.0);
        return req;
    }();
    // The client stopped with its engine: the request is left unanswered, and nothing touches it later.
    EXPECT_FALSE(r->isDone);
}

}  // namespace
