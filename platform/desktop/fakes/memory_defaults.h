/*
 * Keeps the preferences in an ordered map that a test can also fill or inspect directly; such
 * direct edits leave the write count alone.
 */
#pragma once
// Preferences held in memory, with a count of writes for tests.

#include <map>
#include <string>

#include "platform/desktop/defaults.h"

namespace kelvo::platform {

class MemoryDefaults : public Defaults {
public:
    std::optional<std::string> string(std::string_view key) const override {
        auto found = values.find(std::string(key));
        if (found == values.end()) return std::nullopt;
        return found->second;
    }
    void setString(std::string_view key, std::string_view value) override {
        values[std::string(key)] = std::string(value);
        // Counts every call, even one that stores the value already there; remove() does not
        // count.
        ++writes;
    }
    void remove(std::string_view key) override { values.erase(std::string(key)); }

    std::map<std::string, std::string> values;
    int writes = 0;
};

}  // namespace kelvo::platform
