/*
 * Makes both kinds of GET the same way, returning the shared request at once while the current
 * engine's client fetches it.
 */
#include "platform/web/WebRequest.hpp"

#include "platform/web/WebClient.hpp"

namespace eng {

namespace {
std::shared_ptr<WebRequest> startGet(std::string url, WebRequest::Kind kind) {
    auto r = std::make_shared<WebRequest>();
    r->url = std::move(url);
    r->kind = kind;
    // The client copies the address and kind during this call, so both must be set first.
    WebClient::get().start(r);
    return r;
}
}  // namespace

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) { return startGet(std::move(url), Kind::Text); }

std::shared_ptr<WebRequest> WebRequest::GetTexture(std::string url) {
    return startGet(std::move(url), Kind::Texture);
}

}  // namespace eng
