/*
 * Tries one program at several paths, in the order given, and stops at the first answer.
 */
#include "platform/security/tool_answer.h"

namespace kelvo::platform {

std::optional<ToolAnswer> run_first(const ProgramRunner& run, std::initializer_list<const char*> paths,
                                    const std::vector<std::string>& args, double timeout) {
    // A failing exit status still counts as an answer; nullopt alone moves on to the next path.
    for (const char* path : paths)
        if (auto answer = run(path, args, timeout)) return answer;
    return std::nullopt;
}

}  // namespace kelvo::platform
