/*
 * Writes the message by length, since a string_view needs no terminator, and flushes before
 * aborting the process.
 */
#include "engine-interface/KelvoEngine/fatal_stop.h"

#include <cstdio>
#include <cstdlib>

namespace kelvo::client {

void fatal_stop(std::string_view message) {
    std::fprintf(stderr, "KelvoEngine: fatal error: %.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace kelvo::client
