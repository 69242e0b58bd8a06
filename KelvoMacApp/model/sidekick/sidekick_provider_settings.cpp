// Provider settings written by the store: each provider's model, the API
// provider's address and key; and the look at the keyring that readiness
// reads, made on the model's pool.
#include <QPointer>

#include "KelvoMacApp/foundation/background.h"
#include "KelvoMacApp/model/app_model.h"
#include "KelvoMacApp/model/sidekick/provider_settings.h"
#include "KelvoMacApp/model/sidekick/sidekick.h"
#include "KelvoMacApp/model/sidekick/sidekick_keys.h"

namespace kelvo::app {

namespace {
// The futures are made outside the coroutines: g++ 12 mishandles a lambda
// capturing by value that is built inside a co_await expression.
QFuture<void> lookOffMain(QThreadPool& pool, SidekickKeys* keys) {
    return offMain(pool, [keys] { (void)keys->get(SidekickProvider::custom); });
}

QFuture<std::optional<std::string>> readOffMain(QThreadPool& pool, SidekickKeys* keys) {
    return offMain(pool, [keys] { return keys->get(SidekickProvider::custom); });
}

QFuture<Sidekick::KeySave> saveOffMain(QThreadPool& pool, SidekickKeys* keys, std::string key) {
    return offMain(pool, [keys, key = std::move(key)] { return keys->set(key, SidekickProvider::custom); });
}
}  // namespace

void Sidekick::saveModel(std::string_view model, SidekickProvider provider) {
    provider_settings::saveModel(defaults_, model, provider);
}

std::optional<std::string> Sidekick::baseURL(SidekickProvider provider) const {
    return provider_settings::baseURL(defaults_, provider);
}

void Sidekick::saveBaseURL(std::string_view address) {
    provider_settings::saveBaseURL(defaults_, address, SidekickProvider::custom);
}

QCoro::Task<> Sidekick::lookForKeys() {
    QPointer<AppModel> model = model_;
    SidekickKeys* keys = environment_.keys;
    if (!model || !keys) co_return;
    co_await lookOffMain(model->pool(), keys);
    if (!model) co_return;
    noteKeys();
}

void Sidekick::noteKeys() {
    SidekickKeys* keys = environment_.keys;
    keyStored_.set(keys->seen(SidekickProvider::custom).value_or(false));
    keyBackend_.set(keys->seenBackend());
    // Until the person picks one, the default follows what is ready, a stored key included.
    if (!providerChosen()) defaultProvider_.set(firstReadyProvider());
}

QCoro::Task<std::optional<std::string>> Sidekick::readKey() {
    QPointer<AppModel> model = model_;
    SidekickKeys* keys = environment_.keys;
    if (!model || !keys) co_return std::nullopt;
    std::optional<std::string> key = co_await readOffMain(model->pool(), keys);
    if (!model) co_return std::nullopt;
    noteKeys();
    co_return key;
}

QCoro::Task<Sidekick::KeySave> Sidekick::saveKey(std::string key) {
    QPointer<AppModel> model = model_;
    SidekickKeys* keys = environment_.keys;
    if (!model || !keys)
        co_return std::unexpected(platform::SecretStoreError{
            .operation = "save", .account = "custom", .message = "no keyring or memory store was given"});
    KeySave saved = co_await saveOffMain(model->pool(), keys, std::move(key));
    if (!model) co_return saved;
    if (saved)
        keyProblem_.set(std::nullopt);
    else
        keyProblem_.set("The key wasn't saved: " + saved.error().message + ".");
    noteKeys();
    co_return saved;
}

}  // namespace kelvo::app
