/*
 * Keeps the pairs in a list searched from the front; setting a key again replaces its value in
 * place, so keys stay unique and in first-set order.
 */
#include "platform/sdk/MetaData.hpp"

namespace eng {

void MetaData::Set(const std::string& key, const std::string& value) {
    for (auto& [k, v] : values_)
        if (k == key) {
            v = value;
            return;
        }
    values_.emplace_back(key, value);
}

std::optional<std::string> MetaData::Get(const std::string& key) const {
    for (const auto& [k, v] : values_)
        if (k == key) return v;
    return std::nullopt;
}

}  // namespace eng
