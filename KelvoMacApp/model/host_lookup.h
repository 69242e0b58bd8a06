#pragma once
// An address's host name from the system resolver, and the seam the model
// asks it through (tests inject their own).

#include <functional>
#include <optional>
#include <string>

namespace kelvo::app {

// Asks for the name of `address` on the calling thread.
using HostLookup = std::function<std::optional<std::string>(const std::string& address)>;

// The reverse name of a numeric IPv4 or IPv6 address (no brackets); none for
// an address without a name or a text that is not a numeric address, which
// never causes a forward query. Blocking; safe on any thread.
std::optional<std::string> reverseLookup(const std::string& address);

}  // namespace kelvo::app
