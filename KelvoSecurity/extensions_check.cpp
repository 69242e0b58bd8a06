/*
 * Collects browser extensions from the profile folders on disk and rates each by the permissions
 * it declares. run goes through the Chromium-based browsers first, where every extension has its
 * own manifest, then Firefox, where one registry per profile lists them. Both readers produce
 * ExtensionInfo, so assess and the building of findings are the same for either. The JSON helpers
 * treat a missing or wrongly typed value as absent, and a file that can't be used is passed over
 * without ending the scan.
 */
#include "KelvoSecurity/extensions_check.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

#include "KelvoMacCore/file_system.h"
#include "KelvoMacCore/unicode_text.h"
#include "KelvoSecurity/json_nesting.h"
#include "KelvoSecurity/plain_text_order.h"

namespace kelvo::security {

namespace {

using nlohmann::json;

// Manifests, message files and Firefox's add-on registry are kilobytes, at
// most a few hundred; a parsed value costs many times its text, so anything
// larger or nested deeper is passed over rather than built.
constexpr std::size_t kMaxJsonBytes = 4 * 1024 * 1024;
constexpr int kMaxJsonDepth = 512;

struct Browser {
    std::string_view name, folder;
};
// Under $XDG_CONFIG_HOME.
constexpr std::array<Browser, 5> kChromiumBrowsers = {{
    {"Chrome", "google-chrome"},
    {"Brave", "BraveSoftware/Brave-Browser"},
    {"Edge", "microsoft-edge"},
    {"Vivaldi", "vivaldi"},
    {"Chromium", "chromium"},
}};

std::optional<json> readObject(const std::string& path) {
    auto text = maccore::readWholeFile(path, kMaxJsonBytes);
    if (!text) return std::nullopt;
    // Checked on the raw text, before parsing builds any values from it.
    if (!jsonNestingWithin(*text, kMaxJsonDepth)) return std::nullopt;
    // The last argument turns exceptions off; bad JSON gives a discarded value, which the next
    // line catches.
    json value = json::parse(*text, nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

std::optional<std::string> textAt(const json& object, const char* key) {
    // Callers pass array elements and nested values straight from the file, so the type has to be
    // checked before looking up a key.
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

void appendTexts(std::vector<std::string>& out, const json& object, const char* key) {
    if (!object.is_object()) return;
    auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return;
    // Elements that aren't strings are skipped one by one, so an odd entry doesn't cost the rest
    // of the list.
    for (const json& element : *it)
        if (element.is_string()) out.push_back(element.get<std::string>());
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

}  // namespace

const std::set<std::string>& ExtensionsCheck::allSites() {
    static const std::set<std::string> sites = {"<all_urls>", "*://*/*", "http://*/*", "https://*/*", "file:///*"};
    return sites;
}

const std::set<std::string>& ExtensionsCheck::powerful() {
    static const std::set<std::string> permissions = {
        "webRequest", "webRequestBlocking", "cookies",  "scripting", "nativeMessaging", "debugger",
        "proxy",      "management",         "history",  "tabs",      "clipboardRead",   "declarativeNetRequestWithHostAccess"};
    return permissions;
}

std::optional<ExtensionInfo> ExtensionsCheck::chromiumExtension(const std::string& browser, const std::string& id,
                                                                const std::string& dir) {
    auto manifest = readObject(dir + "/manifest.json");
    if (!manifest) return std::nullopt;
    // An extension that declares no name goes by its id.
    std::string name = textAt(*manifest, "name").value_or(id);
    // A localised name is a reference such as "__MSG_appName__": 15 characters, of which the 7
    // from position 6 are the key "appName". The length test matters for "__MSG__", which passes
    // both other tests with 7 characters and would make size() - 8 wrap around.
    if (name.size() >= 8 && name.starts_with("__MSG_") && name.ends_with("__")) {
        std::string key = name.substr(6, name.size() - 8);
        std::string lowerKey = maccore::lowercased(key);
        // Tries the extension's own default locale, then two English ones, and stops at the first
        // file that yields a message. A missing file or key just moves on to the next locale.
        for (const std::string& locale : {textAt(*manifest, "default_locale").value_or("en"), std::string("en"),
                                          std::string("en_US")}) {
            auto messages = readObject(dir + "/_locales/" + locale + "/messages.json");
            if (!messages) continue;
            auto entry = messages->find(key);
            // The key as written is tried first, then its lower-case form, because the message
            // file may spell it differently.
            if (entry == messages->end()) entry = messages->find(lowerKey);
            if (entry == messages->end()) continue;
            if (auto message = textAt(*entry, "message")) {
                name = *message;
                break;
            }
        }
    }
    // A reference that is still unresolved is no name to show, so the extension is left out.
    if (name.starts_with("__MSG_")) return std::nullopt;

    std::vector<std::string> permissions;
    appendTexts(permissions, *manifest, "permissions");
    appendTexts(permissions, *manifest, "host_permissions");
    // The sites that content scripts run on count as permissions too, so a script matching
    // "<all_urls>" makes the extension as broad as a host permission would.
    if (auto scripts = manifest->find("content_scripts"); scripts != manifest->end() && scripts->is_array())
        for (const json& script : *scripts) appendTexts(permissions, script, "matches");
    // std::unique drops just neighbouring duplicates, so the list must be sorted first.
    sortPlainText(permissions);
    permissions.erase(std::unique(permissions.begin(), permissions.end()), permissions.end());

    return ExtensionInfo{browser, id, name, textAt(*manifest, "version").value_or("?"), std::move(permissions), dir};
}

std::vector<ExtensionInfo> ExtensionsCheck::firefox(const std::string& profilesFolder) {
    std::vector<ExtensionInfo> result;
    for (const std::string& profile : maccore::listNames(profilesFolder)) {
        std::string file = profilesFolder + "/" + profile + "/extensions.json";
        auto registry = readObject(file);
        if (!registry) continue;
        auto addons = registry->find("addons");
        if (addons == registry->end() || !addons->is_array()) continue;
        for (const json& addon : *addons) {
            // An absent field is an empty optional, which differs from any text, so such an add-on
            // is skipped. The same test weeds out elements that aren't objects, which the find
            // calls below depend on.
            if (textAt(addon, "type") != "extension" || textAt(addon, "location") != "app-profile") continue;
            std::vector<std::string> permissions;
            if (auto user = addon.find("userPermissions"); user != addon.end()) {
                appendTexts(permissions, *user, "permissions");
                appendTexts(permissions, *user, "origins");
            }
            std::optional<std::string> localeName;
            if (auto locale = addon.find("defaultLocale"); locale != addon.end()) localeName = textAt(*locale, "name");
            // Name and id stand in for each other: without a localised name the id is shown, and
            // without an id the name takes its place below. With neither, both are "?".
            std::string name = localeName ? *localeName : textAt(addon, "id").value_or("?");
            result.push_back(ExtensionInfo{"Firefox", textAt(addon, "id").value_or(name), name,
                                           textAt(addon, "version").value_or("?"), std::move(permissions),
                                           textAt(addon, "path").value_or(file)});
        }
    }
    return result;
}

// Goes from the widest access to the narrowest and returns at the first match. Access to all sites
// gives review with or without powerful permissions; otherwise one of the three named below is
// needed for review. {"cookies", "tabs"} therefore stays at info, while {"proxy", "tabs"} gives
// review and mentions both.
std::pair<Severity, std::string> ExtensionsCheck::assess(const std::vector<std::string>& permissions) {
    std::set<std::string> unique(permissions.begin(), permissions.end());
    bool broad = std::ranges::any_of(unique, [](const std::string& p) { return allSites().contains(p); });
    std::vector<std::string> risky;
    for (const std::string& p : unique)
        if (powerful().contains(p)) risky.push_back(p);
    sortPlainText(risky);
    if (broad && risky.empty()) return {Severity::review, "Can read and change every website you visit."};
    if (broad) return {Severity::review, "Can read and change every website you visit, and use " + joined(risky) + "."};
    for (const char* alarming : {"nativeMessaging", "debugger", "proxy"})
        if (unique.contains(alarming)) return {Severity::review, "Uses " + joined(risky) + "."};
    if (permissions.empty()) return {Severity::info, "Asks for no special permissions."};
    // Shows up to four permissions, in the order the caller gave them; the minimum keeps the end
    // iterator inside a shorter list.
    std::vector<std::string> firstFour(permissions.begin(), permissions.begin() + std::min<std::size_t>(4, permissions.size()));
    return {Severity::info, "Limited permissions: " + joined(firstFour) + "."};
}

std::vector<Finding> ExtensionsCheck::run(const SecurityEnvironment& env) {
    std::vector<ExtensionInfo> collected;
    for (const Browser& browser : kChromiumBrowsers) {
        std::string root = env.configHome + "/" + std::string(browser.folder);
        for (const std::string& profile : maccore::listNames(root)) {
            // A browser's folder also holds things that aren't profiles; just "Default" and names
            // such as "Profile 1" are searched.
            if (profile != "Default" && !profile.starts_with("Profile ")) continue;
            std::string extensions = root + "/" + profile + "/Extensions";
            for (const std::string& id : maccore::listNames(extensions)) {
                std::vector<std::string> versions = maccore::listNames(extensions + "/" + id);
                if (versions.empty()) continue;
                // Each version has its own folder; the last one in this order is the one read.
                sortPlainText(versions);
                auto info = chromiumExtension(std::string(browser.name), id, extensions + "/" + id + "/" + versions.back());
                if (!info) continue;
                // The same extension can be installed in several profiles of one browser. The
                // first one found is kept, so its version and path are the ones reported; the same
                // id in another browser is a separate entry.
                bool seen = std::ranges::any_of(collected, [&](const ExtensionInfo& e) {
                    return e.browser == info->browser && e.id == info->id;
                });
                if (!seen) collected.push_back(std::move(*info));
            }
        }
    }
    for (ExtensionInfo& info : firefox(env.home + "/.mozilla/firefox")) collected.push_back(std::move(info));

    std::vector<Finding> findings;
    for (const ExtensionInfo& info : collected) {
        // The severity also decides whether the advice about trusting the developer is added to
        // the sentence below.
        auto [severity, sentence] = assess(info.permissions);
        Finding f;
        f.id = "ext." + info.browser + "." + info.id;
        f.area = Area::extensions;
        f.severity = severity;
        f.title = info.name + " in " + info.browser;
        f.detail = sentence + (severity == Severity::review ? " Keep it only if you trust its developer." : "");
        f.facts = {"Version " + info.version, info.id};
        f.path = info.path;
        f.actions = {FindingAction::reveal(info.path)};
        findings.push_back(std::move(f));
    }
    return findings;
}

}  // namespace kelvo::security
