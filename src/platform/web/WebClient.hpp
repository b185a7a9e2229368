#pragma once
/// The engine's downloads: GET requests run side by side on one worker thread (libcurl), and their results
/// are handed to the requests at the start of a frame, on the main thread, so game code never sees a
/// request change under it. One per engine, made on first use; it stops its thread with the engine.
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/web/WebLimits.hpp"
#include "platform/web/WebRequest.hpp"

namespace eng {

class Engine;

class WebClient {
public:
    explicit WebClient(Engine& engine);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    /// The current engine's client.
    static WebClient& get();

    /// Limits for requests started from now on.
    WebLimits limits;

    /// Queues `request` (its url and kind set); it finishes at the start of a later frame.
    void start(const std::shared_ptr<WebRequest>& request);
    /// Hands every finished request its result; the engine calls it at the start of each frame.
    void deliver();
    /// Requests started and not yet handed their result.
    int inFlight() const;

private:
    struct Transfer;
    void loop();
    void finish(Transfer& t, int curlCode);

    Engine& engine_;
    int hook_ = -1;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> queued_, finished_;
    int inFlight_ = 0;
    bool stop_ = false;
    void* multi_ = nullptr;  // the worker's CURLM, made before the thread starts
    std::thread worker_;
};

}  // namespace eng
