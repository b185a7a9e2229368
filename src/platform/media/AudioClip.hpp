#pragma once
/// A sound by name and length; the desktop front end maps names to sound data.
#include <string>

namespace eng {

struct AudioClip {
    std::string name;
    float length = 1.0f;  ///< seconds at pitch 1
};

}  // namespace eng
