#include "ads/cpManager.hpp"

#include "platform/core/Debug.hpp"
#include "platform/core/SceneManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Object.hpp"
#include "platform/web/WebRequest.hpp"

using namespace eng;

Handle<cpManager> cpManager::instance;

void cpManager::Awake() {
    if (!instance) instance = this;
    else Object::Destroy(&gameObject());
    Object::DontDestroyOnLoad(gameObject());
}

void cpManager::Start() {
    // A copy that removed itself in Awake is still here until the end of its first frame: it fetches nothing.
    if (instance.get() != this) return;
    StartCoroutine(downloadStatus());
    StartCoroutine(downloadPictures());
    StartCoroutine(downloadLinks());
}

void cpManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void cpManager::loadScene(const std::string& name) { SceneManager::LoadScene(name); }

// Each routine walks the entries in order, one request at a time; a network error leaves the entry as it
// was and nothing is retried. An HTTP error status is a download like any other: its body is kept.
Routine cpManager::downloadStatus() {
    for (std::size_t i = 0; i < _links.size(); ++i) {
        auto r = WebRequest::Get(_links[i].statusUrl);
        co_await r;
        if (!r->downloaded()) continue;
        _links[i].shouldShow = r->text;
        Debug::Log(r->text);
    }
}

Routine cpManager::downloadPictures() {
    for (std::size_t i = 0; i < _links.size(); ++i) {
        auto r = WebRequest::GetTexture(_links[i].ImageUrl);
        co_await r;
        if (r->downloaded()) _links[i].CpTexture = r->texture;
    }
}

Routine cpManager::downloadLinks() {
    for (std::size_t i = 0; i < _links.size(); ++i) {
        auto r = WebRequest::Get(_links[i].TextUrl);
        co_await r;
        if (!r->downloaded()) continue;
        _links[i].Link = r->text;
        Debug::Log(r->text);
    }
}
