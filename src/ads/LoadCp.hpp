#pragma once
/// One cross-promotion tile: it stays blank until its entry's picture is there (downloading it itself if
/// the manager has not yet), then shows it and can be pressed to open the entry's link.
#include "platform/core/Component.hpp"
#include "platform/core/Routine.hpp"

namespace eng {
class RawImage;
}
struct Links;

class LoadCp : public eng::Component {
public:
    int CpID = 0;
    /// The tile's picture; its object carries the tile's button and at least one child (frame or caption).
    eng::RawImage* YourRawImage = nullptr;

    void Start() override;
    /// Opens the entry's link (bound to the tile's button).
    void OpenLink();

private:
    Links* entry();
    void show();
    eng::Routine downloadPicture();
    eng::Routine downloadLink();
};
