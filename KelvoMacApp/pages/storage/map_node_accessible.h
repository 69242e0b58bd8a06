#pragma once
// The screen reader's face of a map node list: the rows in view, each a list
// item with its node's name, the size as its value, a refused node's reason
// (or a large file's folder) as its description and its tick as checked, and
// within it the row's check box, disabled for a refused node. Read from the
// model's roles.

#include <QAccessible>

namespace kelvo::app {

class MapNodeList;

// Installs the list's factory once per process.
void installMapNodeAccessibility();
// The face of a row (`box` false) or of its check box.
QAccessibleInterface* makeMapNodeAccessible(MapNodeList* list, int row, bool box);

}  // namespace kelvo::app
