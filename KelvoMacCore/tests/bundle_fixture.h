#pragma once
// App bundles for tests, made at test time. Information property lists are
// written by libplist in either form that real bundles use.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kelvo::testing {

enum class PlistForm { xml, binary };

struct PlistEntry {
    std::string key;
    std::variant<std::string, std::uint64_t> value;
};

// Writes `bundle`/Contents/Info.plist holding a dictionary of `entries`.
void writeInfoPlist(const std::filesystem::path& bundle, const std::vector<PlistEntry>& entries, PlistForm form);

// Makes an app bundle folder with an Info.plist holding the identifier and
// version that are given (an empty dictionary when neither is).
void makeApp(const std::filesystem::path& bundle, const std::optional<std::string>& bundleID,
             const std::optional<std::string>& version = std::nullopt, PlistForm form = PlistForm::xml);

}  // namespace kelvo::testing
