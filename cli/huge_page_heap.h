#pragma once
// A malware command's work is mostly fresh allocations: the rules load builds
// and zeroes many megabytes in libyara (the compilers that check left-out rule
// files, the loaded rules), and each scan makes libyara's module objects anew.
// On a virtual machine each small page's first touch costs several
// microseconds under the address space's lock that every thread faults
// through, so the command runs with glibc's heaps backed by transparent huge
// pages, which only its tunables can ask for, and they are read at start.

namespace kelvo::cli {

// When `argv` is a malware command whose process was started without the
// huge-page heap, starts the same program again with it (the glibc tunables
// added to any the caller set) and does not return. Returns, changing
// nothing, for any other command, when the tunables are already there, or
// when the program cannot be started again. Call first in main, before any
// thread exists.
void restart_with_huge_page_heap(int argc, char** argv);

}  // namespace kelvo::cli
