#pragma once
// What screen readers meet in a painted reply text: a read-only text object
// holding the block's characters, its links as its children.

namespace kelvo::app {

// Installs, once, the accessible face of MarkdownText.
void installMarkdownTextAccessibility();

}  // namespace kelvo::app
