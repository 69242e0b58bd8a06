// kelvo-intent: the request-understanding road from the command line, for
// trying requests out. Each request (an argument, or a line of standard
// input) is understood, decided against a snapshot and printed as one JSON
// object: "intent", "label" and "decision".
//
//   kelvo-intent [--context FILE] [--intent JSON]... [TEXT...]

#include <cstdio>
#include <cstdlib>
#include <expected>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "KelvoIntent/harness/context_json.h"
#include "KelvoIntent/harness/decision_json.h"
#include "KelvoIntent/intent_json.h"
#include "KelvoIntent/intent_router.h"
#include "KelvoIntent/intent_validator.h"
#include "KelvoIntent/path_verdicts.h"
#include "engine/guard/safety.h"

namespace {

using namespace kelvo::intent;

constexpr const char* kUsage = "usage: kelvo-intent [--context FILE] [--intent JSON]... [TEXT...]\n";

struct Options {
    std::string contextFile;
    std::vector<std::string> intents;  // stored forms, decided as they are
    std::vector<std::string> texts;
};

std::expected<Options, std::string> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--context" || arg == "--intent") && i + 1 < argc) {
            (arg == "--context" ? o.contextFile : o.intents.emplace_back()) = argv[++i];
        } else if (arg == "--help" || arg == "-h" || arg == "--context" || arg == "--intent") {
            return std::unexpected(kUsage);
        } else {
            o.texts.push_back(arg);
        }
    }
    return o;
}

std::expected<IntentContext, std::string> load_context(const std::string& file, const std::string& home) {
    if (file.empty()) {
        IntentContext empty;
        empty.home = home;
        return empty;
    }
    std::ifstream in(file);
    if (!in) return std::unexpected("can't read the context file " + file);
    const nlohmann::json value = nlohmann::json::parse(in, nullptr, false);
    if (value.is_discarded()) return std::unexpected("the context file " + file + " is not valid JSON");
    auto context = harness::contextFromJson(value, home);
    if (!context) return std::unexpected("the context file " + file + ": " + context.error());
    return context;
}

void print(const Intent& intent, const IntentValidator& validator) {
    const nlohmann::json line = {
        {"intent", toJson(intent)},
        {"label", intent.label()},
        {"decision", harness::toJson(validator.decide(intent))},
    };
    std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

std::expected<void, std::string> run(int argc, char** argv) {
    auto options = parse(argc, argv);
    if (!options) return std::unexpected(options.error());
    const char* home_env = std::getenv("HOME");
    auto context = load_context(options->contextFile, home_env ? home_env : "/");
    if (!context) return std::unexpected(context.error());

    // Paths are refused with the engine's own guard, its verdicts kept
    // between requests, as the app refuses them.
    const kelvo::safety::Safety guard(context->home);
    const auto verdicts = std::make_shared<PathVerdicts>(
        context->home, [guard](std::string_view path) -> std::optional<std::string> {
            if (auto refusal = guard.check_path(path)) return std::string(kelvo::refusal_text(*refusal));
            return std::nullopt;
        });
    const IntentValidator validator = IntentValidator::keeping(*context, verdicts);
    const IntentVocabulary vocabulary(*context);
    const IntentRouter router = IntentRouter::standard();

    for (const std::string& stored : options->intents) {
        const nlohmann::json value = nlohmann::json::parse(stored, nullptr, false);
        if (value.is_discarded()) return std::unexpected("--intent is not valid JSON");
        auto intent = intentFromJson(value);
        if (!intent) return std::unexpected("--intent: " + intent.error());
        print(*intent, validator);
    }
    for (const std::string& text : options->texts) print(router.understand(text, vocabulary), validator);
    if (options->intents.empty() && options->texts.empty()) {
        for (std::string line; std::getline(std::cin, line);) print(router.understand(line, vocabulary), validator);
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    auto result = run(argc, argv);
    if (!result) {
        std::fprintf(stderr, "kelvo-intent: %s%s", result.error().c_str(), result.error().ends_with('\n') ? "" : "\n");
        return 1;
    }
    return 0;
}
