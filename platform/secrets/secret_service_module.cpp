// The entry point of kelvo-secret-service.so (secret_service_module.h): the
// one symbol the module exports. Nothing thrown inside leaves it.

#include "platform/secrets/secret_service_module.h"

#include "platform/secrets/secret_service_store.h"

namespace kelvo::platform {

namespace {

std::expected<std::unique_ptr<SecretStore>, SecretStoreError> connect(const std::string& service) noexcept {
    try {
        auto store = SecretServiceStore::connect(service);
        if (!store) return std::unexpected(std::move(store.error()));
        return std::unique_ptr<SecretStore>(std::move(*store));
    } catch (const std::exception& error) {
        return std::unexpected(SecretStoreError{.operation = "connect", .account = "", .message = error.what()});
    }
}

}  // namespace

}  // namespace kelvo::platform

extern "C" __attribute__((visibility("default"))) const kelvo::platform::SecretServiceModule* kelvo_secret_service() {
    static const kelvo::platform::SecretServiceModule module{.connect = kelvo::platform::connect};
    return &module;
}
