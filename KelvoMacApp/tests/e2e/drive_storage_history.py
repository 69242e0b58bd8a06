"""The storage map, large files and history as a new user meets them: map
the home folder, open a folder and come back by the "~" crumb, find the two
planted large files, see why ~/Library cannot be ticked, move a large file
to the Trash and put it back from History.

drive_storage_history.py <Kelvo executable> <screenshot folder> <work folder>
"""

import os
import subprocess
import time

import pyatspi
from gi.repository import GLib

from drive_app import (accessible, check, click, finish, hover, key, make_home, named, nodes, press, screenshot,
                       start_app, stop, wait_for)
from drive_junk_road import trash_list

# Two files of at least 50 MB, and one just under the line whose blocks stay
# under it too.
LARGE = [("Movies/holiday.mov", 80_000_000), ("Downloads/installer.iso", 60_000_000)]
BELOW = ("Documents/scan.tiff", 49_000_000)
# Empty files with long names right in the home: the walk counts the root's
# own blocks, so the home's big folder file becomes a "Smaller files" block
# large enough to carry its label.
LOOSE_FILES = 60_000


def storage_home():
    # No junk: the plan holds only what this walk ticks.
    home = make_home("storage-history", junk=False)
    for relative, size in LARGE + [BELOW, ("Documents/notes.txt", 20_000),
                                   ("Library/Application Support/Notes/notes.db", 3_000_000)]:
        path = os.path.join(home, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(bytes(size))
    for index in range(LOOSE_FILES):
        name = f"note-{index:05}-" + "x" * 100 + ".txt"
        open(os.path.join(home, name), "w").close()
    return home


def du_large(home):
    """Files of at least 50,000,000 allocated bytes by du -B1, biggest first."""
    out = subprocess.run(["du", "-a", "-B1", home], capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        size, path = line.split("\t", 1)
        if int(size) >= 50_000_000 and os.path.isfile(path):
            found.append((int(size), os.path.basename(path)))
    return [name for _, name in sorted(found, reverse=True)]


def shown_size(path):
    """A file's allocated size as the app shows one of 1 MB to 1 GB: one
    decimal, a trailing zero dropped."""
    out = subprocess.run(["du", "-B1", path], capture_output=True, text=True).stdout
    return f"{int(out.split()[0]) / 1e6:.1f}".removesuffix(".0") + " MB"


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def map_label(home):
    """The treemap's accessible name at the map root: the engine names the
    root by its path."""
    return f"Storage map of {home}"


def map_home(app, home):
    key("Overview", "ctrl+7")
    start = named(app, "push button", "Map home folder")
    check("Storage map offers Map home folder", start is not None)
    if start is None:
        return False
    time.sleep(0.5)
    screenshot("storage-empty.png")
    press(start)
    mapped = wait_for(app, lambda n: n[1] == map_label(home), timeout=60)
    check("mapping the home shows its treemap", bool(mapped), [n for n in nodes(app) if "Storage map" in n[1]])
    rows = wait_for(app, lambda n: n[0] == "list item" and n[1] == "Movies")
    check("the child list shows the home's folders", bool(rows))
    time.sleep(1.0)
    screenshot("storage-home.png")
    return bool(mapped)


def library_refused(app):
    box = named(app, "check box", "Library")
    check("the ~/Library row has a box", box is not None)
    if box is None:
        return
    check("its box is disabled", not enabled(box))
    check("a screen reader reads why: the disabled box's description is the refusal",
          box.description == "it is a protected system or personal location", box.description)
    hover(box)
    tip = wait_for(app, lambda n: "Kelvo won't move this: " in n[1], timeout=8)
    time.sleep(0.3)
    screenshot("library-refused.png")
    check("hovering the box shows \"Kelvo won't move this: …\"", bool(tip), tip)


def open_and_return(app, home):
    movies = named(app, "list item", "Movies")
    if movies is None:
        check("the Movies row is listed", False)
        return
    click(movies, double=True)
    opened = wait_for(app, lambda n: n[1] == "Storage map of Movies", timeout=10)
    check("a double click on a folder row opens it", bool(opened))
    listed = wait_for(app, lambda n: n[0] == "list item" and n[1] == "holiday.mov", timeout=5)
    check("the opened folder lists its file", bool(listed))
    time.sleep(0.8)
    screenshot("storage-movies.png")
    crumb = named(app, "push button", "~", timeout=5)
    check('the "~" crumb is there', crumb is not None)
    if crumb is not None:
        press(crumb)
        back = wait_for(app, lambda n: n[1] == map_label(home), timeout=10)
        check('the "~" crumb returns to the home', bool(back))


def large_files(app, home):
    key("Kelvo", "ctrl+8")
    wait_for(app, lambda n: n[0] == "label" and n[1] == "Large files")
    wait_for(app, lambda n: n[0] == "list item" and n[1] == "holiday.mov")
    time.sleep(0.8)
    listed = [n[1] for n in nodes(app) if n[0] == "list item" and n[1].endswith((".mov", ".iso", ".tiff", ".txt"))]
    # AT-SPI hands children back to front; order by position on screen.
    rows = [accessible(app, lambda n, name=name: n.getRoleName() == "list item" and n.name == name, 2)
            for name in listed]
    rows = [r for r in rows if r is not None]
    rows.sort(key=lambda r: r.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y)
    shown = [r.name for r in rows]
    expected = du_large(home)
    check("Large files lists exactly the two planted files, biggest first",
          shown == ["holiday.mov", "installer.iso"] and shown == expected, (shown, expected))
    descriptions = [r.description for r in rows]
    expected = [f"{shown_size(os.path.join(home, relative))}, in ~/{os.path.dirname(relative)}"
                for relative, _ in LARGE]
    check("a screen reader reads each large file's size and folder as its description",
          descriptions == expected, (descriptions, expected))
    screenshot("large-files.png")


def move_and_put_back(app, home):
    target = os.path.join(home, LARGE[0][0])
    box = named(app, "check box", "holiday.mov")
    if box is None:
        check("holiday.mov has a box", False)
        return
    press(box)
    time.sleep(0.5)
    key("Kelvo", "ctrl+Return")
    sheet = wait_for(app, lambda n: n[0] == "label" and n[1].startswith("Move ") and n[1].endswith(" to the Trash?"))
    check("the review sheet opens for the ticked file", bool(sheet), sheet)
    key("Review plan", "Return")
    deadline = time.time() + 30
    while time.time() < deadline and os.path.exists(target):
        time.sleep(0.3)
    check("the large file went to the Trash", not os.path.exists(target) and target in trash_list(home),
          trash_list(home))

    history = named(app, "page tab", "History")
    if history is None:
        check("the sidebar lists History", False)
        return
    click(history)
    detail = wait_for(app, lambda n: n[0] == "label" and n[1] == "1 item · From Kelvo", timeout=10)
    check('History shows the batch "1 item · From Kelvo"', bool(detail), [n for n in nodes(app) if n[0] == "label"])
    chevron = accessible(app, lambda n: n.getRoleName() == "push button" and n.description == "closed", 5)
    if chevron is not None:
        press(chevron)
    entry = wait_for(app, lambda n: n[1] == "~/Movies/holiday.mov", timeout=5)
    check("opening the batch lists the moved file", bool(entry))
    time.sleep(0.5)
    screenshot("history.png")

    put_back = named(app, "push button", "Put back")
    if put_back is None:
        check("the batch offers Put back", False)
        return
    # Pressed twice before the first put-back ends: the second is ignored.
    # The row may already be remade by then, its button gone with it.
    press(put_back)
    try:
        press(put_back)
    except GLib.Error:
        pass
    deadline = time.time() + 30
    while time.time() < deadline and not os.path.exists(target):
        time.sleep(0.3)
    check("Put back restores the file", os.path.exists(target))
    back = wait_for(app, lambda n: n[0] == "label" and n[1] == "1 item · 1 put back · From Kelvo", timeout=10)
    check("the detail line counts it put back", bool(back))
    put_back = named(app, "push button", "Put back")
    tip = "Nothing left to put back: already restored or no longer in the Trash."
    check("Put back is then disabled with its tooltip",
          put_back is not None and not enabled(put_back) and tip in (put_back.description or ""),
          put_back and put_back.description)
    # The entry row, read through the list's roles (a row not under the pointer
    # or current has no live widget): its description ends with its tag.
    tag = wait_for(app, lambda n: (n[0] == "label" and n[1] == "Put back") or
                   (n[0] == "list item" and n[1] == "~/Movies/holiday.mov" and n[2].endswith(", Put back")), timeout=5)
    check('the entry carries "Put back"', bool(tag))
    time.sleep(1.5)
    alert = [n for n in nodes(app) if n[0] in ("alert", "dialog") or "Something went wrong" in n[1]]
    check("the double press shows no alert", not alert, alert)
    screenshot("history-put-back.png")


def walk():
    home = storage_home()
    process, app = start_app(home)
    if app is None:
        return
    if map_home(app, home):
        library_refused(app)
        open_and_return(app, home)
        large_files(app, home)
        move_and_put_back(app, home)
    stop(process)


if __name__ == "__main__":
    walk()
    finish()
