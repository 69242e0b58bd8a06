/*
 * Joins request tokens into one space-framed string, so that a plain substring search can be
 * narrowed to whole-word matches.
 */
#include "KelvoIntent/request_padding.h"

namespace kelvo::intent {

PaddedRequest::PaddedRequest(const std::vector<std::string>& tokens) : padded_(" ") {
    for (const std::string& t : tokens) {
        padded_ += t;
        padded_ += ' ';
    }
}

bool PaddedRequest::has(std::string_view phrase) const {
    // A hit inside a longer word doesn't end the search: in " scanner scan " the hit at 1 runs
    // into "n" and fails, the one at 9 passes.
    for (std::size_t at = padded_.find(phrase); at != std::string::npos; at = padded_.find(phrase, at + 1)) {
        const std::size_t end = at + phrase.size();
        if (at > 0 && padded_[at - 1] == ' ' && end < padded_.size() && padded_[end] == ' ') return true;
    }
    return false;
}

bool PaddedRequest::hasAny(const std::vector<std::string>& phrases) const {
    for (const std::string& p : phrases) {
        if (has(p)) return true;
    }
    return false;
}

}  // namespace kelvo::intent
