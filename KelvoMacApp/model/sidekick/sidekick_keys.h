#pragma once
// The providers' API keys in the secret store, one item per provider under
// the service "app.kelvo.Kelvo.sidekick" with the provider's raw value as the
// account. Opening the keyring can take seconds and a locked one can prompt,
// so every method that asks the store runs on a worker thread; the GUI thread
// asks only `seen` and `seenBackend`, which read what the last look found and
// never touch the store. Qt-free.

#include <array>
#include <atomic>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "KelvoMacApp/model/sidekick/sidekick_provider.h"
#include "platform/secrets/secret_store.h"

namespace kelvo::app {

class SidekickKeys {
public:
    static constexpr const char* kService = "app.kelvo.Kelvo.sidekick";

    // `store` outlives this object.
    explicit SidekickKeys(platform::SecretStore& store) : store_(store) {}

    // The stored key; none when there is none or the store cannot be read.
    std::optional<std::string> get(SidekickProvider provider);
    // Saves a present, non-empty key unchanged in place of the old one; an
    // absent or empty key removes it. A failed save keeps the old key.
    std::expected<void, platform::SecretStoreError> set(const std::optional<std::string>& key,
                                                        SidekickProvider provider);
    // Whether a key is stored, as last seen; looks when it never has.
    bool hasKey(SidekickProvider provider);
    // Where the keys are held: the keyring, or memory for this session only.
    platform::SecretBackend backend() const;

    // Whether a key is stored, as last seen; none before the first look.
    // Never asks the store.
    std::optional<bool> seen(SidekickProvider provider) const;
    // Where the keys are held, once the store has been asked anything.
    std::optional<platform::SecretBackend> seenBackend() const;

private:
    // Whether a key is stored, as last seen: -1 not looked yet, 0 no, 1 yes.
    void remember(SidekickProvider provider, bool present);

    void rememberBackend() const;

    platform::SecretStore& store_;
    std::array<std::atomic<std::int8_t>, 10> present_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // -1 not asked yet, else the backend's value.
    mutable std::atomic<int> backend_{-1};
};

}  // namespace kelvo::app
