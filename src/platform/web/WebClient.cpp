/*
 * Downloads run through one libcurl multi handle, which a single worker thread drives. `start`
 * copies what the worker needs into a `Transfer` and queues it; `loop` runs it, `finish` turns
 * curl's outcome into a result, and `deliver` moves that into the request. A transfer passes from
 * list to list by `unique_ptr`, so it has one owner at a time. The mutex guards both lists, the
 * count and the stop flag, and is not held during network work or decoding.
 */
#include "platform/web/WebClient.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/core/Debug.hpp"
#include "platform/core/Engine.hpp"
#include "platform/web/ImageDecoder.hpp"

namespace eng {

namespace {

bool isWebAddress(std::string_view url) {
    auto starts = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

// libcurl's global set-up is not safe to race with other threads' first use; every client goes through here.
void initCurlOnce() {
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

}  // namespace

/// One request as the worker sees it: its own copy of what to fetch and what came back. The request object
/// itself is only touched on the main thread, in `deliver`.
struct WebClient::Transfer {
    std::shared_ptr<WebRequest> request;
    std::string url;
    WebRequest::Kind kind;
    std::size_t cap;
    int maxSide;
    CURL* easy = nullptr;
    std::string body;
    // Curl reports a refused write as a plain write error; this flag lets `finish` tell that the
    // size limit was the cause.
    bool overCap = false;
    // Results, handed over in `deliver`.
    WebRequest::Result result = WebRequest::Result::InProgress;
    long code = 0;
    std::string error;
    std::shared_ptr<Texture> texture;

    // Curl calls this on the worker for each piece of the body. It counts bytes really received,
    // so the limit holds even when the server declares no length: with a cap of 65536 and 65000
    // held, a piece of 1000 is refused, while one of 536 still fits.
    static size_t write(char* data, size_t size, size_t count, void* self) {
        auto& t = *static_cast<Transfer*>(self);
        std::size_t n = size * count;
        if (t.body.size() + n > t.cap) {
            t.overCap = true;
            return 0;  // curl stops the transfer
        }
        t.body.append(data, n);
        return n;
    }
};

WebClient::WebClient(Engine& engine) : engine_(engine) {
    initCurlOnce();
    multi_ = curl_multi_init();
    hook_ = engine_.addFrameStartHook([this] { deliver(); });
    worker_ = std::thread([this] { loop(); });
}

// The order matters: the flag is set before the wake-up so the worker sees it, and the thread is
// joined before the multi handle it uses is freed.
WebClient::~WebClient() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    engine_.removeFrameStartHook(hook_);
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

WebClient& WebClient::get() { return Engine::current().service<WebClient>(); }

void WebClient::start(const std::shared_ptr<WebRequest>& request) {
    auto t = std::make_unique<Transfer>();
    t->request = request;
    t->url = request->url;
    t->kind = request->kind;
    t->cap = request->kind == WebRequest::Kind::Texture ? limits.maxImageBytes : limits.maxTextBytes;
    t->maxSide = limits.maxImageSide;
    request->isDone = false;
    request->result = WebRequest::Result::InProgress;
    std::lock_guard lock(mutex_);
    // Refused addresses are counted too, because `deliver` subtracts everything it takes from
    // `finished_`. Their failure thus reaches the caller by the same path as any other, not inside
    // this call.
    ++inFlight_;
    if (!isWebAddress(t->url)) {
        // Refused before any connection: only web addresses are fetched.
        t->result = WebRequest::Result::ConnectionError;
        t->error = "only http and https addresses are fetched";
        finished_.push_back(std::move(t));
        return;
    }
    CURL* e = curl_easy_init();
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // The address check above sees only the first address; this holds redirects to the same two
    // schemes.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Ends a transfer early when the server declares too large a size; `Transfer::write` catches
    // the rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->cap));
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps curl from using signals for its time-outs, which do not mix with threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "mudsnow/" MUDSNOW_VERSION);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // Lets `loop` find the transfer from its curl handle. The pointer stays good while the
    // `unique_ptr` moves between lists, since the object itself stays put.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    queued_.push_back(std::move(t));
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void WebClient::loop() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::vector<std::unique_ptr<Transfer>> running;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            for (auto& t : queued_) {
                curl_multi_add_handle(multi, t->easy);
                running.push_back(std::move(t));
            }
            queued_.clear();
        }
        int active = 0;
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // Runs before the handle is removed and freed, as it reads the response code from it
            // and `msg` is no longer valid after removal.
            finish(*t, msg->data.result);
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
            t->easy = nullptr;
            auto it = std::find_if(running.begin(), running.end(), [t](auto& r) { return r.get() == t; });
            std::lock_guard lock(mutex_);
            finished_.push_back(std::move(*it));
            running.erase(it);
        }
        // Sleeps until a socket is ready, a wake-up comes or 200 ms pass, so new requests and
        // stopping need not wait out the interval.
        curl_multi_poll(multi, nullptr, 0, 200, nullptr);
    }
    // Stopping: transfers still running are dropped unanswered (the engine that would read them is going).
    for (auto& t : running) {
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
    }
    std::lock_guard lock(mutex_);
    // These never joined the multi handle, so they only need freeing.
    for (auto& t : queued_) curl_easy_cleanup(t->easy);
    queued_.clear();
}

void WebClient::finish(Transfer& t, int curlCode) {
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.code);
    auto code = static_cast<CURLcode>(curlCode);
    if (code == CURLE_OK) {
        // Curl counts a 404 as a completed transfer, so the status decides here; the body is kept.
        t.result = t.code >= 400 ? WebRequest::Result::ProtocolError : WebRequest::Result::Success;
    } else if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        t.result = WebRequest::Result::DataProcessingError;
        t.error = "answer over its limit of " + std::to_string(t.cap) + " bytes";
    } else {
        t.result = WebRequest::Result::ConnectionError;
        t.error = curl_easy_strerror(code);
    }
    if (t.result == WebRequest::Result::DataProcessingError || t.result == WebRequest::Result::ConnectionError) {
        t.body.clear();
        return;
    }
    if (t.kind == WebRequest::Kind::Texture) {
        // Decoded here, off the main thread: a big picture never holds up a frame.
        std::string why;
        t.texture = ImageDecoder::decode({reinterpret_cast<const unsigned char*>(t.body.data()), t.body.size()},
                                         t.maxSide, why);
        // This also replaces a `ProtocolError`: a 404 whose page is no picture ends as
        // `DataProcessingError`, with the code still 404.
        if (!t.texture) {
            t.result = WebRequest::Result::DataProcessingError;
            t.error = why;
        }
        t.body.clear();
    }
}

void WebClient::deliver() {
    std::vector<std::unique_ptr<Transfer>> done;
    {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short; requests are filled after it is released.
        done.swap(finished_);
        inFlight_ -= static_cast<int>(done.size());
    }
    for (auto& t : done) {
        WebRequest& r = *t->request;
        r.result = t->result;
        r.responseCode = t->code;
        r.error = std::move(t->error);
        if (r.kind == WebRequest::Kind::Text) r.text = std::move(t->body);
        r.texture = std::move(t->texture);
        // A text request answered with 404 has no error string, so it is not logged here.
        if (!r.error.empty()) Debug::LogWarning("Download of " + r.url.substr(0, 200) + " failed: " + r.error);
        r.progress = 1.0f;
        // Set last, so a request marked done already has its result in place.
        r.isDone = true;
    }
}

int WebClient::inFlight() const {
    std::lock_guard lock(mutex_);
    return inFlight_;
}

}  // namespace eng
