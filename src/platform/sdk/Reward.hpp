#pragma once
/// What a primary-network rewarded advert says the viewer earned.
#include <string>

namespace eng {

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

}  // namespace eng
