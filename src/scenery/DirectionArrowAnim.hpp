#pragma once
/// Arrows before a sharp turn, lit one after another every `interval` seconds.
#include <vector>

#include "platform/core/Component.hpp"

class DirectionArrowAnim : public eng::Component {
public:
    std::vector<eng::GameObject*> Arrows;
    float interval = 0.7f;

    void Start() override;
    void stepOne();
    void stepTwo();
    void stepThree();

private:
    void showOnly(std::size_t lit);
};
