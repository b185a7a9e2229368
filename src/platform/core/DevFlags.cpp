/*
 * Keeps one list of named bool fields offered by components. Every access goes through `entries`,
 * which first drops those whose component is gone, so a flag pointer is followed only while its
 * owner lives.
 */
#include "platform/core/DevFlags.hpp"

#include <algorithm>

#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

namespace eng {

namespace {

struct Entry {
    Handle<Component> owner;
    std::string name;
    bool* flag = nullptr;
};

/// Live entries only: those whose component is gone are dropped first.
std::vector<Entry>& entries() {
    static std::vector<Entry> all;
    std::erase_if(all, [](const Entry& e) { return !e.owner; });
    return all;
}

}  // namespace

void DevFlags::add(Component& owner, std::string name, bool& flag) {
    std::vector<Entry>& all = entries();
    for (const Entry& e : all)
        if (e.flag == &flag) return;  // offered already (a component started twice)
    all.push_back({&owner, std::move(name), &flag});
}

std::vector<std::string> DevFlags::names() {
    std::vector<std::string> out;
    // The list is short, so a linear search keeps first-offered order without a second container.
    for (const Entry& e : entries())
        if (std::find(out.begin(), out.end(), e.name) == out.end()) out.push_back(e.name);
    return out;
}

bool DevFlags::any(std::string_view name) {
    const std::vector<Entry>& all = entries();
    return std::any_of(all.begin(), all.end(), [&](const Entry& e) { return e.name == name && *e.flag; });
}

void DevFlags::set(std::string_view name, bool on) {
    for (Entry& e : entries())
        if (e.name == name) *e.flag = on;
}

}  // namespace eng
