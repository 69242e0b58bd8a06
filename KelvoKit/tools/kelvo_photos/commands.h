#pragma once
// The subcommands of kelvo-photos, one file each.

#include <string_view>

#include "KelvoKit/tools/kelvo_photos/harness.h"

namespace kelvo::photos_tool {

// The arguments of the two commands both programs list (media_helper.h).
inline constexpr std::string_view kGenerateUsage = "LIB --seed S --scenes N [--megapixels M] [--truth FILE]";
inline constexpr std::string_view kImportUsage =
    "LIB FILE... [--favorite] [--hidden] [--screenshot] [--album TITLE] [--cloud-only] [--date ISO]";

int generate_command(const Invocation& invocation);
int import_command(const Invocation& invocation);
int index_command(const Invocation& invocation);
int delete_command(const Invocation& invocation);
int recover_command(const Invocation& invocation);
int analyze_command(const Invocation& invocation);
int report_command(const Invocation& invocation);

}  // namespace kelvo::photos_tool
