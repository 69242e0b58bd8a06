/*
 * Holds what is fixed about each provider in one constant table and answers the property getters
 * from it. A provider's enum value is its index into the table, so a getter is a single array
 * access, while `fromRaw` goes the other way by searching the stored text. The group headers work
 * alike, indexed by `Kind`. Nothing here changes at run time, so the returned views stay valid for
 * the whole program.
 */
#include "KelvoMacApp/model/sidekick/sidekick_provider.h"

namespace kelvo::app {

namespace {

using Kind = SidekickProvider::Kind;

// One provider's fixed facts. The views point at string literals, so rows can be copied and handed
// out without owning any text. The two fields that may be empty reach callers through `present`,
// which turns an empty text into none.
struct ProviderRow {
    SidekickProvider::Value value;
    std::string_view raw;
    std::string_view title;
    Kind kind;
    bool tested;
    std::string_view program;  // empty: not a command-line provider
    std::string_view installURL;  // empty: none
    std::string_view privacy;
};

// One row per case, in declared order (a test holds the two together).
constexpr std::array<ProviderRow, 10> kProviders{{
    {.value = SidekickProvider::apple, .raw = "apple", .title = "Apple (on this Mac)", .kind = Kind::onDevice,
     .tested = true, .program = "", .installURL = "",
     .privacy = "Apple's on-device model. Nothing leaves this Mac."},
    {.value = SidekickProvider::claude, .raw = "claude", .title = "Claude Code", .kind = Kind::cli,
     .tested = true, .program = "claude", .installURL = "https://docs.anthropic.com/en/docs/claude-code/setup",
     .privacy = "Through Claude Code and your Anthropic account. Questions and Kelvo's results go to Anthropic."},
    {.value = SidekickProvider::codex, .raw = "codex", .title = "Codex", .kind = Kind::cli,
     .tested = false, .program = "codex", .installURL = "https://github.com/openai/codex#quickstart",
     .privacy = "Through Codex and your OpenAI account. Questions and Kelvo's results go to OpenAI."},
    {.value = SidekickProvider::gemini, .raw = "gemini", .title = "Gemini CLI", .kind = Kind::cli,
     .tested = false, .program = "gemini", .installURL = "https://github.com/google-gemini/gemini-cli#quickstart",
     .privacy = "Through Gemini CLI and your Google account. Questions and Kelvo's results go to Google."},
    {.value = SidekickProvider::antigravity, .raw = "antigravity", .title = "Antigravity", .kind = Kind::cli,
     .tested = false, .program = "agy", .installURL = "https://antigravity.google/download",
     .privacy = "Through Antigravity and your Google account. Questions and Kelvo's results go to Google."},
    {.value = SidekickProvider::opencode, .raw = "opencode", .title = "OpenCode", .kind = Kind::cli,
     .tested = false, .program = "opencode", .installURL = "https://opencode.ai/docs/",
     .privacy = "Through OpenCode and the provider it's set up with. Questions and Kelvo's results go there."},
    {.value = SidekickProvider::ollama, .raw = "ollama", .title = "Ollama (local)", .kind = Kind::local,
     .tested = true, .program = "", .installURL = "https://ollama.com/download",
     .privacy = "A model running in Ollama on this Mac. Nothing leaves this Mac."},
    {.value = SidekickProvider::lmstudio, .raw = "lmstudio", .title = "LM Studio (local)", .kind = Kind::local,
     .tested = true, .program = "", .installURL = "https://lmstudio.ai/download",
     .privacy = "A model running in LM Studio on this Mac. Nothing leaves this Mac."},
    {.value = SidekickProvider::custom, .raw = "custom", .title = "Other (API key)", .kind = Kind::apiKey,
     .tested = true, .program = "", .installURL = "",
     .privacy = "To the API you set up, with your key. Questions and Kelvo's results go there."},
    {.value = SidekickProvider::tamri, .raw = "tamri", .title = "Tamri AI", .kind = Kind::ours,
     .tested = false, .program = "", .installURL = "",
     .privacy = "Tamri's own model, coming later."},
}};

// Indexed by the numeric value of `Kind`, so the texts must stay in the enum's declared order:
// `cli` is 2 and gives "Your AI apps". Swapping two kinds in the header without swapping these
// would mislabel both groups.
constexpr std::array<std::string_view, 5> kKindHeaders{"On this Mac", "Local models", "Your AI apps", "API key",
                                                       "Coming"};

// Indexes without a search or a bounds check: `ollama` has the value 6 and so reads the seventh
// row. A case added to the enum needs its row at the same position, and the array sizes raised
// with it, or later providers read a neighbour's facts.
const ProviderRow& row(SidekickProvider provider) { return kProviders[std::size_t(SidekickProvider::Value(provider))]; }

// Lets the table use plain empty literals while callers get a real none. For `ollama` the program
// is empty, so `programName` gives none, but `installURL` still gives its download page.
std::optional<std::string_view> present(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return text;
}

}  // namespace

// Built on the first call and shared afterwards. The order matters beyond display:
// `firstReadyProvider` walks this list and takes the first match within a group.
const std::array<SidekickProvider, 10>& SidekickProvider::allCases() {
    static const std::array<SidekickProvider, 10> cases{apple, claude, codex, gemini, antigravity,
                                                        opencode, ollama, lmstudio, custom, tamri};
    return cases;
}

// Compares the whole text exactly, case included: "claude" finds its row, "Claude" gives none.
// Since raw values are also what gets stored, changing one in the table makes texts saved earlier
// come back as none.
std::optional<SidekickProvider> SidekickProvider::fromRaw(std::string_view raw) {
    for (const auto& r : kProviders)
        if (r.raw == raw) return SidekickProvider(r.value);
    return std::nullopt;
}

std::string_view SidekickProvider::rawValue() const { return row(*this).raw; }
std::string_view SidekickProvider::title() const { return row(*this).title; }
SidekickProvider::Kind SidekickProvider::kind() const { return row(*this).kind; }
bool SidekickProvider::tested() const { return row(*this).tested; }
std::optional<std::string_view> SidekickProvider::programName() const { return present(row(*this).program); }
std::optional<std::string_view> SidekickProvider::installURL() const { return present(row(*this).installURL); }
std::string_view SidekickProvider::privacy() const { return row(*this).privacy; }

// The header is looked up by position in `kKindHeaders`; unlike a provider's raw value, it is a
// text for display and has no lookup back to its kind.
std::string_view SidekickProvider::rawValue(Kind kind) { return kKindHeaders[std::size_t(kind)]; }

const std::array<SidekickProvider::Kind, 5>& SidekickProvider::allKinds() {
    static const std::array<Kind, 5> kinds{Kind::onDevice, Kind::local, Kind::cli, Kind::apiKey, Kind::ours};
    return kinds;
}

}  // namespace kelvo::app
