/*
 * Reads the promoted apps from the cross-promotion data file. Each entry becomes a Links with its
 * name and three checked addresses, while the fields meant for downloads stay empty.
 */
#include "ads/Links.hpp"

#include "platform/core/DataFile.hpp"

namespace {

constexpr std::size_t kMaxEntries = 32;
constexpr std::size_t kMaxAddress = 2048;

std::string address(const eng::DataNode& entry, const char* field) {
    eng::DataNode n = entry[field];
    std::string url = n.string(kMaxAddress);
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
        n.fail("an http:// or https:// address");
    return url;
}

}  // namespace

std::vector<Links> Links::load() { return read(eng::DataFile::load("crosspromo.json")); }

std::vector<Links> Links::read(const eng::DataFile& file) {
    std::vector<Links> out;
    // File order is kept because a tile finds its entry by its index in this list.
    for (const eng::DataNode& e : file.root()["entries"].items(kMaxEntries)) {
        Links l;
        l.name = e["name"].string(100);
        l.TextUrl = address(e, "textUrl");
        l.statusUrl = address(e, "statusUrl");
        l.ImageUrl = address(e, "imageUrl");
        out.push_back(std::move(l));
    }
    return out;
}
