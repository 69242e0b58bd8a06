#pragma once
// A module's resource bundle: a folder "<Name>.bundle" holding one string
// table per language, "<language>.lproj/Localizable.json" (an object from
// English text to translated text). The English text is the key and the
// fallback, so a bundle without a table for the language, or no bundle at all
// (the main bundle stands in), shows English.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "KelvoKit/KelvoCore/export.h"

namespace kelvo::kit {

// Where a process's code lies: the running executable and the shared library
// that holds a module's code. Either may be unknown.
struct ResourceLocations {
    std::optional<std::filesystem::path> executableFolder;
    std::optional<std::filesystem::path> libraryFile;

    // The running process's, with the library that holds `codeAddress`.
    KELVOKIT_API static ResourceLocations ofProcess(const void* codeAddress);
};

class KELVOKIT_API ResourceBundle {
public:
    // The stand-in when no bundle is found: it holds no translation.
    static ResourceBundle mainBundle();

    // The five folders to look in, in order: the executable's folder, its
    // ../Resources, the library's resources (../Resources beside the library's
    // folder), the library's folder, that folder's parent. Unknown ones are left out.
    static std::vector<std::filesystem::path> candidates(const ResourceLocations& locations);

    // The first candidate folder that holds `bundleName` as a folder; the
    // main bundle when none does.
    static ResourceBundle find(std::string_view bundleName, const ResourceLocations& locations);

    // None for the main bundle.
    const std::optional<std::filesystem::path>& location() const { return location_; }

    // `english` in `language` (an ICU language code such as "de"; empty means
    // the current locale's); `english` itself where there is no translation.
    std::string localizedString(std::string_view english, std::string_view language = {}) const;

private:
    struct Tables;
    explicit ResourceBundle(std::optional<std::filesystem::path> location);

    std::optional<std::filesystem::path> location_;
    std::shared_ptr<Tables> tables_;  // string tables read on first use, per language
};

}  // namespace kelvo::kit
