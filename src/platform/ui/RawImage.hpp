#pragma once
/// A widget that shows a texture (downloaded pictures, minimap canvases).
#include <memory>

#include "platform/core/Component.hpp"
#include "platform/media/Texture.hpp"
#include "platform/math/Color.hpp"

namespace eng {

class RawImage : public Component {
public:
    std::shared_ptr<Texture> texture;
    Color color = Color::white();
    bool raycastTarget = true;
};

}  // namespace eng
