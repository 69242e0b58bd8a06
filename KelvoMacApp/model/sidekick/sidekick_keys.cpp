/*
 * Answers whether a provider's key is stored from a cached flag, and goes to the secret store to
 * read, save or remove the key itself. Each store call is followed by `rememberBackend`, and its
 * outcome goes into `present_`, which `seen` later reads. The flags are atomics, so a worker can
 * write them while another thread reads.
 */
#include "KelvoMacApp/model/sidekick/sidekick_keys.h"

namespace kelvo::app {

namespace {
std::size_t slot(SidekickProvider provider) { return std::size_t(SidekickProvider::Value(provider)); }
}  // namespace

void SidekickKeys::remember(SidekickProvider provider, bool present) { present_[slot(provider)].store(present ? 1 : 0); }

void SidekickKeys::rememberBackend() const { backend_.store(int(store_.backend())); }

platform::SecretBackend SidekickKeys::backend() const {
    rememberBackend();
    return platform::SecretBackend(backend_.load());
}

std::optional<bool> SidekickKeys::seen(SidekickProvider provider) const {
    const std::int8_t present = present_[slot(provider)].load();
    if (present < 0) return std::nullopt;
    return present > 0;
}

std::optional<platform::SecretBackend> SidekickKeys::seenBackend() const {
    const int backend = backend_.load();
    if (backend < 0) return std::nullopt;
    return platform::SecretBackend(backend);
}

std::optional<std::string> SidekickKeys::get(SidekickProvider provider) {
    auto stored = store_.get(provider.rawValue());
    rememberBackend();
    if (!stored) {
        // An unreadable store counts as holding none until the next save.
        remember(provider, false);
        return std::nullopt;
    }
    // A stored but empty string is returned as it is, yet flagged as no key.
    remember(provider, stored->has_value() && !(*stored)->empty());
    return *stored;
}

std::expected<void, platform::SecretStoreError> SidekickKeys::set(const std::optional<std::string>& key,
                                                                  SidekickProvider provider) {
    if (!key || key->empty()) {
        auto removed = store_.remove(provider.rawValue());
        rememberBackend();
        // After a failed removal the flag keeps its last value, since the key may still be there.
        if (removed) remember(provider, false);
        return removed;
    }
    auto saved = store_.set(provider.rawValue(), *key);
    rememberBackend();
    if (saved) remember(provider, true);
    return saved;
}

bool SidekickKeys::hasKey(SidekickProvider provider) {
    // `get` leaves 0 or 1 on both of its paths, so the second load is never -1.
    if (present_[slot(provider)].load() < 0) get(provider);
    return present_[slot(provider)].load() > 0;
}

}  // namespace kelvo::app
