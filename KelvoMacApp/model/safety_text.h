#pragma once
// What losing a junk item costs, in words: the short label of the rows' tag
// and the sentence that explains it. The pages and the agent tools read this
// one table.

#include "engine-interface/KelvoEngine/junk_records.h"

namespace kelvo::app {

struct SafetyText {
    const char* label;  // "Rebuilds itself", "Downloads again", "Takes work to rebuild", "Personal"
    const char* help;
};

SafetyText safetyText(client::Safety safety);

}  // namespace kelvo::app
