#pragma once
// How much of a junk category is ticked.

namespace kelvo::app {

enum class CheckState { off, mixed, on };

}  // namespace kelvo::app
