// The providers' keys over a store whose writes can be refused.
#include <gtest/gtest.h>

#include "KelvoMacApp/model/sidekick/sidekick_keys.h"
#include "platform/secrets/fakes/refusing_secret_store.h"

namespace kelvo::app {
namespace {

using P = SidekickProvider;

TEST(SidekickKeys, SavesUnchangedUnderTheProvidersAccountAndRemovesOnEmpty) {
    platform::RefusingSecretStore store;
    SidekickKeys keys(store);
    EXPECT_EQ(keys.get(P::custom), std::nullopt);
    ASSERT_TRUE(keys.set(std::string(" sk-1 "), P::custom).has_value());
    // Asks the store directly: the account is named "custom" and the spaces around the key are
    // kept.
    EXPECT_EQ(store.get("custom")->value_or(""), " sk-1 ") << "stored without trimming";
    EXPECT_EQ(keys.get(P::custom), " sk-1 ");
    EXPECT_EQ(keys.get(P::ollama), std::nullopt);

    // An empty string and no value both mean removal. Each round saves a key first, so there is
    // something to remove.
    for (const std::optional<std::string>& cleared : {std::optional<std::string>(""), std::optional<std::string>()}) {
        ASSERT_TRUE(keys.set(std::string("sk-2"), P::custom).has_value());
        ASSERT_TRUE(keys.set(cleared, P::custom).has_value());
        EXPECT_EQ(keys.get(P::custom), std::nullopt);
        EXPECT_FALSE(keys.hasKey(P::custom));
    }
    EXPECT_EQ(keys.backend(), platform::SecretBackend::memory);
}

TEST(SidekickKeys, ARefusedSaveKeepsTheStoredKey) {
    platform::RefusingSecretStore store;
    SidekickKeys keys(store);
    ASSERT_TRUE(keys.set(std::string("sk-old"), P::custom).has_value());
    store.refuseWrites = true;
    // The refused save must hand back the account it failed on and leave both the stored key and
    // the flag behind hasKey() alone.
    auto saved = keys.set(std::string("sk-new"), P::custom);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error().account, "custom");
    EXPECT_EQ(store.removals, 0) << "a save never deletes first";
    EXPECT_EQ(keys.get(P::custom), "sk-old");
    EXPECT_TRUE(keys.hasKey(P::custom));
}

TEST(SidekickKeys, ReadinessReadsTheCachedFlag) {
    platform::RefusingSecretStore store;
    // The qualified call goes to the base class, which puts the key in place before SidekickKeys
    // exists.
    ASSERT_TRUE(store.MemorySecretStore::set("custom", "sk-1").has_value());
    SidekickKeys keys(store);
    EXPECT_TRUE(keys.hasKey(P::custom));
    EXPECT_FALSE(keys.hasKey(P::lmstudio));
    // Counted after the first hasKey() of both providers, since those may still ask the store. The
    // repeats below must not add a read.
    const int reads = store.reads;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(keys.hasKey(P::custom));
        EXPECT_FALSE(keys.hasKey(P::lmstudio));
    }
    EXPECT_EQ(store.reads, reads) << "drawing asks the store nothing more";
    // A removal made through SidekickKeys has to update the cached flag, or the provider would
    // still look ready.
    ASSERT_TRUE(keys.set(std::nullopt, P::custom).has_value());
    EXPECT_FALSE(keys.hasKey(P::custom));
}

}  // namespace
}  // namespace kelvo::app
