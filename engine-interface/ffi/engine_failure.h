#pragma once
// An engine failure as the interface's error: the engine's own text, unchanged
// except that bytes which are not UTF-8 (a path inside a message) become
// U+FFFD, so the message can cross as text.

#include <string_view>

#include "engine-interface/ffi/kelvo_error.h"
#include "engine/base/utf8.h"

namespace kelvo::ffi {

inline KelvoError failed_with(std::string_view engine_text) { return KelvoError::failed(utf8::lossy(engine_text)); }

}  // namespace kelvo::ffi
