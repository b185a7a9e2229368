#pragma once
/// Reading designer data (JSON under data/). Every read names what it expects; a wrong or missing value
/// throws `DataError` whose message names the file, the place in it and what was expected, e.g.
/// "data/bikes.json: bikes[3].mass: expected a number from 50 to 1000, found \"heavy\"".
#include <filesystem>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Vector3.hpp"

namespace eng {

class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataNode;

class DataFile {
public:
    /// Loads and parses a file of the content folder ("bikes.json"); throws DataError.
    static DataFile load(std::string_view relative);
    /// Loads any file by path; throws DataError.
    static DataFile loadPath(const std::filesystem::path& file, std::string displayName = {});
    /// Parses text already in memory (tests, resources); `name` is used in messages.
    static DataFile parse(std::string_view text, std::string name);

    DataNode root() const;
    const std::string& name() const { return *name_; }
    const nlohmann::json& rootJson() const { return *json_; }

private:
    std::shared_ptr<const nlohmann::json> json_;
    std::shared_ptr<const std::string> name_;
};

/// A place in a data file: a value and the path that leads to it.
class DataNode {
public:
    static constexpr double kInf = std::numeric_limits<double>::infinity();

    DataNode(const nlohmann::json* json, std::string path, std::shared_ptr<const std::string> file,
             std::shared_ptr<const nlohmann::json> keep);

    /// A required field of an object.
    DataNode operator[](std::string_view field) const;
    bool has(std::string_view field) const;
    /// An element of an array.
    DataNode at(std::size_t index) const;
    std::size_t size() const;
    std::vector<DataNode> items() const;
    bool isObject() const { return json_->is_object(); }
    bool isArray() const { return json_->is_array(); }
    /// Names of an object's fields, in file order.
    std::vector<std::string> keys() const;

    double number(double min = -kInf, double max = kInf) const;
    float numberF(double min = -kInf, double max = kInf) const { return static_cast<float>(number(min, max)); }
    int integer(long long min = std::numeric_limits<int>::min(), long long max = std::numeric_limits<int>::max()) const;
    std::string string() const;
    bool boolean() const;
    /// [x, y, z] or {"x":…, "y":…, "z":…}.
    Vector3 vector3() const;
    std::vector<float> numbers(double min = -kInf, double max = kInf) const;

    // Field shortcuts, with defaults for optional ones.
    double number(std::string_view field, double min, double max) const { return (*this)[field].number(min, max); }
    float numberF(std::string_view field, double min = -kInf, double max = kInf) const {
        return (*this)[field].numberF(min, max);
    }
    float numberOr(std::string_view field, float fallback, double min = -kInf, double max = kInf) const;
    int integer(std::string_view field, long long min, long long max) const { return (*this)[field].integer(min, max); }
    int integerOr(std::string_view field, int fallback, long long min = std::numeric_limits<int>::min(),
                  long long max = std::numeric_limits<int>::max()) const;
    std::string string(std::string_view field) const { return (*this)[field].string(); }
    std::string stringOr(std::string_view field, std::string fallback) const;
    bool booleanOr(std::string_view field, bool fallback) const;

    const std::string& path() const { return path_; }
    const nlohmann::json& raw() const { return *json_; }
    /// Throws the DataError for this place.
    [[noreturn]] void fail(std::string_view expected) const;

private:
    const nlohmann::json* json_;
    std::string path_;
    std::shared_ptr<const std::string> file_;
    std::shared_ptr<const nlohmann::json> keep_;
};

}  // namespace eng
