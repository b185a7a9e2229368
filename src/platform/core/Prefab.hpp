#pragma once
/// An object template: a name and the function that dresses a fresh root object with children and
/// components, as a designer's saved object would. `Object::Instantiate` makes copies of it.
#include <functional>
#include <string>

namespace eng {

class GameObject;

struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace eng
