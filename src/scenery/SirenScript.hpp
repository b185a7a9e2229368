#pragma once
/// A siren of four lamps: a pattern of four 0.1 s steps, over and over.
#include <vector>

#include "platform/core/Component.hpp"

class SirenScript : public eng::Component {
public:
    std::vector<eng::GameObject*> siren;

    void Start() override;
    void stepOne();
    void stepTwo();
    void stepThree();
    void stepFour();

private:
    void lit(bool a, bool b, bool c, bool d);
};
