/*
 * Checks how browser extensions are found, read and rated. The first test rates bare permission
 * lists; the fixture then lays out Chromium and Firefox profile folders in a scratch directory,
 * reads single manifests, and runs the whole check over several browsers. The bracket counter for
 * JSON nesting is tested on plain text, without an environment.
 */
#include <gtest/gtest.h>

#include "KelvoSecurity/extensions_check.h"
#include "KelvoSecurity/json_nesting.h"
#include "fake_environment.h"
#include "test-support/scratch_dir.h"

namespace kelvo::security {
namespace {

using namespace testing;
using kelvo::testing::write_file;

TEST(ExtensionsAssess, SeverityAndSentence) {
    struct Case {
        std::vector<std::string> permissions;
        Severity severity;
        std::string sentence;
    };
    // Access to all sites leads the sentence, with the other notable permissions after it.
    // "storage" goes unnamed beside "proxy", yet is listed among limited permissions. That last
    // list keeps the given order and stops at four, so "alarms" is dropped.
    const Case cases[] = {
        {{"<all_urls>"}, Severity::review, "Can read and change every website you visit."},
        {{"tabs", "<all_urls>", "cookies"}, Severity::review,
         "Can read and change every website you visit, and use cookies, tabs."},
        {{"nativeMessaging"}, Severity::review, "Uses nativeMessaging."},
        {{"storage", "proxy", "tabs"}, Severity::review, "Uses proxy, tabs."},
        {{}, Severity::info, "Asks for no special permissions."},
        {{"tabs"}, Severity::info, "Limited permissions: tabs."},
        {{"history", "tabs", "cookies", "storage", "alarms"}, Severity::info,
         "Limited permissions: history, tabs, cookies, storage."},
    };
    for (const Case& c : cases) {
        auto [severity, sentence] = ExtensionsCheck::assess(c.permissions);
        EXPECT_EQ(severity, c.severity) << c.sentence;
        EXPECT_EQ(sentence, c.sentence);
    }
}

class ExtensionsTest : public ::testing::Test {
protected:
    kelvo::testing::ScratchDir dir;
    SecurityEnvironment env =
        fakeEnvironment(dir.str(), std::make_shared<FakeFacts>(), std::make_shared<FakeSigningBackend>());

    // Mirrors the browser's folders, from profile through extension id to version. It returns the
    // version folder, which is what chromiumExtension takes.
    std::string chromium(const std::string& browser, const std::string& profile, const std::string& id,
                         const std::string& version, const std::string& manifest) {
        std::string folder = env.configHome + "/" + browser + "/" + profile + "/Extensions/" + id + "/" + version;
        write_file(folder + "/manifest.json", manifest);
        return folder;
    }
};

TEST_F(ExtensionsTest, ChromiumManifestNamesAndPermissions) {
    // Only an "en" message file exists although the default locale is "fr", and its key differs in
    // case from the placeholder; the name must still be found. Permissions merge three sources:
    // the object and the script without matches are skipped, the repeated "tabs" appears once, and
    // the result is in text order.
    std::string dirA = chromium("google-chrome", "Default", "aaa", "1.0", R"({
        "name": "__MSG_appName__", "default_locale": "fr", "version": "2.1",
        "permissions": ["tabs", {"x": 1}, "cookies"], "host_permissions": ["<all_urls>", "tabs"],
        "content_scripts": [{"matches": ["https://*/*"]}, {"js": ["a.js"]}]})");
    write_file(dirA + "/_locales/en/messages.json", R"({"appname": {"message": "Lower Found"}})");
    auto info = ExtensionsCheck::chromiumExtension("Chrome", "aaa", dirA);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->name, "Lower Found");
    EXPECT_EQ(info->version, "2.1");
    EXPECT_EQ(info->permissions, (std::vector<std::string>{"<all_urls>", "cookies", "https://*/*", "tabs"}));

    // A placeholder that no message file resolves rejects the extension, as broken JSON does
    // below.
    std::string unresolved = chromium("google-chrome", "Default", "bbb", "1", R"({"name": "__MSG_missing__"})");
    EXPECT_FALSE(ExtensionsCheck::chromiumExtension("Chrome", "bbb", unresolved));
    std::string broken = chromium("google-chrome", "Default", "ccc", "1", "{not json");
    EXPECT_FALSE(ExtensionsCheck::chromiumExtension("Chrome", "ccc", broken));
    // An empty but valid manifest is accepted, with the id as name and "?" as version.
    std::string nameless = chromium("google-chrome", "Default", "ddd", "1", "{}");
    auto fallback = ExtensionsCheck::chromiumExtension("Chrome", "ddd", nameless);
    EXPECT_EQ(fallback->name, "ddd");
    EXPECT_EQ(fallback->version, "?");
}

