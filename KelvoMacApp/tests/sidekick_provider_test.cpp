// The provider table and each provider's preferences.
#include <gtest/gtest.h>

#include <set>

#include "KelvoMacApp/model/sidekick/provider_settings.h"
#include "KelvoMacApp/model/sidekick/sidekick_provider.h"
#include "platform/desktop/fakes/memory_defaults.h"

namespace kelvo::app {
namespace {

using P = SidekickProvider;
using Kind = SidekickProvider::Kind;

// Compares the provider table with the expected rows position by position, so adding, removing or
// moving a provider means changing the rows here too. Each raw value is also sent back through
// fromRaw, which must return the same provider.
TEST(SidekickProviderTable, RowsInDeclaredOrderWithTheirFields) {
    struct Row {
        P provider;
        std::string_view raw;
        std::string_view title;
        Kind kind;
        bool tested;
        // Set only for the Kind::cli rows. The name can differ from the raw value: antigravity's
        // program is "agy".
        std::optional<std::string_view> program;
        bool hasInstallURL;
    };
    const std::vector<Row> rows{
        {P::apple, "apple", "Apple (on this Mac)", Kind::onDevice, true, std::nullopt, false},
        {P::claude, "claude", "Claude Code", Kind::cli, true, "claude", true},
        {P::codex, "codex", "Codex", Kind::cli, false, "codex", true},
        {P::gemini, "gemini", "Gemini CLI", Kind::cli, false, "gemini", true},
        {P::antigravity, "antigravity", "Antigravity", Kind::cli, false, "agy", true},
        {P::opencode, "opencode", "OpenCode", Kind::cli, false, "opencode", true},
        {P::ollama, "ollama", "Ollama (local)", Kind::local, true, std::nullopt, true},
        {P::lmstudio, "lmstudio", "LM Studio (local)", Kind::local, true, std::nullopt, true},
        {P::custom, "custom", "Other (API key)", Kind::apiKey, true, std::nullopt, false},
        {P::tamri, "tamri", "Tamri AI", Kind::ours, false, std::nullopt, false},
    };
    // An ASSERT, because the loop uses one index for both lists and would read past the end of a
    // shorter table.
    ASSERT_EQ(P::allCases().size(), rows.size());
    // Collects the privacy sentences to prove that no two providers share one: insert reports
    // false in its second member for a duplicate. The set holds views, so the texts must outlive
    // each loop pass.
    std::set<std::string_view> privacies;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        P p = P::allCases()[i];
        EXPECT_EQ(p, r.provider) << r.raw;
        EXPECT_EQ(p.rawValue(), r.raw);
        EXPECT_EQ(p.id(), r.raw);
        EXPECT_EQ(P::fromRaw(r.raw), std::optional<P>(r.provider));
        EXPECT_EQ(p.title(), r.title);
        EXPECT_EQ(p.kind(), r.kind) << r.raw;
        EXPECT_EQ(p.tested(), r.tested) << r.raw;
        EXPECT_EQ(p.programName(), r.program) << r.raw;
        EXPECT_EQ(p.installURL().has_value(), r.hasInstallURL) << r.raw;
        if (auto url = p.installURL()) {
            EXPECT_TRUE(url->starts_with("https://")) << r.raw;
        }
        EXPECT_TRUE(privacies.insert(p.privacy()).second) << r.raw;
    }
    // Lookup is case-sensitive, and unknown or empty text gives nullopt instead of some default
    // provider.
    EXPECT_EQ(P::fromRaw("Claude"), std::nullopt);
    EXPECT_EQ(P::fromRaw(""), std::nullopt);
    EXPECT_EQ(P(P::apple).privacy(), "Apple's on-device model. Nothing leaves this Mac.");
    EXPECT_EQ(P(P::opencode).privacy(),
              "Through OpenCode and the provider it's set up with. Questions and Kelvo's results go there.");
    EXPECT_EQ(P(P::tamri).privacy(), "Tamri's own model, coming later.");
}

// The kind's raw value doubles as its header text. Local models come before the AI apps here,
// although the provider table lists the command-line rows before the local ones.
TEST(SidekickProviderTable, KindHeadersInMenuOrder) {
    std::vector<std::string_view> headers;
    for (Kind kind : P::allKinds()) headers.push_back(P::rawValue(kind));
    EXPECT_EQ(headers, (std::vector<std::string_view>{"On this Mac", "Local models", "Your AI apps", "API key",
                                                      "Coming"}));
}

// The key ends in the provider's raw value, so renaming a raw value would lose track of models
// already saved under the old key.
TEST(SidekickProviderSettings, ModelIsStoredUnchangedUnderTheProvidersKey) {
    platform::MemoryDefaults defaults;
    EXPECT_EQ(provider_settings::savedModel(defaults, P::ollama), std::nullopt);
    provider_settings::saveModel(defaults, "llama3.2:3b", P::ollama);
    // An empty model is a stored value of its own: custom reads back as "", while lmstudio, never
    // saved, reads as nullopt.
    provider_settings::saveModel(defaults, "", P::custom);
    EXPECT_EQ(defaults.values.at("Kelvo.Sidekick.Model.ollama"), "llama3.2:3b");
    EXPECT_EQ(provider_settings::savedModel(defaults, P::ollama), "llama3.2:3b");
    EXPECT_EQ(provider_settings::savedModel(defaults, P::custom), "");
    EXPECT_EQ(provider_settings::savedModel(defaults, P::lmstudio), std::nullopt);
}

TEST(SidekickProviderSettings, BaseURLFallsBackToTheBuiltInOnlyWhenNothingIsStored) {
    platform::MemoryDefaults defaults;
    EXPECT_EQ(provider_settings::baseURL(defaults, P::ollama), "http://127.0.0.1:11434/v1");
    EXPECT_EQ(provider_settings::baseURL(defaults, P::lmstudio), "http://127.0.0.1:1234/v1");
    EXPECT_TRUE(provider_settings::baseURL(defaults, P::custom)->starts_with("https://"));
    // Providers without a server address of their own have no built-in to fall back on, so they
    // give nullopt.
    EXPECT_EQ(provider_settings::baseURL(defaults, P::claude), std::nullopt);
    EXPECT_EQ(provider_settings::baseURL(defaults, P::apple), std::nullopt);

    // Written straight into the store to test reading alone. A stored empty address hides the
    // built-in one, and the routing tests rely on this to get the sentence asking for a server
    // address.
    defaults.values["Kelvo.Sidekick.BaseURL.ollama"] = "";
    EXPECT_EQ(provider_settings::baseURL(defaults, P::ollama), "");
    provider_settings::saveBaseURL(defaults, "http://10.0.0.2:8080/v1", P::custom);
    EXPECT_EQ(defaults.values.at("Kelvo.Sidekick.BaseURL.custom"), "http://10.0.0.2:8080/v1");
    EXPECT_EQ(provider_settings::baseURL(defaults, P::custom), "http://10.0.0.2:8080/v1");
}

}  // namespace
}  // namespace kelvo::app
