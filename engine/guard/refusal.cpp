/*
 * Maps each refusal reason to a fixed text; the views point at string literals, so callers may
 * keep them for the whole run.
 */
#include "engine/guard/refusal.h"

namespace kelvo {

std::string_view refusal_text(Refusal refusal) {
    switch (refusal) {
        case Refusal::NotAbsolute: return "the path is not absolute";
        case Refusal::DotDot: return "the path contains '..'";
        case Refusal::Protected: return "it is a protected system or personal location";
        case Refusal::PhotosLibrary: return "it is inside the Photos library; use Kelvo's Photos view instead";
        case Refusal::CloudPlaceholder: return "it is a cloud placeholder; its contents are not on this Mac";
        case Refusal::Missing: return "it no longer exists";
        case Refusal::Changed: return "it changed since the plan was made";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "";
}

}  // namespace kelvo
