#pragma once
// A command as data: menus, shortcuts and the command palette are all built
// from the same list. Titles and enabled states are read each time they are
// shown (inside an Observer's track, so they follow the model).

#include <QKeySequence>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvo::app {

struct Command {
    // Built with designated initializers; every field has its default, so
    // a command names only what it has.
    std::string id = {};
    std::string menu = {};  // "Kelvo", "Go", "Clean" or "View"; empty: no menu
    std::function<std::string()> title = {};  // the product's wording, before the wording table
    QKeySequence shortcut = {};
    std::function<bool()> enabled = {};  // none: always enabled
    std::function<void()> run = {};
    bool dividerBefore = false;
    // For a registered command: the id of the command it follows in its
    // menu; empty puts it at the menu's end.
    std::string after = {};
    // Its row in the command palette, read each time the palette lists it:
    // the row's id ("go:overview", "scan"), title, detail and symbol. A
    // command without a palette id has no row; one with an empty `menu` is
    // in the palette only.
    std::string paletteId = {};
    std::function<std::string()> paletteTitle = {};
    std::function<std::optional<std::string>()> paletteDetail = {};  // none: no detail
    std::string paletteSymbol = {};
};

}  // namespace kelvo::app
