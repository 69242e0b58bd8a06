/*
 * Describes to the language model the record it must fill in for one request, and turns its answer
 * into a typed struct. generationSchema puts the action, page and target lists into the allowed
 * values of its text properties; from reads an answer back by the same names, and generatedContent
 * does the reverse. The names are plain string literals in all three places, so a renamed property
 * must change in each. Lists and schema are built on first use and then shared, unchanged, for the
 * life of the program.
 */
#include "KelvoIntent/generated_intent.h"

#include <algorithm>

#include "KelvoIntent/intent_kinds.h"
#include "KelvoIntent/phrase_tables.h"

namespace kelvo::intent {

namespace {

using platform::GeneratedContent;
using platform::GenerationProperty;

// Copies the value out only if it is held as exactly T; nothing is converted, so a number given as
// text fails. The error names the property and tells a missing one from a mistyped one.
template <typename T>
std::expected<T, std::string> property(const GeneratedContent& content, const std::string& name) {
    const GeneratedContent::Value* found = nullptr;
    // When a name repeats, the later value wins.
    for (const auto& [key, value] : content.properties) {
        if (key == name) found = &value;
    }
    if (!found) return std::unexpected("missing property \"" + name + "\"");
    if (const T* v = std::get_if<T>(found)) return *v;
    return std::unexpected("property \"" + name + "\" has the wrong type");
}

}  // namespace

const std::vector<std::string>& actionValues() {
    static const std::vector<std::string> values = {
        "scan", "show_page", "clean", "free_space", "uninstall", "security_check",
        "malware_scan", "quarantine", "restore", "explain", "refuse", "unknown",
    };
    return values;
}

const std::vector<std::string>& pageValues() {
    static const std::vector<std::string> values = [] {
        // Requests that open no page still need an allowed value here, and the schema's guide text
        // asks for this one.
        std::vector<std::string> out = {"none"};
        for (IntentPage p : kAllPages) out.emplace_back(rawValue(p));
        return out;
    }();
    return values;
}

const std::vector<std::string>& targetValues() {
    static const std::vector<std::string> values = [] {
        std::vector<std::string> ids;
        for (const CategoryPhrases& c : phraseTables().categoryPhrases) ids.push_back(c.id);
        // Sorting makes the order independent of the table's, so the schema stays the same when
        // entries are rearranged there.
        std::sort(ids.begin(), ids.end());
        std::vector<std::string> out = {"none", "safe", "recommended", "group_developer", "group_system", "group_xcode"};
        out.insert(out.end(), ids.begin(), ids.end());
        return out;
    }();
    return values;
}

const platform::GenerationSchema& GeneratedIntent::generationSchema() {
    static const platform::GenerationSchema schema = [] {
        using Type = GenerationProperty::Type;
        platform::GenerationSchema s;
        s.description = "What the person wants Kelvo, a Mac cleaning and security app, to do";
        // An empty list of values leaves the text free, as for appName and finding. The pair holds
        // the lowest and highest number, and the guide text leaves turning megabytes into
        // gigabytes to the model.
        s.properties = {
            {"action",
             "The one action that fits best. refuse: deleting personal files or everything, formatting a disk, "
             "emptying the Trash, running commands, or changing security settings. explain: a question. "
             "unknown: anything else.",
             Type::text, actionValues(), std::nullopt},
            {"page", "For show_page: the page to open; otherwise none", Type::text, pageValues(), std::nullopt},
            {"target",
             "For clean or show_page: what to clean or show. safe means caches, logs and build files. none if "
             "not said.",
             Type::text, targetValues(), std::nullopt},
            {"gigabytes",
             "For free_space: how many gigabytes to free (500 MB is 0.5); 0 if no amount was said", Type::number,
             {}, std::pair{0.0, 4000.0}},
            {"appName", "For uninstall: the app's name exactly as the person wrote it; empty otherwise", Type::text,
             {}, std::nullopt},
            {"finding", "For quarantine: the finding's name exactly as the person wrote it; empty otherwise",
             Type::text, {}, std::nullopt},
            {"confidence", "How sure you are, from 0 to 1", Type::number, {}, std::pair{0.0, 1.0}},
        };
        return s;
    }();
    return schema;
}

// Passing the result to from gives back a record with the same field values.
GeneratedContent GeneratedIntent::generatedContent() const {
    GeneratedContent c;
    c.properties = {
        {"action", action}, {"page", page}, {"target", target}, {"gigabytes", gigabytes},
        {"appName", appName}, {"finding", finding}, {"confidence", confidence},
    };
    return c;
}

std::expected<GeneratedIntent, std::string> GeneratedIntent::from(const GeneratedContent& content) {
    GeneratedIntent g;
    // The property results have other value types than this function's, so the error string is
    // wrapped again to fit the return type.
    auto fail = [](const std::string& e) { return std::unexpected(e); };
    // The first failure in this order returns at once: with page missing and target mistyped, only
    // page is reported. Properties with other names are ignored.
    if (auto v = property<std::string>(content, "action")) g.action = *v; else return fail(v.error());
    if (auto v = property<std::string>(content, "page")) g.page = *v; else return fail(v.error());
    if (auto v = property<std::string>(content, "target")) g.target = *v; else return fail(v.error());
    if (auto v = property<double>(content, "gigabytes")) g.gigabytes = *v; else return fail(v.error());
    if (auto v = property<std::string>(content, "appName")) g.appName = *v; else return fail(v.error());
    if (auto v = property<std::string>(content, "finding")) g.finding = *v; else return fail(v.error());
    if (auto v = property<double>(content, "confidence")) g.confidence = *v; else return fail(v.error());
    return g;
}

}  // namespace kelvo::intent
