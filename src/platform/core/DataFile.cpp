/*
 * Reads designer JSON into a shared, read-only tree and walks it through nodes that know where
 * they are. Control runs from load through loadPath to parse, and root() then hands out the first
 * node. Each step down by field or index makes a new node with a longer path, and the typed
 * readers check kind and range before converting. Failures end in a DataError built from the file
 * name and that path. Nodes share ownership of the tree and the name, so they stay usable after
 * the DataFile is gone.
 */
#include "platform/core/DataFile.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/Paths.hpp"

namespace eng {

using nlohmann::json;

namespace {
// Keeps error messages short: a dump of exactly 60 bytes stays whole, while a longer one becomes
// its first 57 bytes plus three dots, 60 again.
std::string shortDump(const json& j) {
    std::string s = j.dump();
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}
// Builds the tail of an "expected" phrase, where an infinite bound means no limit on that side.
// Bounds 50 and 1000 give " from 50 to 1000", 0 and infinity give " of at least 0", and two
// infinities add nothing.
std::string range(double min, double max) {
    auto f = [](double v) {
        std::ostringstream o;
        o << v;
        return o.str();
    };
    if (std::isinf(min) && std::isinf(max)) return "";
    if (std::isinf(max)) return " of at least " + f(min);
    if (std::isinf(min)) return " of at most " + f(max);
    return " from " + f(min) + " to " + f(max);
}
}  // namespace

DataFile DataFile::parse(std::string_view text, std::string name) {
    DataFile f;
    // The name has to be set before parsing, because the catch block below reads it.
    f.name_ = std::make_shared<const std::string>(std::move(name));
    try {
        f.json_ = std::make_shared<const json>(json::parse(text.begin(), text.end()));
    } catch (const json::parse_error& e) {
        // The parser's message carries the line and column.
        throw DataError(*f.name_ + ": not valid JSON: " + e.what());
    }
    return f;
}

DataFile DataFile::loadPath(const std::filesystem::path& file, std::string displayName) {
    if (displayName.empty()) displayName = file.string();
    // Binary mode hands the parser the bytes as stored, without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(displayName + ": can't be read (missing or not readable)");
    std::ostringstream buf;
    buf << in.rdbuf();
    // The temporary string lives until parse returns, which is long enough because the tree holds
    // its own copies of the text.
    return parse(buf.str(), std::move(displayName));
}

DataFile DataFile::load(std::string_view relative) {
    // The path is checked before any file is opened, and a refused one comes back empty.
    auto path = Paths::inside(Paths::contentDir(), relative);
    if (!path) throw DataError("data/" + std::string(relative) + ": refused, the path leaves the data folder");
    return loadPath(*path, "data/" + std::string(relative));
}

// The empty path marks the top: fail prints it as "top level", and operator[] then adds no leading
// dot.
DataNode DataFile::root() const { return DataNode(json_.get(), "", name_, json_); }

// The raw pointer must point into the tree that `keep` owns, since `keep` is what holds it alive.
DataNode::DataNode(const json* j, std::string path, std::shared_ptr<const std::string> file,
                   std::shared_ptr<const json> keep)
    : json_(j), path_(std::move(path)), file_(std::move(file)), keep_(std::move(keep)) {}

// Always throws, so the readers can use the value right after their check without another branch.
void DataNode::fail(std::string_view expected) const {
    std::string where = path_.empty() ? "top level" : path_;
    throw DataError(*file_ + ": " + where + ": expected " + std::string(expected) + ", found " + shortDump(*json_));
}

DataNode DataNode::operator[](std::string_view field) const {
    if (!json_->is_object()) fail("an object with a field \"" + std::string(field) + "\"");
    auto it = json_->find(field);
    // Under "bikes[3]" the field "mass" becomes "bikes[3].mass"; at the top it is just "mass".
    std::string p = path_.empty() ? std::string(field) : path_ + "." + std::string(field);
    if (it == json_->end()) {
        std::string where = p;
        // Thrown here rather than through fail, which would name the parent's path and dump the
        // whole parent.
        throw DataError(*file_ + ": " + where + ": missing (expected a field \"" + std::string(field) + "\")");
    }
    return DataNode(&*it, std::move(p), file_, keep_);
}

// A value that isn't an object has no fields and gives false instead of throwing. A field holding
// null does count as present.
bool DataNode::has(std::string_view field) const { return json_->is_object() && json_->contains(field); }

DataNode DataNode::at(std::size_t index) const {
    if (!json_->is_array() || index >= json_->size()) fail("an array with an element " + std::to_string(index));
    return DataNode(&(*json_)[index], path_ + "[" + std::to_string(index) + "]", file_, keep_);
}

std::size_t DataNode::size() const {
    if (!json_->is_array()) fail("an array");
    return json_->size();
}

// An empty array gives an empty list, while anything but an array throws in size().
std::vector<DataNode> DataNode::items() const {
    std::vector<DataNode> out;
    for (std::size_t i = 0, n = size(); i < n; ++i) out.push_back(at(i));
    return out;
}

std::vector<std::string> DataNode::keys() const {
    if (!json_->is_object()) fail("an object");
    std::vector<std::string> out;
    for (auto it = json_->begin(); it != json_->end(); ++it) out.push_back(it.key());
    return out;
}

double DataNode::number(double min, double max) const {
    if (!json_->is_number()) fail("a number" + range(min, max));
    double v = json_->get<double>();
    // Both bounds are inclusive. The finite check is needed because NaN compares false against
    // either bound and would slip through.
    if (!std::isfinite(v) || v < min || v > max) fail("a number" + range(min, max));
    return v;
}

int DataNode::integer(long long min, long long max) const {
    // Goes by how the number is written: 3 passes, 3.0 is stored as floating point and is refused.
    if (!json_->is_number_integer()) fail("a whole number" + range(double(min), double(max)));
    long long v = json_->get<long long>();
    if (v < min || v > max) fail("a whole number" + range(double(min), double(max)));
    // Keeps the value only while the bounds lie within int, as the default ones do.
    return static_cast<int>(v);
}

std::string DataNode::string() const {
    if (!json_->is_string()) fail("a text");
    return json_->get<std::string>();
}

bool DataNode::boolean() const {
    if (!json_->is_boolean()) fail("true or false");
    return json_->get<bool>();
}

Vector3 DataNode::vector3() const {
    if (json_->is_array()) {
        if (json_->size() != 3) fail("three numbers [x, y, z]");
        // Reading through child nodes makes an error name the exact component, such as "[1]" or
        // ".y".
        return {at(0).numberF(), at(1).numberF(), at(2).numberF()};
    }
    if (json_->is_object()) return {numberF("x"), numberF("y"), numberF("z")};
    fail("three numbers [x, y, z]");
}

std::vector<float> DataNode::numbers(double min, double max) const {
    std::vector<float> out;
    // The range applies to each element, and the first bad one throws with its index in the path.
    for (auto& n : items()) out.push_back(n.numberF(min, max));
    return out;
}

float DataNode::numberOr(std::string_view field, float fallback, double min, double max) const {
    // The fallback stands in only for an absent field and isn't range-checked itself. A present
    // value of the wrong kind, null included, still throws. The other "Or" readers follow the same
    // rule.
    return has(field) ? (*this)[field].numberF(min, max) : fallback;
}

int DataNode::integerOr(std::string_view field, int fallback, long long min, long long max) const {
    return has(field) ? (*this)[field].integer(min, max) : fallback;
}

std::string DataNode::stringOr(std::string_view field, std::string fallback) const {
    return has(field) ? (*this)[field].string() : std::move(fallback);
}

bool DataNode::booleanOr(std::string_view field, bool fallback) const {
    return has(field) ? (*this)[field].boolean() : fallback;
}

}  // namespace eng
