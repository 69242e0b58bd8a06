#pragma once
// The keyring lives in its own module, kelvo-secret-service.so in the app
// folder's Contents/Frameworks: libsecret brings GIO, GObject and a dozen
// more libraries that a start would otherwise load before its first window,
// for a store used only when the assistant reads or saves a key.

#include <expected>
#include <memory>
#include <string>

#include "platform/secrets/secret_store.h"

namespace kelvo::platform {

// What the module offers.
struct SecretServiceModule {
    // SecretServiceStore::connect: the Secret Service's store, or why none
    // answers. Never throws.
    std::expected<std::unique_ptr<SecretStore>, SecretStoreError> (*connect)(const std::string& service) noexcept;
};

inline constexpr const char* kSecretServiceModule = "kelvo-secret-service.so";
// extern "C" const SecretServiceModule* kelvo_secret_service() in the module.
inline constexpr const char* kSecretServiceEntry = "kelvo_secret_service";

}  // namespace kelvo::platform
