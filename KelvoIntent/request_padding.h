#pragma once
// "Has a phrase": the tokens joined by single spaces, framed by one space on
// each side, contain the phrase framed the same way.

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::intent {

class PaddedRequest {
public:
    explicit PaddedRequest(const std::vector<std::string>& tokens);

    bool has(std::string_view phrase) const;
    bool hasAny(const std::vector<std::string>& phrases) const;
    const std::string& text() const { return padded_; }

private:
    std::string padded_;
};

}  // namespace kelvo::intent
