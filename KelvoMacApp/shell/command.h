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
    // Where its row stands in the palette, lower first; rows of one place
    // keep the table's order. The pages' rows come first.
    int palettePlace = 0;
};

// A row of the command palette's list, made from a command or registered by
// a feature (the junk categories of the last scan).
struct PaletteCommand {
    std::string id;
    // The app's own titles and details are as shown (through the wording
    // table once); a category's name is the scan's, unchanged.
    std::string title;
    std::optional<std::string> detail;
    std::string symbol;
    bool keepsOpen = false;  // false: the palette closes before `run`
    std::function<void()> run;
};

}  // namespace kelvo::app
