/*
 * Converts severities to display labels, case names and back from raw numbers.
 */
#include "KelvoSecurity/severity.h"

namespace kelvo::security {

std::string_view label(Severity severity) {
    switch (severity) {
        case Severity::ok: return "OK";
        case Severity::info: return "Info";
        case Severity::review: return "Worth a look";
        case Severity::attention: return "Needs attention";
    }
    // Reached only by a value outside the enumeration, which gets an empty label.
    return {};
}

std::string_view caseName(Severity severity) { return enumName(kSeverityNames, severity); }

std::optional<Severity> severityFromRaw(int raw) {
    // The bounds repeat the enumeration's range, so a new case needs a new upper bound.
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<Severity>(raw);
}

}  // namespace kelvo::security
