#pragma once
// The person's preferences (the user defaults of the original design): plain
// texts under verbatim keys. The app's implementation is an INI file in
// $XDG_CONFIG_HOME/Kelvo/Kelvo.conf; tests use one held in memory.

#include <optional>
#include <string>
#include <string_view>

namespace kelvo::platform {

class Defaults {
public:
    virtual ~Defaults() = default;
    // The text under `key`; none when the key is absent.
    virtual std::optional<std::string> string(std::string_view key) const = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void remove(std::string_view key) = 0;
};

}  // namespace kelvo::platform
