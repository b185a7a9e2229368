#include "menus/LoadPlayer.hpp"

// Our renderer carries one material, so its material list is that one entry. A bike number outside the
// tables or a layer outside the list leaves what is shown as it is (the game always has ten bikes).

#include "menus/MenuSteps.hpp"
#include "platform/core/Debug.hpp"
#include "platform/media/MeshRenderer.hpp"
#include "state/GameConstants.hpp"

void LoadPlayer::Start() {
    eng::Debug::Log("Start:character: " + std::to_string(GameConstants::activeCharacter));
    if (isMaterial)
        loadMaterial();
    else
        loadObject();
}

void LoadPlayer::loadObject() {
    int k = GameConstants::activeCharacter;
    if (k < 1 || k > static_cast<int>(objectsToRender.size())) return;
    for (eng::GameObject* o : objectsToRender) menus::show(o, false);
    menus::show(objectsToRender[static_cast<std::size_t>(k - 1)], true);
}

void LoadPlayer::loadMaterial() {
    auto* renderer = GetComponent<eng::MeshRenderer>();
    int k = GameConstants::activeCharacter;
    if (!renderer || k < 1 || k > static_cast<int>(materialToRender.size())) return;
    mats = {renderer->material};
    if (MaterialLayerNumber < 0 || MaterialLayerNumber >= static_cast<int>(mats.size())) return;
    mats[static_cast<std::size_t>(MaterialLayerNumber)] = materialToRender[static_cast<std::size_t>(k - 1)];
    renderer->material = mats.front();
}
