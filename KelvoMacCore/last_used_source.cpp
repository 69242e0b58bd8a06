/*
 * Ignores the path and reports no date, whatever the app.
 */
#include "KelvoMacCore/last_used_source.h"

namespace kelvo {

std::optional<maccore::Date> metadataLastUsed(const std::string&) { return std::nullopt; }

}  // namespace kelvo
