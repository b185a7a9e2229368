#pragma once
/// Dresses its object for the active bike when the scene starts: either shows the bike's own model out of
/// ten, or repaints one material of the object's renderer with the bike's paint.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"

class LoadPlayer : public eng::Component {
public:
    bool isMaterial = false;
    bool isSkinMesh = false;  ///< the engine has one renderer kind for skinned and plain meshes
    int MaterialLayerNumber = 0;
    std::vector<std::string> materialToRender;     ///< entry k − 1 for bike k
    std::vector<eng::GameObject*> objectsToRender; ///< entry k − 1 for bike k
    std::vector<std::string> mats;                 ///< the renderer's material list while it is repainted

    void Start() override;

    void loadObject();
    void loadMaterial();
};
