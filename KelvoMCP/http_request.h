#pragma once
// One HTTP/1.x request as the parser hands it over.

#include <map>
#include <string>

namespace kelvo::mcp {

struct HTTPRequest {
    std::string method;   // upper-cased
    std::string target;   // exactly as sent, query included
    std::string version;  // exactly as sent; begins with "HTTP/1."
    // Names trimmed and lower-cased; a repeated header holds its values
    // joined with ", " in the order received.
    std::map<std::string, std::string, std::less<>> headers;
    std::string body;  // decoded data for a chunked request

    // The target without its query and without one trailing "/" ("/" stays).
    std::string path() const;
    // The client asked to close after this request (or spoke HTTP/1.0
    // without asking to keep the connection).
    bool wantsClose() const;
    // The header's value, or nullptr when absent; `name` in lower case.
    const std::string* header(std::string_view name) const;
};

}  // namespace kelvo::mcp
