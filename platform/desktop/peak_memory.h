#pragma once
// The process's peak resident memory (VmHWM of /proc/self/status), in KiB;
// -1 when it cannot be read. For the start-up trace and the benchmarks.

namespace kelvo::platform {

long peak_resident_kib();

}  // namespace kelvo::platform
