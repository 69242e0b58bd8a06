/*
 * Answers questions about a parsed request: its path, whether the connection should close after
 * it, and the value of a header. The lookups rely on the lower-case names that the parser stores.
 */
#include "KelvoMCP/http_request.h"

#include <algorithm>
#include <cctype>

namespace kelvo::mcp {
namespace {

std::string lowercased(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

}  // namespace

std::string HTTPRequest::path() const {
    // Split at "?" into at most two pieces, skipping empty ones.
    std::string_view first = target;
    // "/mcp/?a=1" gives "/mcp/" here and "/mcp" once the slash is dropped. With nothing before the
    // mark, the text after it is used, so "?a" gives "a".
    if (const auto mark = target.find('?'); mark != std::string::npos) {
        first = std::string_view(target).substr(0, mark);
        if (first.empty()) first = std::string_view(target).substr(mark + 1);
        if (first.empty()) first = target;  // no pieces at all: the whole target
    }
    std::string result(first);
    if (result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

bool HTTPRequest::wantsClose() const {
    const std::string* connection = header("connection");
    const std::string value = connection ? lowercased(*connection) : std::string();
    if (value.find("close") != std::string::npos) return true;
    // HTTP/1.0 closes unless keep-alive was asked for; later versions stay open unless "close"
    // appears.
    return version == "HTTP/1.0" && value.find("keep-alive") == std::string::npos;
}

const std::string* HTTPRequest::header(std::string_view name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? nullptr : &it->second;
}

}  // namespace kelvo::mcp
