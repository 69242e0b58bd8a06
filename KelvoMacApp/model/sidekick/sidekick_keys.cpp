#include "KelvoMacApp/model/sidekick/sidekick_keys.h"

namespace kelvo::app {

namespace {
std::size_t slot(SidekickProvider provider) { return std::size_t(SidekickProvider::Value(provider)); }
}  // namespace

std::optional<std::string> SidekickKeys::get(SidekickProvider provider) {
    auto stored = store_.get(provider.rawValue());
    if (!stored) {
        // An unreadable store counts as holding none until the next save.
        present_[slot(provider)] = false;
        return std::nullopt;
    }
    present_[slot(provider)] = stored->has_value() && !(*stored)->empty();
    return *stored;
}

std::expected<void, platform::SecretStoreError> SidekickKeys::set(const std::optional<std::string>& key,
                                                                  SidekickProvider provider) {
    if (!key || key->empty()) {
        auto removed = store_.remove(provider.rawValue());
        if (removed) present_[slot(provider)] = false;
        return removed;
    }
    auto saved = store_.set(provider.rawValue(), *key);
    if (saved) present_[slot(provider)] = true;
    return saved;
}

bool SidekickKeys::hasKey(SidekickProvider provider) {
    if (!present_[slot(provider)]) get(provider);
    return present_[slot(provider)].value_or(false);
}

}  // namespace kelvo::app
