/*
 * Turns each app bundle into one finding. run lists the bundles, then calls finding for them in
 * parallel. finding combines the signature kind with the executable's architectures and the
 * bundle's version. The facts are collected first and don't depend on the verdict, while a single
 * chain of cases sets severity, title and detail, with the more serious cases tested first.
 */
#include "KelvoSecurity/apps_check.h"

#include <tbb/parallel_for.h>

#include "KelvoMacCore/file_system.h"
#include "KelvoMacCore/info_plist.h"
#include "KelvoMacCore/installed_apps.h"
#include "KelvoSecurity/bundle_executable.h"
#include "KelvoSecurity/mach_o_architectures.h"

namespace kelvo::security {

std::vector<std::string> AppsCheck::bundles(const SecurityEnvironment& env) {
    std::vector<std::string> result;
    // The uninstaller's app folders: "/opt", then ~/Applications.
    for (const std::string& folder : app_leftovers::appFolders(env.home, env.root))
        for (const std::string& name : maccore::listNames(folder))
            if (name.ends_with(".app")) result.push_back(folder + "/" + name);
    return result;
}

Finding AppsCheck::finding(const std::string& bundle, const SecurityEnvironment& env) {
    std::string name = bundle.substr(bundle.rfind('/') + 1);
    // "Editor.app" becomes "Editor". A dot in first place is left alone, so a folder named just
    // ".app" keeps its name rather than ending up empty.
    if (std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);

    // run reaches this line from several threads at once, so the shared inspector has to allow
    // concurrent calls.
    SignatureKind kind = env.signatures->inspect(bundle);
    Finding f;
    f.id = "app." + bundle;
    f.area = Area::apps;
    f.path = bundle;
    f.actions = {FindingAction::reveal(bundle)};
    f.facts.push_back(kind.summary());

    // Stays false when the executable can't be found or its architectures can't be read, so an
    // unknown app isn't reported as Intel only.
    bool intelOnly = false;
    if (auto executable = bundleExecutable(bundle))
        if (auto architectures = machOArchitectures(*executable)) intelOnly = isIntelOnly(*architectures);
    if (intelOnly) f.facts.push_back("Intel only: runs under Rosetta");
    if (auto version = maccore::readBundleInfo(bundle).version) f.facts.push_back("Version " + *version);

    using Case = SignatureKind::Case;
    // The order decides what is reported when several cases apply. An Intel-only app with an ad
    // hoc signature gets the signature title and review severity, and its Intel side shows up just
    // as a fact. The Intel title is reached when no signature case above has matched.
    if (kind.kind == Case::broken) {
        f.severity = Severity::attention;
        f.title = name + "'s signature doesn't match";
        f.detail = "The app changed after it was signed, or it's damaged. Reinstall it from its developer.";
    } else if ((kind.kind == Case::developerID && !kind.notarized) || kind.kind == Case::otherCertificate) {
        f.severity = Severity::review;
        f.title = name + " isn't notarized";
        f.detail = "Signed by a developer, but Apple hasn't checked it for malware.";
    } else if (kind.kind == Case::adHoc || kind.kind == Case::unsigned_) {
        f.severity = Severity::review;
        f.title = name + " isn't signed by a developer";
        f.detail = "Fine for apps you built yourself or open-source tools you trust. Otherwise, check where it came from.";
    } else if (intelOnly) {
        f.severity = Severity::info;
        f.title = name + " is Intel only";
        f.detail = "It runs under Rosetta, which Apple is phasing out. Look for an Apple silicon version.";
    } else {
        f.severity = Severity::ok;
        f.title = name;
        // A package whose recorded sums still match is no review of the
        // program: say where it came from, not that someone checked it.
        if (kind.kind == Case::apple) f.detail = "Comes from a " + env.distribution + " package.";
        else if (kind.kind == Case::missing || kind.kind == Case::unreadable)
            f.detail = "Kelvo couldn't read it to see where it came from.";
        else f.detail = "Signed and checked by Apple.";
    }
    return f;
}

std::vector<Finding> AppsCheck::run(const SecurityEnvironment& env) {
    std::vector<std::string> urls = bundles(env);
    // The slots exist before the parallel loop starts and each index writes its own, so no lock is
    // needed and the findings keep the order of the bundles.
    std::vector<Finding> findings(urls.size());
    tbb::parallel_for(std::size_t{0}, urls.size(), [&](std::size_t i) { findings[i] = finding(urls[i], env); });
    return findings;
}

}  // namespace kelvo::security
