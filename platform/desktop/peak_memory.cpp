/*
 * Scans the status text for its VmHWM line; std::stol skips the padding before the number and
 * stops at the unit.
 */
#include "platform/desktop/peak_memory.h"

#include <fstream>
#include <string>

namespace kelvo::platform {

long peak_resident_kib() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

}  // namespace kelvo::platform
