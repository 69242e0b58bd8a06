"""The junk cleanup road as a new user walks it: System junk lists the found
caches and logs, a screen reader reads the ticks, the keyboard ticks an
item, the review sheet moves the plan to the Trash while one cache changed
under it stays (the banner says so), Undo puts the rest back and they show
again without "Scan again", and "Never show this again" lasts across a
relaunch.

drive_junk_road.py <Kelvo executable> <screenshot folder> <work folder>
"""

import json
import os
import shutil
import subprocess
import time

import pyatspi

from drive_app import (accessible, check, find_app, finish, key, launch, make_home, nodes, press, screenshot,
                       start_app, stop, wait_for)

OLD = time.time() - 90 * 86400


def junk_home():
    home = make_home("junk-road")
    for relative, size, old in [
        ("Library/Logs/com.example.Sync/sync.log", 400_000, True),
        ("Library/Logs/com.example.Sync/sync.1.log", 300_000, True),
        ("Projects/web/node_modules/left-pad/index.js", 1_200_000, False),
        ("Projects/web/package.json", 100, False),
    ]:
        path = os.path.join(home, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(os.urandom(size))
        if old:
            os.utime(path, (OLD, OLD))
    return home


def env_for(home):
    env = dict(os.environ)
    env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"))
    return env


def trash_list(home):
    out = subprocess.run(["trash-list"], env=env_for(home), capture_output=True, text=True).stdout
    return [line.split(" ", 2)[2] for line in out.splitlines() if line.count(" ") >= 2]


def rows(app):
    return [n[1] for n in nodes(app) if n[0] in ("list item", "table cell") and ", " in n[1]]


def row_node(app, prefix):
    return accessible(app, lambda n: n.getRoleName() in ("list item", "table cell") and n.name.startswith(prefix), 5)


def tick_state(node):
    """What a screen reader says of a row's tick: checked, mixed or unchecked."""
    states = node.getState()
    if states.contains(pyatspi.STATE_INDETERMINATE):
        return "mixed"
    return "checked" if states.contains(pyatspi.STATE_CHECKED) else "unchecked"


def walk():
    home = junk_home()
    process, app = start_app(home)
    if app is None:
        return
    key("Overview", "ctrl+3")
    listed = wait_for(app, lambda n: n[1].startswith("Logs, "), timeout=30)
    names = rows(app)
    check("System junk lists App caches and Logs",
          bool(listed) and any(r.startswith("App caches, ") for r in names), names)
    time.sleep(0.5)
    screenshot("junk-system.png")

    # J selects the first category, the right arrow opens it, J moves onto its
    # first item and X flips that item's tick.
    key("Kelvo", "j")
    key("Kelvo", "Right")
    key("Kelvo", "j")
    time.sleep(0.5)
    first = [r for r in rows(app) if r.endswith(", selected")]
    check("J, the right arrow and J select the first item", len(first) == 1, rows(app))
    before = first[0] if first else ""
    caches = row_node(app, "App caches, ")
    check("a screen reader reads the ticked App caches as checked",
          caches is not None and tick_state(caches) == "checked", caches and tick_state(caches))
    key("Kelvo", "x")
    time.sleep(0.5)
    after = [r for r in rows(app) if r.endswith(", selected")]
    flipped = bool(after) and (("unchecked" in before) != ("unchecked" in after[0]))
    check("X flips the first item's tick", flipped, (before, after))
    if after and "unchecked" in after[0]:
        caches, item = row_node(app, "App caches, "), row_node(app, after[0].split(", ")[0] + ", ")
        check("a screen reader reads App caches as mixed and the unticked item as unchecked",
              caches is not None and item is not None and tick_state(caches) == "mixed" and tick_state(item) == "unchecked",
              (caches and tick_state(caches), item and tick_state(item)))
        key("Kelvo", "x")
    time.sleep(0.3)
    screenshot("junk-ticked.png")

    key("Kelvo", "ctrl+Return")
    title = wait_for(app, lambda n: n[0] == "label" and n[1].startswith("Move ") and n[1].endswith(" to the Trash?"))
    check("Ctrl+Return opens the review sheet", bool(title), title)
    time.sleep(0.5)
    screenshot("review-sheet.png")

    cancel_with_return(app, home)
    main_key("ctrl+Return")
    title = wait_for(app, lambda n: n[0] == "label" and n[1].startswith("Move ") and n[1].endswith(" to the Trash?"))
    check("Ctrl+Return opens the review sheet again", bool(title), title)
    time.sleep(0.5)

    planned = [os.path.join(home, p) for p in ("Library/Caches/com.example.Browser", "Library/Caches/com.example.Editor")
               if os.path.exists(os.path.join(home, p))]
    # pip rebuilds its cache while the sheet is open: the folder planned is
    # gone (a new one stands in its place), so the run leaves it.
    pip = os.path.join(home, "Library/Caches/pip")
    os.rename(pip, pip + ".old")
    shutil.copytree(pip + ".old", pip)
    shutil.rmtree(pip + ".old")
    key("Review plan", "Return")
    banner = wait_for(app, lambda n: n[1].startswith("Moved ") and " to the Trash · ≤" in n[1], timeout=30)
    check('the banner reads "Moved N items to the Trash · ≤…"', bool(banner), banner)
    check('with one item refused it reads "Moved 2 of 3 items to the Trash · ≤…"',
          bool(banner) and banner[0][1].startswith("Moved 2 of 3 items to the Trash · ≤"), banner)
    refused = wait_for(app, lambda n: n[1] == "Kelvo won't move these: ~/Library/Caches/pip — It changed since the plan was made",
                       timeout=5)
    check("the banner names the refused item with its reason", bool(refused),
          [n for n in nodes(app) if n[0] == "label" and "won't" in n[1]])
    check("the refused item stays on disk", os.path.isdir(pip))
    check("the moved caches leave System junk", not any(r.startswith("App caches, ") for r in rows(app)), rows(app))
    trashed = trash_list(home)
    gone = [p for p in planned if not os.path.exists(p)]
    check("the moved files left the fake home", bool(planned) and gone == planned, (planned, gone))
    check("trash-list shows them with their original paths", bool(trashed) and all(p in trashed for p in gone), trashed)
    time.sleep(0.5)
    screenshot("moved.png")

    undo = accessible(app, lambda n: n.getRoleName() == "push button" and n.name == "Undo")
    check("the banner offers Undo", undo is not None)
    if undo is not None:
        press(undo)
        deadline = time.time() + 20
        while time.time() < deadline and trash_list(home):
            time.sleep(0.3)
        check("Undo puts them back and trash-list no longer lists them",
              not trash_list(home) and all(os.path.exists(p) for p in planned), trash_list(home))
        back = wait_for(app, lambda n: n[1].startswith("App caches, 2 items, "), timeout=30)
        check("Undo brings the caches back into System junk without Scan again", bool(back), rows(app))
        time.sleep(0.5)
        screenshot("undo-listed-again.png")

    never_show_again(app, home)
    stop(process)

    process = launch(home)
    app = find_app()
    if app is not None:
        wait_for(app, lambda n: n[0] == "label" and n[1] == "Overview")
        key("Overview", "ctrl+3")
        wait_for(app, lambda n: n[1].startswith("App caches, "), timeout=30)
        key("Kelvo", "j")
        key("Kelvo", "Right")
        time.sleep(1.0)
        check("the ignored item stays away after a relaunch",
              not any(r.startswith("com.example.Sync, ") for r in rows(app)), rows(app))
    stop(process)


def main_window():
    # The largest visible window of the app: the main one (its title is the
    # page's; the review sheet is a window of its own).
    best, area = None, 0
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "Kelvo"], capture_output=True, text=True).stdout.split()
    for window in ids:
        out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], capture_output=True, text=True).stdout
        geometry = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        size = int(geometry.get("WIDTH", 0)) * int(geometry.get("HEIGHT", 0))
        if size > area:
            best, area = window, size
    return best


