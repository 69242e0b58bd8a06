#include "platform/loadable_module.h"

#include <dlfcn.h>

#include <cstddef>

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


// The folders the dynamic loader searches for the program (its run path included).
std::vector<std::string> placesOnRunPath(const std::string& file) {
    void* program = ::dlopen(nullptr, RTLD_NOW);
    if (!program) return {};
    Dl_serinfo size{};
    std::vector<std::string> places;
    if (::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size > 0) {
        std::vector<std::byte> buffer(size.dls_size);
        auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
        *info = size;
        if (::dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
            for (unsigned i = 0; i < info->dls_cnt; ++i)
                places.push_back((std::filesystem::path(info->dls_serpath[i].dls_name) / file).string());
        }
    }
    ::dlclose(program);
    return places;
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
    // The program's own search folders, tried by full path: a bare name would be
    // looked up from the caller of dlopen, which a sanitizer's interceptor replaces.
    if (!module) {
        for (const std::string& path : placesOnRunPath(file)) {
            std::error_code error;
            if (!std::filesystem::exists(path, error)) continue;
            module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (module) break;
            return std::unexpected("the module " + file + " could not be loaded: " + ::dlerror());
        }
    }
    if (!module) module = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return std::unexpected("the module " + file + " could not be loaded: " + ::dlerror());
    void* found = ::dlsym(module, entry);
    if (!found) return std::unexpected("the module " + file + " has no " + entry + ": " + ::dlerror());
    return found;
}

}  // namespace kelvo::platform
