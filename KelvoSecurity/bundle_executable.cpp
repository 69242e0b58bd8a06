/*
 * Builds the path of a bundle's main executable from its Info.plist, without checking that the
 * file exists.
 */
#include "KelvoSecurity/bundle_executable.h"

#include "KelvoSecurity/property_list.h"

namespace kelvo::security {

std::optional<std::string> bundleExecutable(const std::string& bundle) {
    auto list = PropertyList::read(bundle + "/Contents/Info.plist");
    if (!list) return std::nullopt;
    auto name = list->text("CFBundleExecutable");
    // A name with a slash, such as "../tool", could lead out of the MacOS folder.
    if (!name || name->empty() || name->find('/') != std::string::npos) return std::nullopt;
    return bundle + "/Contents/MacOS/" + *name;
}

}  // namespace kelvo::security
