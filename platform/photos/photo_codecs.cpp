/*
 * Loads the decoding module on first use and hands out its function table, remembering either the
 * table or the loader's error for the rest of the process.
 */
#include "platform/photos/photo_codecs.h"

#include <dlfcn.h>

#include <cstdio>

namespace kelvo::platform {

namespace {

std::expected<const PhotoCodecs*, std::string> load() {
    // RTLD_LOCAL: the codecs' libraries stay out of the symbol lookups of everything else.
    void* module = ::dlopen(kPhotoCodecsModule, RTLD_NOW | RTLD_LOCAL);
    if (!module) return std::unexpected(std::string(::dlerror()));
    using Entry = const PhotoCodecs* (*)();
    auto entry = reinterpret_cast<Entry>(::dlsym(module, kPhotoCodecsEntry));
    if (!entry) return std::unexpected(std::string(::dlerror()));
    return entry();
}

}  // namespace

std::expected<const PhotoCodecs*, std::string> photo_codecs() {
    // The language runs a local static's initializer once, with other threads waiting for it. A
    // failed load is therefore neither retried nor reported again.
    static const std::expected<const PhotoCodecs*, std::string> codecs = [] {
        auto loaded = load();
        if (!loaded) std::fprintf(stderr, "kelvo: no photo decoding: %s\n", loaded.error().c_str());
        return loaded;
    }();
    return codecs;
}

}  // namespace kelvo::platform
