/*
 * Answers a yes-or-no question from the environment or the terminal, and falls to no on anything
 * unclear.
 */
#include "platform/photos/standard_prompter.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace kelvo::platform {

Prompter standard_prompter() {
    return [](const std::string& question) {
        // Read anew at each question; a non-empty value other than exactly allow, such as yes,
        // refuses.
        if (const char* answer = std::getenv("KELVO_PHOTOS_PROMPT"); answer && *answer)
            return std::string(answer) == "allow";
        if (!::isatty(STDIN_FILENO) || !::isatty(STDERR_FILENO)) return false;
        std::cerr << question << " [y/N] " << std::flush;
        std::string line;
        if (!std::getline(std::cin, line)) return false;
        return line == "y" || line == "Y" || line == "yes";
    };
}

}  // namespace kelvo::platform
