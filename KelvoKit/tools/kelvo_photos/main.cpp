#include <iostream>

#include "KelvoKit/tools/kelvo_photos/harness.h"

int main(int argc, char** argv) {
    // Nothing here writes through C's stdio; index prints megabytes.
    std::ios::sync_with_stdio(false);
    return kelvo::photos_tool::run(argc, argv, std::cout, std::cerr);
}
