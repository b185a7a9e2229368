#pragma once
/// A model file that is missing or cannot be used; the message names the file and what is wrong with it.
#include <stdexcept>

namespace eng {

class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace eng
