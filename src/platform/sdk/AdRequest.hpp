#pragma once
/// A primary-network ad request, made with its builder (`AdRequest::Builder().Build()`); the game sends
/// them empty.
#include <string>
#include <utility>
#include <vector>

namespace eng {

class AdRequest {
public:
    class Builder;

    const std::vector<std::string>& keywords() const { return keywords_; }
    const std::vector<std::pair<std::string, std::string>>& extras() const { return extras_; }
    bool empty() const { return keywords_.empty() && extras_.empty(); }

private:
    std::vector<std::string> keywords_;
    std::vector<std::pair<std::string, std::string>> extras_;
};

class AdRequest::Builder {
public:
    /// A targeting keyword.
    Builder& AddKeyword(std::string keyword) {
        request_.keywords_.push_back(std::move(keyword));
        return *this;
    }
    /// A network extra (key and value).
    Builder& AddExtra(std::string key, std::string value) {
        request_.extras_.emplace_back(std::move(key), std::move(value));
        return *this;
    }
    AdRequest Build() const { return request_; }

private:
    AdRequest request_;
};

}  // namespace eng
