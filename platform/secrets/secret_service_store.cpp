/*
 * Keeps secrets in the desktop's Secret Service through libsecret's blocking calls. connect opens
 * a session and hands it to the store, which holds it until destruction. Each later call builds an
 * attribute table from the store's service name and the account, and the service finds the item by
 * those two values. A GError from libsecret is turned into a SecretStoreError by failure().
 */
#include "platform/secrets/secret_service_store.h"

#include <libsecret/secret.h>

namespace kelvo::platform {

namespace {

// Generic passwords, matched by attributes alone, as secret-tool writes them.
const SecretSchema kSchema = {
    "org.freedesktop.Secret.Generic",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"account", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, {}}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

// The table has no destroy functions, so it only borrows its keys and values. The account is
// copied because a string_view need not end in a null byte; the service string is not, and must
// outlive this object. A copy would release the table twice and share pointers into the first
// object's account_.
struct Attributes {
    Attributes(const std::string& service, std::string_view account) : account_(account) {
        table = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(table, const_cast<char*>("service"), const_cast<char*>(service.c_str()));
        g_hash_table_insert(table, const_cast<char*>("account"), account_.data());
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    GHashTable* table;

private:
    std::string account_;
};

// Takes ownership of error and frees it once the message is copied, so callers must not use it
// afterwards. A null error gets a general message.
SecretStoreError failure(std::string operation, std::string_view account, GError* error) {
    std::string message = error != nullptr ? error->message : "the Secret Service did not answer";
    if (error != nullptr) g_error_free(error);
    return SecretStoreError{.operation = std::move(operation), .account = std::string(account), .message = message};
}

SecretService* serviceOf(void* connection) { return static_cast<SecretService*>(connection); }

}  // namespace

std::expected<std::unique_ptr<SecretServiceStore>, SecretStoreError> SecretServiceStore::connect(std::string service) {
    GError* error = nullptr;
    // Opening a session asks the service itself, so a bus without a keyring
    // fails here rather than at the first save.
    SecretService* connection = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    if (connection == nullptr) return std::unexpected(failure("connect", "", error));
    return std::unique_ptr<SecretServiceStore>(new SecretServiceStore(connection, std::move(service)));
}

SecretServiceStore::SecretServiceStore(void* connection, std::string service)
    : connection_(connection), service_(std::move(service)) {}

SecretServiceStore::~SecretServiceStore() { g_object_unref(serviceOf(connection_)); }

std::expected<std::optional<std::string>, SecretStoreError> SecretServiceStore::get(std::string_view account) {
    Attributes attributes(service_, account);
    GError* error = nullptr;
    SecretValue* value = secret_service_lookup_sync(serviceOf(connection_), &kSchema, attributes.table, nullptr, &error);
    // A null value is also the answer when no item matches, so the error has to be checked first
    // to tell a failed read from an absent secret.
    if (error != nullptr) return std::unexpected(failure("read", account, error));
    if (value == nullptr) return std::optional<std::string>();
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::optional<std::string> text;
    // A secret that is not valid UTF-8 leaves text empty, so the caller sees the same result as
    // for an absent one.
    if (g_utf8_validate(bytes, gssize(length), nullptr)) text = std::string(bytes, length);
    secret_value_unref(value);
    return text;
}

std::expected<void, SecretStoreError> SecretServiceStore::set(std::string_view account, std::string_view secret) {
    Attributes attributes(service_, account);
    // The length is passed because the view need not end in a null byte.
    SecretValue* value = secret_value_new(secret.data(), gssize(secret.size()), "text/plain");
    std::string label = "Kelvo (" + std::string(account) + ")";
    GError* error = nullptr;
    // An item with the same attributes is updated in place, never removed
    // first, so a refused write keeps the old secret.
    gboolean stored = secret_service_store_sync(serviceOf(connection_), &kSchema, attributes.table,
                                                SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr, &error);
    secret_value_unref(value);
    if (!stored) return std::unexpected(failure("save", account, error));
    return {};
}

std::expected<void, SecretStoreError> SecretServiceStore::remove(std::string_view account) {
    Attributes attributes(service_, account);
    GError* error = nullptr;
    // The return value is also false when nothing matched, so only the error decides. Removing an
    // account that has no secret therefore succeeds.
    secret_service_clear_sync(serviceOf(connection_), &kSchema, attributes.table, nullptr, &error);
    if (error != nullptr) return std::unexpected(failure("remove", account, error));
    return {};
}

}  // namespace kelvo::platform
