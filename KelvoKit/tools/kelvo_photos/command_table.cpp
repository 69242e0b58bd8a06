/*
 * Ties each subcommand name to its usage text and the function that runs it. The generate and
 * import entries pass their own name on to run_in_media_helper, while the others point straight at
 * their command functions.
 */
#include "KelvoKit/tools/kelvo_photos/commands.h"
#include "KelvoKit/tools/kelvo_photos/harness.h"
#include "KelvoKit/tools/kelvo_photos/media_helper.h"

namespace kelvo::photos_tool {

const std::vector<Command>& commands() {
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const std::vector<Command> table = {
        {"generate", kGenerateUsage,
         [](const Invocation& invocation) { return run_in_media_helper("generate", invocation); }},
        {"import", kImportUsage,
         [](const Invocation& invocation) { return run_in_media_helper("import", invocation); }},
        {"index", "[--library LIB]", index_command},
        {"delete", "[--library LIB] ID...", delete_command},
        {"recover", "[--library LIB] ID...", recover_command},
        {"analyze", "[--library LIB] [--threads N]", analyze_command},
        {"report", "[--library LIB]", report_command},
    };
    return table;
}

}  // namespace kelvo::photos_tool
