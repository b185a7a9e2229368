#pragma once
/// A metadata record for the secondary network: a namespace ("gdpr") and key/value pairs ("consent").
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class MetaData {
public:
    explicit MetaData(std::string category) : category_(std::move(category)) {}

    void Set(const std::string& key, const std::string& value);
    void Set(const std::string& key, const char* value) { Set(key, std::string(value)); }
    /// Stored as "true" or "false".
    void Set(const std::string& key, bool value) { Set(key, std::string(value ? "true" : "false")); }
    std::optional<std::string> Get(const std::string& key) const;
    const std::string& category() const { return category_; }
    const std::vector<std::pair<std::string, std::string>>& values() const { return values_; }

private:
    std::string category_;
    std::vector<std::pair<std::string, std::string>> values_;
};

}  // namespace eng
