// Finding a module and its entry, on the keyring's module: the test program
// finds it through its run path, as programs outside the app folder do.
#include <gtest/gtest.h>

#include "platform/loadable_module.h"
#include "platform/secrets/secret_service_module.h"

namespace kelvo::platform {
namespace {

TEST(LoadableModule, GivesTheEntryOrSaysWhichModuleAndWhyNot) {
    auto entry = module_entry(kSecretServiceModule, kSecretServiceEntry);
    ASSERT_TRUE(entry.has_value()) << entry.error();
    using Entry = const SecretServiceModule* (*)();
    ASSERT_NE(reinterpret_cast<Entry>(*entry)(), nullptr);
    EXPECT_EQ(module_entry(kSecretServiceModule, kSecretServiceEntry), entry) << "loaded once, the same entry";

    struct Case {
        std::string file;
        const char* entry;
        std::string saying;
    };
    for (const Case& missing : {Case{"kelvo-no-such-module.so", kSecretServiceEntry, "kelvo-no-such-module.so"},
                                Case{kSecretServiceModule, "kelvo_no_such_entry", "kelvo_no_such_entry"}}) {
        auto found = module_entry(missing.file, missing.entry);
        ASSERT_FALSE(found.has_value()) << missing.file << " " << missing.entry;
        EXPECT_NE(found.error().find(missing.file), std::string::npos) << found.error();
        EXPECT_NE(found.error().find(missing.saying), std::string::npos) << found.error();
    }
}

}  // namespace
}  // namespace kelvo::platform
