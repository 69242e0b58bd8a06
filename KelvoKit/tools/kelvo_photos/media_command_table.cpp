// The command table of kelvo-photos-media (media_helper.h): the commands that
// read and write pictures and videos themselves.

#include "KelvoKit/tools/kelvo_photos/commands.h"
#include "KelvoKit/tools/kelvo_photos/harness.h"

namespace kelvo::photos_tool {

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"generate", kGenerateUsage, generate_command},
        {"import", kImportUsage,
         import_command},
    };
    return table;
}

}  // namespace kelvo::photos_tool
