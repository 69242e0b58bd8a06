#pragma once
// The assistant's ten providers: how each is named, grouped, stored and
// described. A value type with the cases of `Value`, so `SidekickProvider::
// claude` reads as a case and `provider.title()` as its property. Qt-free.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvo::app {

class SidekickProvider {
public:
    // Declared order is the order of every list of providers.
    enum Value : std::uint8_t { apple, claude, codex, gemini, antigravity, opencode, ollama, lmstudio, custom, tamri };
    // The provider groups, in the provider menu's order.
    enum class Kind : std::uint8_t { onDevice, local, cli, apiKey, ours };

    constexpr SidekickProvider(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    static const std::array<SidekickProvider, 10>& allCases();
    // The provider stored as `raw` (thread file, preferences); none for an
    // unrecognised text.
    static std::optional<SidekickProvider> fromRaw(std::string_view raw);

    // The case name; also the provider's identity and its stored form.
    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    // Menus, settings rows and readiness texts; shown through the wording table.
    std::string_view title() const;
    Kind kind() const;
    // False marks a ready provider as experimental in the views.
    bool tested() const;
    // The program a command-line provider runs; none for other kinds.
    std::optional<std::string_view> programName() const;
    // Where the program or server is obtained; none for apple, custom, tamri.
    std::optional<std::string_view> installURL() const;
    // One sentence on where questions and results go.
    std::string_view privacy() const;

    // The group header of `kind` ("On this Mac", "Local models", ...).
    static std::string_view rawValue(Kind kind);
    static const std::array<Kind, 5>& allKinds();

private:
    Value value_;
};

}  // namespace kelvo::app