def main_key(keys):
    window = main_window()
    if window:
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
    subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=False)


def focused(app, roles, timeout=3):
    return accessible(app, lambda n: n.getRoleName() in roles and n.getState().contains(pyatspi.STATE_FOCUSED),
                      timeout=timeout)


def cancel_with_return(app, home):
    # Return presses the focused button: on Cancel it cancels, never moves.
    cancel = None
    for _ in range(6):
        key("Review plan", "Tab")
        time.sleep(0.3)
        node = focused(app, ("push button",), timeout=1)
        if node is not None and node.name == "Cancel":
            cancel = node
            break
    check("Tab reaches Cancel in the review sheet", cancel is not None)
    time.sleep(0.3)
    screenshot("review-cancel-focused.png")
    key("Review plan", "Return")
    time.sleep(1.5)
    check("Return on Cancel leaves the Trash unchanged (trash-list)", not trash_list(home), trash_list(home))
    still = accessible(app, lambda n: n.getRoleName() == "label" and n.name.startswith("Move ") and n.name.endswith(" to the Trash?"),
                       timeout=2)
    check("Return on Cancel closes the review sheet", still is None)


def pixel(path, x, y):
    at = f"p{{{x},{y}}}"
    formula = f"%[fx:int(255*{at}.r)],%[fx:int(255*{at}.g)],%[fx:int(255*{at}.b)]"
    out = subprocess.run(["convert", path, "-format", formula, "info:"], capture_output=True, text=True).stdout
    return tuple(int(v) for v in out.split(",")) if out.count(",") == 2 else (0, 0, 0)


