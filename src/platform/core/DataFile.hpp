#pragma once
/// Reading designer data (JSON under data/). Every read names what it expects; a wrong or missing value
/// throws `DataError` whose message names the file, the place in it and what was expected, e.g.
/// "data/bikes.json: bikes[3].mass: expected a number from 50 to 1000, found \"heavy\"".
///
/// Every value a file can hold is bounded, so no file can make the game crash, hang or build something absurd:
/// nesting deeper than `kMaxDepth`, numbers beyond double range and invalid UTF-8 are refused when the text is
/// parsed; a list has at most `kMaxItems` entries unless the reader names its own limit; a text at most
/// `kMaxText` characters; a vector's components lie within the world (`kWorld`) unless the reader names a
/// tighter range. Loaders should name the sensible range of every number they read, e.g.
///     float mass = node.numberF("mass", 50, 1000);
///     Vector3 seat = node["seat"].vector3(-5, 5);          // metres from the bike's origin
///     Vector3 size = node["size"].size3(0.01, 20);          // each above 0
///     for (const DataNode& n : node["limbs"].items(64)) …   // at most 64 entries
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
    /// Metres from the world's centre within which every position lies (a float still resolves millimetres).
    static constexpr double kWorld = 10000.0;
    /// Entries of a list whose reader names no limit of its own.
    static constexpr std::size_t kMaxItems = 1000;
    /// Characters of a text whose reader names no limit of its own.
    static constexpr std::size_t kMaxText = 1000;
    /// Levels of nesting of arrays and objects in a file.
    static constexpr int kMaxDepth = 64;

    DataNode(const nlohmann::json* json, std::string path, std::shared_ptr<const std::string> file,
             std::shared_ptr<const nlohmann::json> keep);

    /// A required field of an object.
    DataNode operator[](std::string_view field) const;
    bool has(std::string_view field) const;
    /// An element of an array.
    DataNode at(std::size_t index) const;
    /// The length of an array of at most `maxItems` entries.
    std::size_t size(std::size_t maxItems = kMaxItems) const;
    /// The elements of an array of at most `maxItems` entries.
    std::vector<DataNode> items(std::size_t maxItems = kMaxItems) const;
    /// The elements of an array of `minItems` to `maxItems` entries.
    std::vector<DataNode> items(std::size_t minItems, std::size_t maxItems) const;
    bool isObject() const { return json_->is_object(); }
    bool isArray() const { return json_->is_array(); }
    /// Names of an object's fields, in file order (at most `maxItems`).
    std::vector<std::string> keys(std::size_t maxItems = kMaxItems) const;

    /// A finite number from `min` to `max` (unbounded ranges still refuse infinity and NaN).
    double number(double min = -kInf, double max = kInf) const;
    /// A number that also fits a float (±3.4e38 at most, whatever the range says).
    float numberF(double min = -kInf, double max = kInf) const;
    int integer(long long min = std::numeric_limits<int>::min(), long long max = std::numeric_limits<int>::max()) const;
    /// A text of at most `maxLength` bytes.
    std::string string(std::size_t maxLength = kMaxText) const;
    bool boolean() const;
    /// [x, y, z] or {"x":…, "y":…, "z":…}, each component from `min` to `max` (default: within the world).
    Vector3 vector3(double min = -kWorld, double max = kWorld) const;
    /// A size [x, y, z]: each component above 0 and at most `max`, and at least `min`.
    Vector3 size3(double min, double max) const;
    /// A list of numbers from `min` to `max`, of `minItems` to `maxItems` entries.
    std::vector<float> numbers(double min = -kInf, double max = kInf, std::size_t minItems = 0,
                               std::size_t maxItems = kMaxItems) const;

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
    [[noreturn]] void failCount(std::size_t minItems, std::size_t maxItems) const;

    const nlohmann::json* json_;
    std::string path_;
    std::shared_ptr<const std::string> file_;
    std::shared_ptr<const nlohmann::json> keep_;
};

}  // namespace eng
