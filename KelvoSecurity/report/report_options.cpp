/*
 * Reads the harness's arguments left to right into a ReportOptions, starting from its defaults,
 * and gives up with a message at the first argument it cannot accept. A repeated option simply
 * overwrites the earlier value.
 */
#include "KelvoSecurity/report/report_options.h"

namespace kelvo::security {

std::expected<ReportOptions, std::string> parseReportOptions(const std::vector<std::string>& args) {
    ReportOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Moves `i` onto the value so that the loop's own ++i then steps past it: with {"--root",
        // "/x", "--network"}, `i` goes from 0 to 1 here and the loop resumes at 2.
        auto value = [&]() -> std::expected<std::string, std::string> {
            if (i + 1 >= args.size())
                return std::unexpected(arg + (arg == "--facts" ? " needs a file" : " needs a folder"));
            return args[++i];
        };
        if (arg == "--network") options.network = true;
        else if (arg == "--no-full-disk-access") options.fullDiskAccess = false;
        else if (arg == "--help" || arg == "-h") options.help = true;
        else if (arg == "--facts") {
            auto file = value();
            if (!file) return std::unexpected(file.error());
            options.factsFile = *file;
        } else if (arg == "--root" || arg == "--tools" || arg == "--dpkg-admindir") {
            auto folder = value();
            if (!folder) return std::unexpected(folder.error());
            if (arg == "--root") options.live.root = *folder;
            else if (arg == "--tools") options.live.toolsDir = *folder;
            else options.live.dpkgAdmindir = *folder;
        } else {
            return std::unexpected("unknown option " + arg);
        }
    }
    return options;
}

}  // namespace kelvo::security
