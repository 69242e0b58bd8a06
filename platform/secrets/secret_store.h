#pragma once
// Small secrets (API keys) kept per account under one service name. The real
// store is the desktop's Secret Service; without one they live in memory for
// the session only. No implementation ever writes a secret to a file of ours.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace kelvo::platform {

enum class SecretBackend {
    secretService,  // the desktop's keyring over D-Bus
    memory,         // this process only; gone when it quits
};

struct SecretStoreError {
    std::string operation;  // "read", "save" or "remove"
    std::string account;
    std::string message;
};

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // The secret of `account`; none when there is none. A secret that is not
    // valid UTF-8 reads as none.
    virtual std::expected<std::optional<std::string>, SecretStoreError> get(std::string_view account) = 0;
    // Replaces the account's secret in place: when the write fails, the
    // secret stored before is still there.
    virtual std::expected<void, SecretStoreError> set(std::string_view account, std::string_view secret) = 0;
    // Removes the account's secret; removing none is success.
    virtual std::expected<void, SecretStoreError> remove(std::string_view account) = 0;
    virtual SecretBackend backend() const = 0;
};

}  // namespace kelvo::platform
