#pragma once
// A property list file (XML or binary) read whole, with typed look-ups of a
// dictionary's values. Only reads.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::security {

class PropertyList {
public:
    // None when the file cannot be read or is not a property list.
    static std::optional<PropertyList> read(const std::string& path);

    bool isDictionary() const;
    std::size_t dictionarySize() const;
    // Values of the root dictionary; none when missing or of another type.
    std::optional<std::string> text(const std::string& key) const;
    std::optional<bool> boolean(const std::string& key) const;
    bool isDictionaryAt(const std::string& key) const;
    // An array whose elements are all texts; none otherwise.
    std::optional<std::vector<std::string>> texts(const std::string& key) const;

private:
    struct Free {
        void operator()(void* node) const;
    };
    PropertyList() = default;
    void* at(const std::string& key) const;
    std::shared_ptr<void> root_;
};

}  // namespace kelvo::security
