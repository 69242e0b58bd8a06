#pragma once
// A secret store opened on its first use. Reaching the Secret Service can
// start one and wait seconds, so the app makes this at start and the store
// behind it is opened by whichever call comes first, on that call's thread
// (the app makes sure that is a worker). Every call may come from any thread.

#include <functional>
#include <memory>
#include <mutex>

#include "platform/secrets/secret_store.h"

namespace kelvo::platform {

class LazySecretStore final : public SecretStore {
public:
    using Open = std::function<std::unique_ptr<SecretStore>()>;

    // `open` runs once, at the first call of any of the methods below.
    explicit LazySecretStore(Open open) : open_(std::move(open)) {}

    std::expected<std::optional<std::string>, SecretStoreError> get(std::string_view account) override {
        return store().get(account);
    }
    std::expected<void, SecretStoreError> set(std::string_view account, std::string_view secret) override {
        return store().set(account, secret);
    }
    std::expected<void, SecretStoreError> remove(std::string_view account) override { return store().remove(account); }
    SecretBackend backend() const override { return store().backend(); }

private:
    SecretStore& store() const {
        std::call_once(once_, [this] { store_ = open_(); });
        return *store_;
    }

    Open open_;
    mutable std::once_flag once_;
    mutable std::unique_ptr<SecretStore> store_;
};

}  // namespace kelvo::platform
