/*
 * Turns JSON text into checked values and reports what is wrong with it. Text goes through
 * `PathSax`, which feeds the library's tree builder while tracking the current path, so a parse
 * failure can name its field. The finished tree is shared and read-only, and `root` hands out a
 * `DataNode` that points into it. Each step down to a field or element makes a new node with a
 * longer path, and the typed readers check kind and range before converting. Failures are thrown
 * as `DataError` with the file name, the path and a short preview of the value found.
 */
#include "platform/core/DataFile.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/core/Paths.hpp"

namespace eng {

using nlohmann::json;

namespace {
// Longest preview in bytes. `preview` stops soon after passing it, and `shortDump` takes a length
// above it as the sign that something was cut.
constexpr std::size_t kPreview = 60;

// A short preview of a value for a message. Bounded in depth and length: the value may be nested as deep
// as a file allows or hold megabytes, and a message must never cost more than a glance.
void preview(const json& j, std::string& out, int depth) {
    if (out.size() > kPreview) return;
    if (j.is_array() || j.is_object()) {
        const bool array = j.is_array();
        // The outermost value has depth 0, so four levels are opened and a fifth is abbreviated:
        // [[[[[1]]]]] shows as [[[[[...]]]]]. Empty containers are still written as they are,
        // since they cost nothing.
        if (depth >= 4 && !j.empty()) {
            out += array ? "[...]" : "{...}";
            return;
        }
        out += array ? '[' : '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end() && out.size() <= kPreview; ++it) {
            if (!first) out += ',';
            first = false;
            if (!array) out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace) + ":";
            preview(*it, out, depth + 1);
        }
        // Written even when the loop stopped early. The text is then already past `kPreview`, so
        // `shortDump` cuts this bracket off again.
        out += array ? ']' : '}';
        return;
    }
    if (j.is_string() && j.get_ref<const std::string&>().size() > kPreview) {
        // The cut at 60 bytes may split a multi-byte character, and a strict dump would throw on
        // the broken half; the replace handler writes a substitute character instead. With its two
        // quotes the result exceeds `kPreview`, so `shortDump` marks it as shortened.
        out += json(j.get_ref<const std::string&>().substr(0, kPreview)).dump(-1, ' ', false, json::error_handler_t::replace);
        return;
    }
    out += j.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string shortDump(const json& j) {
    std::string s;
    preview(j, s, 0);
    // A preview of exactly 60 bytes stays whole; a longer one keeps 57 bytes and gets three dots,
    // which makes 60 again.
    return s.size() > kPreview ? s.substr(0, kPreview - 3) + "..." : s;
}

// The parser keeps its own stack, but everything that walks a value afterwards recurses; a file nested
// deeper than any real data is refused while it is parsed (PathSax stops at the level too deep), and this
// finds that level's line for the message. Returns the line of the first level too deep.
std::size_t tooDeepAt(std::string_view text, int maxDepth) {
    int depth = 0;
    std::size_t line = 1;
    // Brackets inside strings don't nest anything, so strings are skipped. An escaped quote must
    // not end one: in "a\"[" the backslash sets `escaped`, the inner quote clears it, and the
    // bracket is still read as text.
    bool inString = false, escaped = false;
    for (char c : text) {
        if (c == '\n') ++line;
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The test must agree with `PathSax::tooDeep`: with a limit of 64 the 64th open
            // bracket passes and the 65th gives its line. A return of 0 means that no level was
            // too deep.
            if (++depth > maxDepth) return line;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return 0;
}
// The result starts with a space so that it can follow "a number" directly: 50 and 1000 give "
// from 50 to 1000". An infinite end is left out, and two infinite ends give an empty string. The
// stream prints six significant digits, so large limits appear rounded.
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
// Builds the value as the library's own parser does, and keeps the path to the value being read, so an
// error the parser finds (a number beyond double range, text that is not UTF-8) names its field.
class PathSax {
public:
    explicit PathSax(json& root) : dom_(root) {}

    bool null() { return value() && dom_.null(); }
    bool boolean(bool v) { return value() && dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return value() && dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return value() && dom_.number_float(v, s); }
    bool string(json::string_t& v) { return value() && dom_.string(v); }
    bool binary(json::binary_t& v) { return value() && dom_.binary(v); }
    bool start_object(std::size_t n) {
        // The container is itself an element of the array around it, so it is counted there before
        // its own frame is pushed. Returning false from a callback makes the library stop parsing.
        value();
        if (tooDeep()) return false;
        frames_.push_back({false, 0, {}});
        return dom_.start_object(n);
    }
    bool key(json::string_t& k) {
        // The name stays in the frame until the next key replaces it, so every error inside this
        // field's value, however deep, has it in its path.
        frames_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() {
        frames_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        value();
        if (tooDeep()) return false;
        frames_.push_back({true, 0, {}});
        return dom_.start_array(n);
    }
    bool end_array() {
        frames_.pop_back();
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
        // The value that failed never arrived: in an array it is the next element.
        if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
        return dom_.parse_error(position, token, e);
    }

    /// True once a value nested deeper than a file may go was met (the parse stopped there).
    bool stoppedTooDeep() const { return stoppedTooDeep_; }

    // Joins the open frames from the outside in. With field "bikes", an array whose fourth element
    // has begun (count 4) and field "mass", the result is bikes[3].mass. The check for a count of
    // 0 keeps the unsigned subtraction from wrapping round.
    std::string where() const {
        std::string p;
        for (const Frame& f : frames_) {
            if (f.array) p += "[" + std::to_string(f.count == 0 ? 0 : f.count - 1) + "]";
            else if (!f.key.empty()) p += (p.empty() ? "" : ".") + f.key;
        }
        return p.empty() ? "top level" : p;
    }

private:
    struct Frame {
        bool array;
        std::size_t count;  // elements begun so far, for an array
        std::string key;    // the field being read, for an object
    };
    // Called for each value before the builder gets it, to move the index of the enclosing array
    // on. It always returns true, so that it can be chained in front of the builder's call.
    bool value() {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().count;
        return true;
    }
    // Tested before a frame is pushed: 64 open frames are allowed and the container that would be
    // the 65th is refused. The flag tells `parse` why parsing stopped, since this path throws
    // nothing.
    bool tooDeep() {
        if (frames_.size() < static_cast<std::size_t>(DataNode::kMaxDepth)) return false;
        stoppedTooDeep_ = true;
        return true;
    }
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<Frame> frames_;
    bool stoppedTooDeep_ = false;
};

}  // namespace

DataFile DataFile::parse(std::string_view text, std::string name) {
    DataFile f;
    f.name_ = std::make_shared<const std::string>(std::move(name));
    auto root = std::make_shared<json>();
    PathSax sax(*root);
    try {
        // The returned bool isn't needed: syntax errors come out of the builder as exceptions, and
        // the one silent stop sets the flag tested next.
        json::sax_parse(text.begin(), text.end(), &sax);
        if (sax.stoppedTooDeep())
            throw DataError(*f.name_ + ": line " + std::to_string(tooDeepAt(text, DataNode::kMaxDepth)) +
                            ": expected values nested at most " + std::to_string(DataNode::kMaxDepth) +
                            " levels deep");
    } catch (const DataError&) {
        // `DataError` is itself a `std::exception`, so without this handler the last one below
        // would wrap the finished message a second time. The handlers must stay ordered from the
        // narrowest type to the widest.
        throw;
    } catch (const json::out_of_range& e) {
        // A number beyond double range ("1e400"): the place is known, the parser's text names the number.
        std::string what = e.what();
        auto quote = what.find('\'');
        std::string found = quote == std::string::npos ? "" : what.substr(quote + 1, what.rfind('\'') - quote - 1);
        throw DataError(*f.name_ + ": " + sax.where() + ": expected a number within ±1.8e308, found " + found);
    } catch (const json::exception& e) {
        // The parser's message carries the line and column (and says so for text that is not UTF-8).
        throw DataError(*f.name_ + ": not valid JSON at " + sax.where() + ": " + e.what());
    } catch (const std::exception& e) {
        throw DataError(*f.name_ + ": could not be read: " + e.what());
    }
    // The tree is handed over only once it is complete, and is const from here on, which is what
    // lets nodes keep plain pointers into it.
    f.json_ = std::move(root);
    return f;
}

DataFile DataFile::loadPath(const std::filesystem::path& file, std::string displayName) {
    if (displayName.empty()) displayName = file.string();
    // Binary mode passes the bytes on unchanged, with no translation of line ends on Windows.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(displayName + ": can't be read (missing or not readable)");
    std::ostringstream buf;
    // An empty file copies nothing and leaves `buf` empty; `parse` then refuses the empty text as
    // invalid JSON at the top level.
    buf << in.rdbuf();
    return parse(buf.str(), std::move(displayName));
}

DataFile DataFile::load(std::string_view relative) {
    // An empty result means that the path was refused, and no file is opened then.
    auto path = Paths::inside(Paths::contentDir(), relative);
    if (!path) throw DataError("data/" + std::string(relative) + ": refused, the path leaves the data folder");
    return loadPath(*path, "data/" + std::string(relative));
}

// The node shares ownership of the tree and the name, so it stays usable after the `DataFile` is
// gone. The empty path stands for the top level.
DataNode DataFile::root() const { return DataNode(json_.get(), "", name_, json_); }

// `j` must point into the tree that `keep` owns: `json_` is a bare pointer, and holding `keep_` is
// what keeps its target alive. `file` must not be null, because `fail` reads it.
DataNode::DataNode(const json* j, std::string path, std::shared_ptr<const std::string> file,
                   std::shared_ptr<const json> keep)
    : json_(j), path_(std::move(path)), file_(std::move(file)), keep_(std::move(keep)) {}

void DataNode::fail(std::string_view expected) const {
    std::string where = path_.empty() ? "top level" : path_;
    throw DataError(*file_ + ": " + where + ": expected " + std::string(expected) + ", found " + shortDump(*json_));
}

DataNode DataNode::operator[](std::string_view field) const {
    if (!json_->is_object()) fail("an object with a field \"" + std::string(field) + "\"");
    // A field whose value is null counts as present here and in `has`; the complaint then comes
    // from the typed reader, about the null it found.
    auto it = json_->find(field);
    std::string p = path_.empty() ? std::string(field) : path_ + "." + std::string(field);
    if (it == json_->end()) {
        throw DataError(*file_ + ": " + p + ": missing (expected a field \"" + std::string(field) + "\")");
    }
    return DataNode(&*it, std::move(p), file_, keep_);
}

// False for anything that isn't an object, so the readers with a fallback return it there instead
// of throwing.
bool DataNode::has(std::string_view field) const { return json_->is_object() && json_->contains(field); }

DataNode DataNode::at(std::size_t index) const {
    if (!json_->is_array() || index >= json_->size()) fail("an array with an element " + std::to_string(index));
    return DataNode(&(*json_)[index], path_ + "[" + std::to_string(index) + "]", file_, keep_);
}

// Every call of `fail` throws, so the branches need no else. Reading five entries with limits 2
// and 4 says "expected a list of 2 to 4 entries (found 5)", followed by the preview. Equal limits
// are tested first, so a limit of 0 to 0 reads "a list of 0 entries".
void DataNode::failCount(std::size_t minItems, std::size_t maxItems) const {
    std::string what = json_->is_object() ? " fields" : " entries";
    if (minItems == maxItems) fail("a list of " + std::to_string(minItems) + what);
    if (minItems == 0) fail("a list of at most " + std::to_string(maxItems) + what + " (found " +
                            std::to_string(json_->size()) + ")");
    fail("a list of " + std::to_string(minItems) + " to " + std::to_string(maxItems) + what + " (found " +
         std::to_string(json_->size()) + ")");
}

std::size_t DataNode::size(std::size_t maxItems) const {
    if (!json_->is_array()) fail("an array");
    if (json_->size() > maxItems) failCount(0, maxItems);
    return json_->size();
}

std::vector<DataNode> DataNode::items(std::size_t maxItems) const { return items(0, maxItems); }

std::vector<DataNode> DataNode::items(std::size_t minItems, std::size_t maxItems) const {
    if (!json_->is_array()) fail("an array");
    // Both limits are checked before any node is made, so an overlong list costs no allocation.
    if (json_->size() < minItems || json_->size() > maxItems) failCount(minItems, maxItems);
    std::vector<DataNode> out;
    out.reserve(json_->size());
    // Each node carries its own path and a share of the tree, so the result may outlive this node,
    // as it does in a loop over `node["limbs"].items(64)`.
    for (std::size_t i = 0, n = json_->size(); i < n; ++i) out.push_back(at(i));
    return out;
}

std::vector<std::string> DataNode::keys(std::size_t maxItems) const {
    if (!json_->is_object()) fail("an object");
    if (json_->size() > maxItems) failCount(0, maxItems);
    std::vector<std::string> out;
    for (auto it = json_->begin(); it != json_->end(); ++it) out.push_back(it.key());
    return out;
}

double DataNode::number(double min, double max) const {
    if (!json_->is_number()) fail("a number" + range(min, max));
    double v = json_->get<double>();
    // NaN compares false with both limits and would slip through them, hence the separate test for
    // a finite value. Both ends of the range are allowed.
    if (!std::isfinite(v) || v < min || v > max) fail("a number" + range(min, max));
    return v;
}

float DataNode::numberF(double min, double max) const {
    constexpr double kFloat = std::numeric_limits<float>::max();
    // Narrowing the limits first means the cast never meets a value too large for a float, which
    // would be undefined behaviour. A range left open therefore shows up in messages as the float
    // limits.
    return static_cast<float>(number(std::max(min, -kFloat), std::min(max, kFloat)));
}

int DataNode::integer(long long min, long long max) const {
    // The limits are cut down to those of int first, so that the cast at the end can't lose
    // anything whatever range the caller gave.
    min = std::max<long long>(min, std::numeric_limits<int>::min());
    max = std::min<long long>(max, std::numeric_limits<int>::max());
    // The way the number is written decides: 3 is accepted, while 3.0 is stored as a
    // floating-point value and refused.
    if (!json_->is_number_integer()) fail("a whole number" + range(double(min), double(max)));
    // An unsigned value beyond the signed range would wrap round into it.
    if (json_->is_number_unsigned() && json_->get<unsigned long long>() > static_cast<unsigned long long>(max))
        fail("a whole number" + range(double(min), double(max)));
    long long v = json_->get<long long>();
    if (v < min || v > max) fail("a whole number" + range(double(min), double(max)));
    return static_cast<int>(v);
}

std::string DataNode::string(std::size_t maxLength) const {
    if (!json_->is_string()) fail("a text");
    const auto& s = json_->get_ref<const std::string&>();
    if (s.size() > maxLength) fail("a text of at most " + std::to_string(maxLength) + " characters");
    return s;
}

bool DataNode::boolean() const {
    // Nothing is converted: 0, 1 and "true" are refused as well.
    if (!json_->is_boolean()) fail("true or false");
    return json_->get<bool>();
}

Vector3 DataNode::vector3(double min, double max) const {
    if (json_->is_array()) {
        if (json_->size() != 3) fail("three numbers [x, y, z]" + range(min, max));
        // Going through `at` gives each component its own path, so a bad second one is reported as
        // seat[1]. Braces evaluate from left to right, so the first bad component is the one
        // named.
        return {at(0).numberF(min, max), at(1).numberF(min, max), at(2).numberF(min, max)};
    }
    if (json_->is_object()) return {numberF("x", min, max), numberF("y", min, max), numberF("z", min, max)};
    fail("three numbers [x, y, z]" + range(min, max));
}

Vector3 DataNode::size3(double min, double max) const {
    Vector3 v = vector3(min, max);
    // Tested after the conversion to float, so a number too small for a float, such as 1e-50, has
    // become 0 and is refused, even when `min` is below it.
    if (v.x <= 0 || v.y <= 0 || v.z <= 0) fail("three sizes above 0" + range(min, max));
    return v;
}

std::vector<float> DataNode::numbers(double min, double max, std::size_t minItems, std::size_t maxItems) const {
    std::vector<float> out;
    // The count is checked as a whole before any number is read, and a bad number is reported with
    // its index.
    for (auto& n : items(minItems, maxItems)) out.push_back(n.numberF(min, max));
    return out;
}

// The fallback stands in for a missing field only: one that is present but of the wrong kind or
// out of range still throws. The fallback itself isn't checked against the range, and the other
// readers with a fallback work the same way.
float DataNode::numberOr(std::string_view field, float fallback, double min, double max) const {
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
