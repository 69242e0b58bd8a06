#pragma once
// Secrets held in this process only: the store used when no Secret Service
// answers, and the fake for tests. A read may come from a worker thread while
// the GUI thread saves.

#include <map>
#include <mutex>
#include <string>

#include "platform/secrets/secret_store.h"

namespace kelvo::platform {

class MemorySecretStore : public SecretStore {
public:
    std::expected<std::optional<std::string>, SecretStoreError> get(std::string_view account) override {
        std::lock_guard lock(mutex_);
        auto found = secrets_.find(std::string(account));
        if (found == secrets_.end()) return std::optional<std::string>();
        return std::optional<std::string>(found->second);
    }
    std::expected<void, SecretStoreError> set(std::string_view account, std::string_view secret) override {
        std::lock_guard lock(mutex_);
        secrets_[std::string(account)] = std::string(secret);
        return {};
    }
    std::expected<void, SecretStoreError> remove(std::string_view account) override {
        std::lock_guard lock(mutex_);
        secrets_.erase(std::string(account));
        return {};
    }
    SecretBackend backend() const override { return SecretBackend::memory; }

private:
    std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> secrets_;
};

}  // namespace kelvo::platform
