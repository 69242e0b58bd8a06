#pragma once
// The subcommands of kelvo-photos, one file each.

#include "KelvoKit/tools/kelvo_photos/harness.h"

namespace kelvo::photos_tool {

int generate_command(const Invocation& invocation);
int import_command(const Invocation& invocation);
int index_command(const Invocation& invocation);
int delete_command(const Invocation& invocation);
int recover_command(const Invocation& invocation);
int analyze_command(const Invocation& invocation);
int report_command(const Invocation& invocation);

}  // namespace kelvo::photos_tool
