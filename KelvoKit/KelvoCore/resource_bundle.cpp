/*
 * Finds a bundle folder on disk and translates English texts from its per-language tables.
 * ofProcess gives the starting paths, candidates turns them into folders, and find takes the first
 * that holds the bundle. localizedString then loads a language's table on first use and keeps it.
 * Copies of a bundle share the tables and their lock.
 */
#include "KelvoKit/KelvoCore/resource_bundle.h"

#include <dlfcn.h>
#include <unicode/locid.h>

#include <fstream>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace kelvo::kit {

namespace fs = std::filesystem;

using StringTable = std::unordered_map<std::string, std::string>;

struct ResourceBundle::Tables {
    std::mutex lock;
    std::map<std::string, StringTable, std::less<>> byLanguage;
};

namespace {

// A table that cannot be read is no table: lookups fall back to English.
StringTable readTable(const fs::path& file) {
    StringTable table;
    std::ifstream in(file);
    if (!in) return table;
    // With exceptions off, malformed text parses to a discarded value, which is no object and so
    // gives an empty table.
    const auto parsed = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) return table;
    for (const auto& [key, value] : parsed.items()) {
        if (value.is_string()) table.emplace(key, value.get<std::string>());
    }
    return table;
}

}  // namespace

ResourceLocations ResourceLocations::ofProcess(const void* codeAddress) {
    ResourceLocations locations;
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) locations.executableFolder = executable.parent_path();
    Dl_info info{};
    if (dladdr(codeAddress, &info) != 0 && info.dli_fname != nullptr) {
        // dli_fname can be a relative path, which absolute resolves against the current directory.
        const fs::path library = fs::absolute(info.dli_fname, error);
        if (!error) locations.libraryFile = library;
    }
    return locations;
}

ResourceBundle::ResourceBundle(std::optional<fs::path> location)
    : location_(std::move(location)), tables_(std::make_shared<Tables>()) {}

ResourceBundle ResourceBundle::mainBundle() { return ResourceBundle(std::nullopt); }

std::vector<fs::path> ResourceBundle::candidates(const ResourceLocations& locations) {
    std::vector<fs::path> folders;
    // Folders are worked out lexically, like the platform's URLs, so a
    // missing folder on the way does not hide a later one.
    if (locations.executableFolder) {
        folders.push_back(*locations.executableFolder);
        folders.push_back(locations.executableFolder->parent_path() / "Resources");
    }
    if (locations.libraryFile) {
        // For /opt/app/bin/../lib/libx.so this gives /opt/app/lib, so the folders added are
        // /opt/app/Resources, /opt/app/lib and /opt/app.
        const fs::path libraryFolder = locations.libraryFile->lexically_normal().parent_path();
        folders.push_back(libraryFolder.parent_path() / "Resources");
        folders.push_back(libraryFolder);
        folders.push_back(libraryFolder.parent_path());
    }
    return folders;
}

ResourceBundle ResourceBundle::find(std::string_view bundleName, const ResourceLocations& locations) {
    for (const fs::path& folder : candidates(locations)) {
        const fs::path bundle = folder / bundleName;
        std::error_code error;
        // The overload with an error code returns false for a missing or unreadable path instead
        // of throwing, so the search goes on.
        if (fs::is_directory(bundle, error)) return ResourceBundle(bundle);
    }
    return mainBundle();
}

std::string ResourceBundle::localizedString(std::string_view english, std::string_view language) const {
    if (!location_) return std::string(english);
    const std::string wanted = language.empty() ? icu::Locale::getDefault().getLanguage() : std::string(language);
    // Held while the file is read too, so two threads asking for one language load it once.
    std::scoped_lock guard(tables_->lock);
    auto found = tables_->byLanguage.find(wanted);
    if (found == tables_->byLanguage.end()) {
        const StringTable table = readTable(*location_ / (wanted + ".lproj") / "Localizable.json");
        // An empty table is kept as well, so a missing file is tried only once per language.
        found = tables_->byLanguage.emplace(wanted, table).first;
    }
    const auto entry = found->second.find(std::string(english));
    return entry == found->second.end() ? std::string(english) : entry->second;
}

}  // namespace kelvo::kit
