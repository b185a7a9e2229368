#pragma once
/// Switches that live components offer to the developer overlay: a named bool field of the component (a
/// racer's ShowLine). The overlay shows each name once, as a checkbox, and sets every flag of that name
/// together. A flag goes with its component: nothing is left pointing at a freed one.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Component;

class DevFlags {
public:
    /// Offers `flag`, a field of `owner`, under `name`.
    static void add(Component& owner, std::string name, bool& flag);
    /// The names live components offer, each once, in the order first offered.
    static std::vector<std::string> names();
    /// Whether any live flag of that name is on.
    static bool any(std::string_view name);
    /// Sets every live flag of that name.
    static void set(std::string_view name, bool on);
};

}  // namespace eng
