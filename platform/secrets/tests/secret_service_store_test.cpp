// The key store as the app opens it. Run plainly (no session bus) it must fall
// back to memory; run by run_with_keyring.sh (KELVO_TEST_KEYRING=1) it must
// reach gnome-keyring. Either way no file we can see may hold the key.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/secrets/open_secret_store.h"
#include "platform/secrets/secret_service_store.h"
#include "test-support/scratch_dir.h"

namespace kelvo::platform {
namespace {

// run_with_keyring.sh greps its whole folder for these after the run.
constexpr std::string_view kKey = "kelvo-test-key-7f3a";
constexpr std::string_view kSecondKey = "kelvo-test-key-9b1c";
constexpr const char* kService = "app.kelvo.Kelvo.sidekick";

bool withKeyring() {
    const char* flag = std::getenv("KELVO_TEST_KEYRING");
    return flag != nullptr && std::string_view(flag) == "1";
}

std::vector<std::filesystem::path> filesHolding(const std::filesystem::path& root, std::string_view text) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string contents{std::istreambuf_iterator<char>(in), {}};
        if (contents.find(text) != std::string::npos) found.push_back(entry.path());
    }
    return found;
}

// The stored text, none, or "<error: ...>" for a failed read.
std::optional<std::string> read(SecretStore& store, std::string_view account) {
    auto stored = store.get(account);
    if (!stored) return "<error: " + stored.error().message + ">";
    return *stored;
}

// How many items the keyring holds for `account`, as secret-tool lists them.
int keyringItems(const std::string& account) {
    const std::string command =
        "secret-tool search --all service " + std::string(kService) + " account " + account + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    int items = 0;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) items += std::string_view(line).starts_with("[/");
    ::pclose(pipe);
    return items;
}

TEST(SecretStore, OpensTheKeyringWhenOneAnswersAndMemoryOtherwise) {
    auto store = openSecretStore(kService);
    EXPECT_EQ(store->backend(), withKeyring() ? SecretBackend::secretService : SecretBackend::memory);
    EXPECT_EQ(SecretServiceStore::connect(kService).has_value(), withKeyring());
}

TEST(SecretStore, SavesReplacesInPlaceAndRemoves) {
    auto store = openSecretStore(kService);
    ASSERT_EQ(read(*store, "custom"), std::optional<std::string>());
    ASSERT_TRUE(store->set("custom", kKey).has_value());
    EXPECT_EQ(read(*store, "custom"), std::optional<std::string>(kKey));
    EXPECT_EQ(read(*store, "ollama"), std::optional<std::string>()) << "one item per account";

    ASSERT_TRUE(store->set("custom", kSecondKey).has_value());
    EXPECT_EQ(read(*store, "custom"), std::optional<std::string>(kSecondKey));
    if (withKeyring()) {
        EXPECT_EQ(keyringItems("custom"), 1) << "replaced in place, not added beside";
    }
    // A second store sees what the first saved only in the keyring.
    auto other = openSecretStore(kService);
    EXPECT_EQ(read(*other, "custom"),
              withKeyring() ? std::optional<std::string>(kSecondKey) : std::optional<std::string>());

    ASSERT_TRUE(store->remove("custom").has_value());
    EXPECT_EQ(read(*store, "custom"), std::optional<std::string>());
    EXPECT_TRUE(store->remove("custom").has_value()) << "removing nothing is no failure";
    EXPECT_EQ(filesHolding(testing::scratch_root(), kKey), std::vector<std::filesystem::path>());
    EXPECT_EQ(filesHolding(testing::scratch_root(), kSecondKey), std::vector<std::filesystem::path>());
}

TEST(SecretStore, AKeyringItemThatIsNotUtf8ReadsAsNone) {
    if (!withKeyring()) GTEST_SKIP() << "needs the keyring";
    auto store = SecretServiceStore::connect(kService);
    ASSERT_TRUE(store.has_value()) << store.error().message;
    ASSERT_TRUE((*store)->set("lmstudio", "\xff\xfe key").has_value());
    EXPECT_EQ(read(**store, "lmstudio"), std::optional<std::string>());
    EXPECT_TRUE((*store)->remove("lmstudio").has_value());
}

}  // namespace
}  // namespace kelvo::platform
