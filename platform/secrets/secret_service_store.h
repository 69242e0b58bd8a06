#pragma once
// Secrets in the desktop's keyring through the Secret Service D-Bus API
// (libsecret), as generic-password items with the attributes "service" and
// "account". Only the D-Bus service is used, never libsecret's file backend.
// Built into the keyring's module (secret_service_module.h); programs open it
// through openSecretStore.

#include <memory>
#include <string>

#include "platform/secrets/secret_store.h"

namespace kelvo::platform {

class SecretServiceStore final : public SecretStore {
public:
    // Connects to the Secret Service; an error when none is reachable.
    static std::expected<std::unique_ptr<SecretServiceStore>, SecretStoreError> connect(std::string service);
    ~SecretServiceStore() override;

    std::expected<std::optional<std::string>, SecretStoreError> get(std::string_view account) override;
    std::expected<void, SecretStoreError> set(std::string_view account, std::string_view secret) override;
    std::expected<void, SecretStoreError> remove(std::string_view account) override;
    SecretBackend backend() const override { return SecretBackend::secretService; }

private:
    SecretServiceStore(void* connection, std::string service);

    void* connection_;  // SecretService*, owned
    std::string service_;
};

}  // namespace kelvo::platform
