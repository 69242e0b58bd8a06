#include <iostream>

#include "KelvoKit/tools/kelvo_photos/harness.h"

int main(int argc, char** argv) { return kelvo::photos_tool::run(argc, argv, std::cout, std::cerr); }
