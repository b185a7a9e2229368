#pragma once
/// The background-music keeper: the first one made survives every scene change and plays on; a copy in a
/// scene loaded later removes its whole object (and its music) at once.
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"

class BgSoundController : public eng::Component {
public:
    static inline eng::Handle<BgSoundController> instance;  ///< the surviving keeper; none at launch
    static BgSoundController* Instance() { return instance.get(); }

    void Awake() override;
};
