#pragma once
// Parts whose libraries are large (the keyring's GLib and D-Bus stack, the
// HTTP client's TLS stack, face detection's neural-network library) live in
// modules a program loads at their first use, so its start pays for none of
// them. A module is one file exporting one C function that returns a table of
// entry points.
//
// A module is looked for in the app folder's Contents/Frameworks beside the
// running program (the program in Contents/MacOS), then beside the program
// itself, then through the run path of the program or library holding this
// code (the build's folders; a test links its modules' folder there).

#include <expected>
#include <string>

namespace kelvo::platform {

// The address of `entry` in the module file `file`, loaded the first time
// (RTLD_LOCAL: its libraries stay out of everyone else's symbol lookups) and
// kept for the process. The error names the module and gives the loader's
// message for the last place tried. Callers keep the answer: every call looks
// again. Safe from any thread.
std::expected<void*, std::string> module_entry(const std::string& file, const char* entry);

}  // namespace kelvo::platform
