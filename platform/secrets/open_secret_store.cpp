/*
 * Picks the store for keys: the Secret Service through its loadable module, or a memory store when
 * the module does not load or its connect fails.
 */
#include "platform/secrets/open_secret_store.h"

#include <cstdio>

#include "platform/loadable_module.h"
#include "platform/secrets/memory_secret_store.h"
#include "platform/secrets/secret_service_module.h"

namespace kelvo::platform {

namespace {

std::expected<const SecretServiceModule*, std::string> loadModule() {
    auto entry = module_entry(kSecretServiceModule, kSecretServiceEntry);
    if (!entry) return std::unexpected(std::move(entry.error()));
    using Entry = const SecretServiceModule* (*)();
    return reinterpret_cast<Entry>(*entry)();
}

}  // namespace

std::unique_ptr<SecretStore> openSecretStore(std::string service) {
    // Runs loadModule once per process and keeps a failure too, so a failed load is not retried;
    // connecting is tried again on each call.
    static const std::expected<const SecretServiceModule*, std::string> module = loadModule();
    if (!module) {
        std::fprintf(stderr, "Kelvo: keys are kept in memory only: %s\n", module.error().c_str());
        return std::make_unique<MemorySecretStore>();
    }
    if (auto store = (*module)->connect(service)) return std::move(*store);
    return std::make_unique<MemorySecretStore>();
}

}  // namespace kelvo::platform
