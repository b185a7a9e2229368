#pragma once
/// Downloads every promoted app's status, picture and link once per run, and keeps them for the tiles of
/// every scene. One lives at a time: it survives scene loads, and a later copy removes itself.
#include <string>
#include <vector>

#include "ads/Links.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Handle.hpp"
#include "platform/core/Routine.hpp"

class cpManager : public eng::Component {
public:
    /// The one live manager (empty once it is gone).
    static eng::Handle<cpManager> instance;
    std::vector<Links> _links;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    /// Loads the scene with that name (for a button).
    void loadScene(const std::string& name);

private:
    eng::Routine downloadStatus();
    eng::Routine downloadPictures();
    eng::Routine downloadLinks();
};
