/*
 * Keeps the layers in one vector sorted as they are inserted, so drawing is a plain walk from back
 * to front.
 */
#include "platform/render/ScreenLayers.hpp"

#include <algorithm>

namespace eng {

void ScreenLayers::add(int order, std::string name, Draw draw) {
    // Removing first keeps names unique; a replaced layer then goes after others of its order.
    remove(name);
    // upper_bound lands past equal orders: adding 100 to orders 100, 100, 200 gives index 2.
    auto at = std::upper_bound(layers_.begin(), layers_.end(), order,
                               [](int o, const Layer& l) { return o < l.order; });
    layers_.insert(at, Layer{order, std::move(name), std::move(draw)});
}

void ScreenLayers::remove(const std::string& name) {
    std::erase_if(layers_, [&](const Layer& l) { return l.name == name; });
}

void ScreenLayers::drawAll(const ScreenFrame& frame) const {
    for (const Layer& l : layers_)
        if (l.draw) l.draw(frame);
}

std::vector<std::string> ScreenLayers::names() const {
    std::vector<std::string> out;
    for (const Layer& l : layers_) out.push_back(l.name);
    return out;
}

}  // namespace eng
