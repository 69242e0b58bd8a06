#pragma once
// The application's table of plain functions through which the engine reaches
// the registered scan observers, registered with the engine by the interface
// check. The entries look the handle up in callback_handles() and call the
// observer outside the registry's lock.
//   walked, sized: a handle not in the registry sets status 2 with the text
//                  "unexpectedStaleHandle" and calls nothing.
//   free:          removes the handle; a missing one writes one line to
//                  standard output and has no other effect.

#include "engine-interface/kelvo_ffi.h"

namespace kelvo::client {

// The one table, static for the whole process.
const ScanObserverTable& observer_table();

}  // namespace kelvo::client
