#include "platform/loadable_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace kelvo::platform {

namespace {

// The app folder's Frameworks and the program's own folder, when the program's path can be read.
std::vector<std::string> placesBesideProgram(const std::string& file) {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path folder = program.parent_path();
    return {(folder.parent_path() / "Frameworks" / file).string(), (folder / file).string()};
}

}  // namespace

std::expected<void*, std::string> module_entry(const std::string& file, const char* entry) {
    void* module = nullptr;
    for (const std::string& path : placesBesideProgram(file)) {
        std::error_code error;
        if (!std::filesystem::exists(path, error)) continue;
        module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module) break;
        // A module that is there but will not load says why; looking on would hide it.
        return std::unexpected("the module " + file + " could not be loaded: " + ::dlerror());
    }
    if (!module) module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return std::unexpected("the module " + file + " could not be loaded: " + ::dlerror());
    void* found = ::dlsym(module, entry);
    if (!found) return std::unexpected("the module " + file + " has no " + entry + ": " + ::dlerror());
    return found;
}

}  // namespace kelvo::platform
