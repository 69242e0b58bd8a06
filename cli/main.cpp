/*
 * Enters the tool: the possible restart comes first, then run gets the arguments, and its status
 * becomes the exit status unless output or an exception fails it.
 */
#include <iostream>
#include <string>
#include <vector>

#include "cli/huge_page_heap.h"
#include "cli/run.h"

int main(int argc, char** argv) {
    kelvo::cli::restart_with_huge_page_heap(argc, argv);
    // With argc 0 there is no program name to skip.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        const int status = kelvo::cli::run(args, std::cout, std::cerr);
        // A result that never reached its reader is no success.
        if (!std::cout.flush()) {
            std::cerr << "kelvo: couldn't write the output\n";
            return 1;
        }
        return status;
    } catch (const std::exception& e) {
        std::cerr << "kelvo: " << e.what() << "\n";
        return 1;
    }
}