def focus_rings():
    # Tab shows where the focus is: a ring in the accent on the focused
    # control, in both appearances, at a small and a large window.
    for appearance in ("light", "dark"):
        home = make_home("rings-" + appearance, prefs={"appearance": appearance})
        process = launch(home)
        app = find_app(timeout=60)  # a loaded machine starts it slowly
        check(f"the app appears ({appearance})", app is not None)
        if app is None:
            stop(process)
            continue
        wait_for(app, lambda n: n[0] == "label" and n[1] == "Overview")
        window = main_window()
        for width, height in ((1000, 650), (1440, 900)):
            if window:
                subprocess.run(["xdotool", "windowsize", window, str(width), str(height)], check=False)
            time.sleep(1.0)
            main_key("Tab")
            time.sleep(0.3)
            main_key("Tab")
            time.sleep(0.7)
            node = accessible(app, lambda n: n.getState().contains(pyatspi.STATE_FOCUSED)
                              and n.getRoleName() not in ("frame", "window", "dialog"), timeout=3)
            name = f"focus-ring-{appearance}-{width}x{height}.png"
            path = screenshot(name)
            size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True, text=True).stdout
            check(f"the window is {width}x{height} ({appearance})", size.strip() == f"{width} {height}", size)
            if node is None:
                check(f"Tab gives a control the focus ({name})", False)
                continue
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            # The ring sits inside the control's painted shape, near its left edge.
            edge = [pixel(path, box.x + dx, box.y + box.height // 2) for dx in range(0, 14)]
            ringed = any(b > r + 60 and b > g + 40 for r, g, b in edge)
            check(f"the focused {node.name!r} shows the accent ring ({name})", ringed, edge)
        stop(process)


def never_show_again(app, home):
    # Open Logs, right-click its first item and choose the last menu entry.
    logs = accessible(app, lambda n: n.getRoleName() in ("list item", "table cell") and n.name.startswith("Logs, "))
    if logs is None:
        check("Logs is listed for Never show again", False)
        return
    box = logs.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + 200), str(box.y + box.height // 2), "click", "--repeat", "2", "1"])
    time.sleep(0.5)
    item = accessible(app, lambda n: n.getRoleName() in ("list item", "table cell") and n.name.startswith("com.example.Sync, "), timeout=5)
    if item is None:
        check("Logs opens on a double click", False, rows(app))
        return
    box = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + 200), str(box.y + box.height // 2), "click", "3"])
    time.sleep(0.7)
    screenshot("item-menu.png")
    # The menu's last entry is "Never show this again": Up from the top wraps
    # to it.
    subprocess.run(["xdotool", "key", "Up", "Return"])
    time.sleep(1.0)
    settings = os.path.join(home, ".local", "share", "Kelvo", "settings.json")
    stored = json.load(open(settings)) if os.path.exists(settings) else {}
    target = os.path.join(home, "Library/Logs/com.example.Sync")
    check('"Never show again" lands in settings.json', target in json.dumps(stored), stored)
    check("the item leaves the list", not any(r.startswith("com.example.Sync, ") for r in rows(app)), rows(app))


if __name__ == "__main__":
    walk()
    focus_rings()
    finish()
