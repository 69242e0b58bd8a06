#pragma once
// The store the app keeps keys in.

#include <memory>
#include <string>

#include "platform/secrets/secret_store.h"

namespace kelvo::platform {

// The Secret Service when one answers, else secrets in memory: never a file.
// The first call loads the keyring's module (secret_service_module.h); when
// it can't be loaded, the store is memory and the loader's message is written
// to standard error.
std::unique_ptr<SecretStore> openSecretStore(std::string service);

}  // namespace kelvo::platform
