/*
 * Brings launch property lists and the platform's startup entries into one LaunchItem form and
 * turns each item into a finding; crontab jobs and system extensions then add findings of their
 * own. run drives it: parse or fromStartupEntry fills the item, and finding calls readFinding and
 * then weighs the file's size. readFinding asks env.signatures about the program, unless the item
 * is unreadable, empty or has no program. No state is kept between calls.
 */
#include "KelvoSecurity/login_items_check.h"

#include <algorithm>
#include <array>

#include "KelvoMacCore/file_system.h"
#include "KelvoSecurity/plain_text_order.h"
#include "KelvoSecurity/property_list.h"
#include "KelvoSecurity/settings_pane.h"
#include "KelvoSecurity/text_pieces.h"

namespace kelvo::security {

namespace {

// Compared as exact paths with the first argument, so a bare "sh" or a shell kept elsewhere counts
// as the program itself.
constexpr std::array<std::string_view, 7> kWrappers = {"/bin/sh",      "/bin/bash",     "/bin/zsh",     "/usr/bin/open",
                                                       "/usr/bin/sh", "/usr/bin/bash", "/usr/bin/zsh"};

// Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole text is the name. A dot
// at position 0 is not taken as an extension: "/a/com.x.plist" gives "com.x", but "/a/.plist"
// stays ".plist".
std::string fileStem(const std::string& path) {
    std::string name = path.substr(path.rfind('/') + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

LaunchItem fromStartupEntry(const platform::StartupEntry& entry, std::string scope) {
    LaunchItem item;
    item.plist = entry.file;
    item.empty = entry.empty;
    item.label = entry.name ? *entry.name : fileStem(entry.file);
    // Startup entries follow the same wrapper rule as property lists: {"/bin/sh", "/opt/a.sh"} is
    // judged as /opt/a.sh, and an empty command leaves the item without a program.
    item.program = LoginItemsCheck::programFromArguments(entry.command);
    item.runsAtLoad = entry.runsAtLoad;
    item.keepAlive = entry.keepAlive;
    item.scope = std::move(scope);
    item.cut = entry.cut;
    item.unreadable = entry.unreadable;
    return item;
}

// What to inspect for a program text: the text itself, or when nothing is
// there and it is a command line, its first word; an app bundle's program is
// judged by the bundle.
std::string inspectionTarget(const std::string& program) {
    std::string target = program;
    // The whole text is tried first because a real path may contain spaces. Only when nothing
    // exists there is "/usr/bin/foo --bar" cut to "/usr/bin/foo".
    if (!maccore::somethingExists(target)) {
        std::size_t space = target.find_first_of(" \t");
        if (space != std::string::npos && space > 0) target.resize(space);
    }
    constexpr std::string_view kInsideApp = ".app/Contents/";
    // "/Applications/Foo.app/Contents/MacOS/Foo" becomes "/Applications/Foo.app". The first match
    // wins, so a helper app nested inside another bundle is judged by the outer one.
    if (std::size_t at = target.find(kInsideApp); at != std::string::npos) return target.substr(0, at) + ".app";
    return target;
}

}  // namespace

std::optional<std::string> LoginItemsCheck::programFromArguments(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return std::nullopt;
    if (std::ranges::find(kWrappers, arguments.front()) != kWrappers.end()) {
        // Runs from the last argument down to index 1, so the wrapper never matches itself; with a
        // single argument i starts at 0 and the loop is skipped. {"/usr/bin/open", "-a",
        // "/Applications/Foo.app"} gives the app, while {"/bin/sh", "-c", "foo"} has no absolute
        // path after the shell and falls back to "/bin/sh".
        for (std::size_t i = arguments.size() - 1; i >= 1; --i)
            if (arguments[i].starts_with('/')) return arguments[i];
    }
    return arguments.front();
}

std::optional<LaunchItem> LoginItemsCheck::parse(const std::string& path, const std::string& scope) {
    auto list = PropertyList::read(path);
    // run skips a file that gives nothing here, so it gets no finding. The cut and unreadable
    // flags are not set in this method; they come from fromStartupEntry.
    if (!list || !list->isDictionary()) return std::nullopt;
    LaunchItem item;
    item.plist = path;
    item.scope = scope;
    item.empty = list->dictionarySize() == 0;
    item.label = list->text("Label").value_or(fileStem(path));
    // Program wins over ProgramArguments and is taken as it stands, without the wrapper rule.
    if (auto program = list->text("Program")) item.program = program;
    else if (auto arguments = list->texts("ProgramArguments")) item.program = programFromArguments(*arguments);
    // KeepAlive may be a boolean or a dictionary of conditions. A dictionary counts as kept
    // running, whatever its conditions say.
    if (auto keep = list->boolean("KeepAlive")) item.keepAlive = *keep;
    else item.keepAlive = list->isDictionaryAt("KeepAlive");
    item.runsAtLoad = list->boolean("RunAtLoad").value_or(false);
    return item;
}

Finding LoginItemsCheck::finding(const LaunchItem& item, const SecurityEnvironment& env) {
    Finding f = readFinding(item, env);
    // Its loader reads all of it: whatever the start says, a file this large
    // is worth a look.
    if (item.cut) {
        f.facts.push_back("Only the start of this file was read: it is very large");
        // Keeps whichever ranks higher in Severity's order, so a stronger verdict from readFinding
        // is not lowered.
        f.severity = std::max(f.severity, Severity::review);
    }
    return f;
}

// Facts shared by the outcomes come first, then the cases run from least known to most:
// unreadable, empty, no program, and last the signature verdict. The order matters, because an
// unreadable or empty item may lack a program too and would otherwise get the text meant for that
// case.
Finding LoginItemsCheck::readFinding(const LaunchItem& item, const SecurityEnvironment& env) {
    Finding f;
    // Built from the file's path and not the label, since two files may carry the same label.
    f.id = "login." + item.plist;
    f.area = Area::loginItems;
    f.path = item.plist;
    f.facts.push_back(item.scope + " \u00b7 " + item.label);
    if (auto age = Shell::age(maccore::modificationDate(item.plist), env.clock()))
        f.facts.push_back("Added or changed " + *age);
    // Only one of the two facts is listed; being kept running wins when both flags are set.
    if (item.keepAlive) f.facts.push_back("Kept running");
    else if (item.runsAtLoad) f.facts.push_back("Starts at login");

    // Must match the word run hands out for the person's own items. Rewording it in one place only
    // would drop the trash button.
    const bool own = item.scope == "You";
    // Offers the trash button for the person's own files and does nothing for other scopes. It
    // appends, so call it after f.actions is assigned, or the assignment would throw the button
    // away.
    auto addOwn = [&] {
        if (own) f.actions.push_back(FindingAction::trash(item.plist));
    };
    const FindingAction reveal = FindingAction::reveal(item.plist);
    const FindingAction loginSettings = FindingAction::openSettings(std::string(SettingsPane::loginItems));

    if (item.unreadable) {
        f.severity = Severity::review;
        f.title = item.label + " can't be read";
        f.detail = "Something is set to start on its own, but Kelvo couldn't read the file that sets it up, so it can't tell what it runs. Make sure you recognise it.";
        f.actions = {reveal};
        addOwn();
        return f;
    }
    if (item.empty) {
        f.severity = Severity::review;
        f.title = item.label + " is empty";
        f.detail = "An empty login item, usually left by an app's updater after it was removed. It does nothing and can be cleaned up.";
        f.actions = {reveal};
        addOwn();
        return f;
    }
    if (!item.program) {
        f.severity = Severity::review;
        f.title = item.label;
        f.detail = "A login item with no program Kelvo can identify.";
        f.actions = {reveal};
        addOwn();
        return f;
    }
    // The verdict is about the inspection target, which may be an app bundle or just the first
    // word, while the fact added next shows the program text as the item gives it.
    SignatureKind kind = env.signatures->inspect(inspectionTarget(*item.program));
    f.facts.push_back(*item.program);
    f.facts.push_back(kind.summary());
    using Case = SignatureKind::Case;
    switch (kind.kind) {
        case Case::appStore:
        case Case::apple:
        case Case::developerID:
            // App Store and apple programs pass here, a Developer ID one only when it is
            // notarized. Otherwise it falls through and gets the same verdict as any other
            // certificate.
            if (kind.kind != Case::developerID || kind.notarized) {
                f.severity = Severity::info;
                f.title = item.label;
                f.detail = kind.kind == Case::apple
                               ? "Starts automatically. Comes from a " + env.distribution + " package."
                               : "Starts automatically. Signed and checked by Apple.";
                f.actions = {reveal, loginSettings};
                return f;
            }
            [[fallthrough]];
        case Case::otherCertificate:
            f.severity = Severity::review;
            f.title = item.label + " isn't notarized";
            f.detail = "Signed by a developer, but Apple hasn't checked it. Make sure you recognise it.";
            f.actions = {reveal, loginSettings};
            return f;
        // An ad hoc signature names no signer and a broken one can't vouch for the file, so both
        // rank with no signature at all.
        case Case::broken:
        case Case::adHoc:
        case Case::unsigned_:
            f.severity = Severity::attention;
            f.title = item.label + " runs an unsigned program";
            f.detail = "Something starts at login without a developer signature. Fine if you made it yourself; otherwise find out what installed it.";
            f.actions = {reveal, loginSettings};
            addOwn();
            return f;
        // Outside the person's own scope the text mentions an administrator, in step with the
        // trash button that addOwn then leaves out.
        case Case::missing:
            f.severity = Severity::review;
            f.title = item.label + " points to a missing program";
            f.detail = std::string("Usually left behind by an app you removed. It does nothing but can be cleaned up") +
                       (own ? "" : " (needs an administrator)") + ".";
            f.actions = {reveal};
            addOwn();
            return f;
        // Milder than the unreadable item above: here the item itself was read, and only its
        // program could not be inspected.
        case Case::unreadable:
            f.severity = Severity::info;
            f.title = item.label;
            f.detail = "A system-level helper. It's unreadable to other users, so Kelvo can't check which package it "
                       "came from.";
            f.actions = {reveal, loginSettings};
            return f;
    }
    // Reached only when the kind is none of the cases above; the finding then has no title and
    // keeps its default severity.
    return f;
}

std::optional<Finding> LoginItemsCheck::cronFinding(const std::string& crontab) {
    std::vector<std::string> jobs;
    for (std::string_view line : nonEmptyPieces(crontab, '\n')) {
        if (line.starts_with('#')) continue;
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        jobs.emplace_back(line);
    }
    if (jobs.empty()) return std::nullopt;
    Finding f;
    f.id = "login.cron";
    f.area = Area::loginItems;
    f.severity = Severity::review;
    f.title = std::to_string(jobs.size()) + " scheduled " + (jobs.size() == 1 ? "job" : "jobs") + " in your crontab";
    f.detail = "Commands that run on a schedule. Make sure you recognise each one.";
    // The title counts all the jobs, but at most five are listed, each cut to 120 characters:
    // eight jobs give "8 scheduled jobs" and five facts.
    for (std::size_t i = 0; i < jobs.size() && i < 5; ++i) f.facts.push_back(firstCharacters(jobs[i], 120));
    return f;
}

std::vector<Finding> LoginItemsCheck::systemExtensionFindings(const std::vector<SystemExtension>& extensions) {
    std::vector<Finding> findings;
    for (const SystemExtension& extension : extensions) {
        Finding f;
        f.id = "login.sysext." + extension.bundleID;
        // The version keeps the ids apart when two versions of one extension are listed together,
        // as in "login.sysext.com.x.y (1.2)".
        if (!extension.version.empty()) f.id += " (" + extension.version + ")";
        f.area = Area::loginItems;
        f.severity = Severity::info;
        f.title = extension.name;
        f.detail = "A system extension: it runs with deep access (network, security or drivers) whether or not its app is open.";
        f.facts = {"System extension", "Team " + extension.teamID, extension.bundleID};
        f.actions = {FindingAction::openSettings(std::string(SettingsPane::loginItems))};
        findings.push_back(std::move(f));
    }
    return findings;
}

std::vector<Finding> LoginItemsCheck::run(const SecurityEnvironment& env) {
    std::vector<LaunchItem> items;
    const std::pair<std::string, std::string> folders[] = {
        {env.home + "/Library/LaunchAgents", "You"},
        {env.system("/Library/LaunchAgents"), "All users"},
        {env.system("/Library/LaunchDaemons"), "System"},
    };
    for (const auto& [folder, scope] : folders) {
        std::vector<std::string> names = maccore::listNames(folder);
        // Sorting keeps the order of the findings independent of the order in which the folder
        // lists its names.
        sortPlainText(names);
        for (const std::string& name : names)
            if (name.ends_with(".plist"))
                if (auto item = parse(folder + "/" + name, scope)) items.push_back(std::move(*item));
    }
    // This source may be unset, so it is tested before the call. Its entries follow the property
    // lists and use the same scope words.
    if (env.startupEntries) {
        const std::pair<StartupScope, std::string> scopes[] = {
            {StartupScope::person, "You"}, {StartupScope::allUsers, "All users"}, {StartupScope::system, "System"}};
        for (const auto& [scope, name] : scopes)
            for (const auto& entry : env.startupEntries(scope)) items.push_back(fromStartupEntry(entry, name));
    }

    std::vector<Finding> findings;
    for (const LaunchItem& item : items) findings.push_back(finding(item, env));

    // The crontab and the extension list are both optional: when one can't be had, its findings
    // are simply left out.
    if (auto crontab = env.facts.crontab())
        if (auto f = cronFinding(*crontab)) findings.push_back(std::move(*f));
    if (auto extensions = env.facts.systemExtensions())
        for (Finding& f : systemExtensionFindings(*extensions)) findings.push_back(std::move(f));
    return findings;
}

}  // namespace kelvo::security
