#include "ads/LoadCp.hpp"

#include "ads/cpManager.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Debug.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/RawImage.hpp"
#include "platform/web/WebRequest.hpp"

using namespace eng;

// The entry is looked up afresh each time: the manager owns it and may be gone (a tile with no manager, or
// a number past the list, stays blank rather than reaching into nothing).
Links* LoadCp::entry() {
    cpManager* m = cpManager::instance.get();
    if (!m || CpID < 0 || CpID >= static_cast<int>(m->_links.size())) return nullptr;
    return &m->_links[static_cast<std::size_t>(CpID)];
}

void LoadCp::Start() {
    if (!YourRawImage) {
        Debug::LogError("Cross-promotion tile '" + gameObject().name + "' has no picture widget; it stays blank");
        return;
    }
    YourRawImage->setEnabled(false);
    Links* e = entry();
    if (!e) {
        Debug::LogError("Cross-promotion tile '" + gameObject().name + "' names entry " + std::to_string(CpID) +
                        ", which the cross-promotion manager does not have; it stays blank");
        return;
    }
    if (e->CpTexture) show();
    else StartCoroutine(downloadPicture());
    if (e->Link.empty()) StartCoroutine(downloadLink());
}

void LoadCp::show() {
    Links* e = entry();
    if (!e) return;
    YourRawImage->texture = e->CpTexture;
    YourRawImage->setEnabled(true);
    if (auto* button = YourRawImage->GetComponent<Button>()) button->interactable = true;
    Transform& t = YourRawImage->transform();
    if (t.childCount() > 0) t.GetChild(0)->gameObject().SetActive(true);
}

Routine LoadCp::downloadPicture() {
    auto r = WebRequest::GetTexture(entry()->ImageUrl);
    co_await r;
    Links* e = entry();
    if (!e || !r->downloaded()) co_return;
    e->CpTexture = r->texture;  // kept for the other tiles and later scenes
    show();
}

Routine LoadCp::downloadLink() {
    auto r = WebRequest::Get(entry()->TextUrl);
    co_await r;
    Links* e = entry();
    if (!e || !r->downloaded()) co_return;
    Debug::Log(r->text);
    e->Link = r->text;
}

void LoadCp::OpenLink() {
    Links* e = entry();
    std::string link = e ? e->Link : std::string();
    Debug::Log("link is " + link);
    // The opener takes only http(s) addresses and runs no shell: a downloaded link is never trusted further.
    Application::OpenURL(link);
}