TEST_F(ExtensionsTest, RunDeduplicatesPerBrowserAndPicksTheLastVersionInTextOrder) {
    // In text order "1.10.0_0" comes before "1.9.0_0", because '1' sorts before '9', so the 1.9
    // folder is the one reported.
    chromium("google-chrome", "Default", "ext1", "1.10.0_0", R"({"name": "Old", "permissions": ["<all_urls>"]})");
    std::string newest = chromium("google-chrome", "Default", "ext1", "1.9.0_0",
                                  R"({"name": "Blocker", "version": "1.9", "permissions": ["<all_urls>", "tabs", "cookies"]})");
    // The same id in a second Chrome profile adds no finding, and "System Profile" isn't searched.
    // Brave's ext1 does count, since ids are compared within one browser.
    chromium("google-chrome", "Profile 2", "ext1", "1.9.0_0", R"({"name": "Second copy"})");
    chromium("google-chrome", "System Profile", "ext9", "1", R"({"name": "Not a profile"})");
    chromium("BraveSoftware/Brave-Browser", "Default", "ext1", "1", R"({"name": "Blocker"})");
    const std::string firefox = env.home + "/.mozilla/firefox";
    // Only the first entry should pass: the second is a theme and the third comes with the
    // browser.
    const std::string registry = R"({"addons": [
        {"id": "fx@example", "type": "extension", "location": "app-profile", "version": "3",
         "defaultLocale": {"name": "Fox Tool"}, "userPermissions": {"permissions": ["tabs"], "origins": []},
         "path": "/p/fx.xpi"},
        {"id": "theme@example", "type": "theme", "location": "app-profile"},
        {"id": "sys@example", "type": "extension", "location": "app-system-defaults"}]})";
    write_file(firefox + "/a.default/extensions.json", registry);
    // Two Firefox profiles with the same registry give two findings, unlike the Chrome copies.
    // profiles.ini is a plain file beside them and adds nothing.
    write_file(firefox + "/b.other/extensions.json", registry);
    write_file(firefox + "/profiles.ini", "[General]\n");

    auto findings = ExtensionsCheck::run(env);
    std::vector<std::string> ids;
    for (const Finding& f : findings) ids.push_back(f.id);
    // Compared unsorted, so the browser order is checked too, and the indexes below rely on it.
    EXPECT_EQ(ids, (std::vector<std::string>{"ext.Chrome.ext1", "ext.Brave.ext1", "ext.Firefox.fx@example",
                                             "ext.Firefox.fx@example"}));
    const Finding& chrome = findings[0];
    EXPECT_EQ(chrome.title, "Blocker in Chrome");
    EXPECT_EQ(chrome.severity, Severity::review);
    EXPECT_EQ(chrome.detail,
              "Can read and change every website you visit, and use cookies, tabs. Keep it only if you trust its developer.");
    EXPECT_EQ(chrome.facts, (std::vector<std::string>{"Version 1.9", "ext1"}));
    EXPECT_EQ(chrome.path, newest);
    EXPECT_EQ(findings[2].title, "Fox Tool in Firefox");
    EXPECT_EQ(findings[2].detail, "Limited permissions: tabs.");
    EXPECT_EQ(findings[2].path, "/p/fx.xpi");
}

TEST(JsonNesting, CountsBracketsOutsideStringsOnly) {
    struct Case {
        std::string text;
        int limit;
        bool within;
    };
    // The first text opens four levels, { [ { [, so it passes at 4 and fails at 3. The third
    // counts only the outer bracket and {}, which makes 2. In the fourth the string ends early, so
    // the brackets after it count and pass the limit of 1.
    const Case cases[] = {
        {R"({"a": [1, {"b": []}]})", 4, true},
        {R"({"a": [1, {"b": []}]})", 3, false},
        {R"(["[[[", "\"[[", "\\", {}])", 2, true},      // brackets and escaped quotes inside strings
        {R"(["\\"[[[])", 1, false},                     // after an escaped backslash the quote ends the string
        {"]]]][", 1, true},                             // stray closers lend no depth
        {std::string(100'000, '['), 512, false},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonNestingWithin(c.text, c.limit), c.within) << c.text;
}

// The test writes no profile folders, and their absence must give an empty list.
TEST_F(ExtensionsTest, NoBrowserNoFindings) { EXPECT_TRUE(ExtensionsCheck::run(env).empty()); }

}  // namespace
}  // namespace kelvo::security
