#include "engine/cleanup/junk_enums.h"

namespace kelvo::cleanup {

std::string_view serialized_name(CategoryGroup group) {
    switch (group) {
        case CategoryGroup::System: return "system";
        case CategoryGroup::Developer: return "developer";
        case CategoryGroup::Ai: return "ai";
        case CategoryGroup::Downloads: return "downloads";
    }
    return "system";
}

std::string_view serialized_name(CategoryAction action) {
    switch (action) {
        case CategoryAction::MoveToTrash: return "move_to_trash";
        case CategoryAction::AdviceOnly: return "advice_only";
    }
    return "move_to_trash";
}

std::string_view serialized_name(JunkSafety safety) {
    switch (safety) {
        case JunkSafety::Regenerates: return "regenerates";
        case JunkSafety::Redownloads: return "redownloads";
        case JunkSafety::CostlyToRebuild: return "costly_to_rebuild";
        case JunkSafety::Personal: return "personal";
    }
    return "regenerates";
}

}  // namespace kelvo::cleanup
