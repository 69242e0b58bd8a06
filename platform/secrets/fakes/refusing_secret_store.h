/*
 * Counts each read, write and removal before passing it on to the memory store, so a test can see
 * both how often the store was used and what it holds.
 */
#pragma once
// A store in memory whose writes can be refused, as a locked keyring does.

#include "platform/secrets/memory_secret_store.h"

namespace kelvo::platform {

class RefusingSecretStore final : public MemorySecretStore {
public:
    std::expected<std::optional<std::string>, SecretStoreError> get(std::string_view account) override {
        ++reads;
        return MemorySecretStore::get(account);
    }
    std::expected<void, SecretStoreError> set(std::string_view account, std::string_view secret) override {
        ++writes;
        // A refused write is still counted, and the secret already held stays as it was. Removals
        // are not affected.
        if (refuseWrites)
            return std::unexpected(SecretStoreError{.operation = "save", .account = std::string(account),
                                                    .message = "the keyring is locked"});
        return MemorySecretStore::set(account, secret);
    }
    std::expected<void, SecretStoreError> remove(std::string_view account) override {
        ++removals;
        return MemorySecretStore::remove(account);
    }

    bool refuseWrites = false;
    int reads = 0;
    int writes = 0;
    int removals = 0;
};

}  // namespace kelvo::platform
