#include "KelvoKit/tools/kelvo_photos/commands.h"
#include "KelvoKit/tools/kelvo_photos/harness.h"

namespace kelvo::photos_tool {

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"generate", "LIB --seed S --scenes N [--megapixels M] [--truth FILE]", generate_command},
        {"import", "LIB FILE... [--favorite] [--hidden] [--screenshot] [--album TITLE] [--cloud-only] [--date ISO]",
         import_command},
        {"index", "[--library LIB]", index_command},
        {"delete", "[--library LIB] ID...", delete_command},
        {"recover", "[--library LIB] ID...", recover_command},
        {"analyze", "[--library LIB] [--threads N]", analyze_command},
        {"report", "[--library LIB]", report_command},
    };
    return table;
}

}  // namespace kelvo::photos_tool
