"""Drives the built Kelvo as a new user would, reading it through AT-SPI.

drive_app.py <Kelvo executable> <screenshot folder> <work folder>

Each launch gets a fresh fake home below the work folder. Prints one line
per check and "N passed, N failed" at the end; exits non-zero on a failure.
"""

import os
import shutil
import subprocess
import sys
import time

import pyatspi

APP, OUT, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
results = {"passed": 0, "failed": 0}


def check(label, ok, detail=""):
    results["passed" if ok else "failed"] += 1
    print(("ok   " if ok else "FAIL ") + label + ("" if ok else f"  [{detail}]"), flush=True)


def make_home(name, junk=True, prefs=None):
    home = os.path.join(WORK, name)
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    if junk:
        for relative, size in [
            ("Library/Caches/com.example.Browser/cache.bin", 6_000_000),
            ("Library/Caches/com.example.Editor/index.db", 2_500_000),
            ("Library/Caches/pip/wheels/pkg.whl", 3_000_000),
        ]:
            path = os.path.join(home, relative)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(os.urandom(size))
    config = os.path.join(home, ".config", "Kelvo")
    os.makedirs(config, exist_ok=True)
    if prefs:
        with open(os.path.join(config, "Kelvo.conf"), "w") as f:
            f.write("[General]\n")
            for key, value in prefs.items():
                f.write(f"{key}={value}\n")
    return home


def launch(home, data_home=None):
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=data_home or os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"))
    return subprocess.Popen([APP], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def find_app(timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == "Kelvo" and app.childCount > 0:
                return app
        time.sleep(0.2)
    return None


def start_app(home):
    """Launches on `home` and waits for Overview; answers the process and the
    app's accessible root, None (the process already stopped) when it never
    appeared."""
    process = launch(home)
    app = find_app()
    check("the app appears", app is not None)
    if app is None:
        stop(process)
        return process, None
    wait_for(app, lambda n: n[0] == "label" and n[1] == "Overview")
    return process, app


def nodes(root):
    """Every (role, name, description) below root."""
    found = []
    stack = [root]
    while stack:
        node = stack.pop()
        try:
            found.append((node.getRoleName(), node.name or "", node.description or ""))
            for index in range(node.childCount):
                child = node.getChildAtIndex(index)
                if child is not None:
                    stack.append(child)
        except Exception:
            continue
    return found


def accessible(app, predicate, timeout=20):
    """The first accessible object below app that the predicate accepts."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        stack = [app]
        while stack:
            node = stack.pop()
            try:
                if predicate(node):
                    return node
                stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
            except Exception:
                continue
        time.sleep(0.3)
    return None


def named(app, role, name, timeout=20):
    return accessible(app, lambda n: n.getRoleName() == role and n.name == name, timeout)


def press(node):
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index) in ("Press", "press", "click"):
            action.doAction(index)
            return
    action.doAction(0)


def centre(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return str(box.x + box.width // 2), str(box.y + box.height // 2)


def click(node, double=False, button=1):
    clicks = ["click", "--repeat", "2", str(button)] if double else ["click", str(button)]
    subprocess.run(["xdotool", "mousemove", "--sync", *centre(node), *clicks], check=False)


def hover(node):
    subprocess.run(["xdotool", "mousemove", "--sync", *centre(node)], check=False)
    subprocess.run(["xdotool", "mousemove_relative", "1", "1"], check=False)


def wait_for(app, predicate, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        seen = nodes(app)
        hit = [n for n in seen if predicate(n)]
        if hit:
            return hit
        time.sleep(0.3)
    return []


def screenshot(name):
    # The window sits at the screen's top left without a window manager; the
    # black root around it is cut off (a one-pixel black border first, so
    # that the trim starts from black whatever the window's corner holds).
    path = os.path.join(OUT, name)
    screen = subprocess.run(["import", "-window", "root", "png:-"], capture_output=True, check=False).stdout
    subprocess.run(["convert", "png:-", "-bordercolor", "black", "-border", "1", "-trim", "+repage", path],
                   input=screen, check=False)
    return path


def key(window_name, keys):
    ids = subprocess.run(["xdotool", "search", "--name", window_name], capture_output=True, text=True).stdout.split()
    if ids:
        subprocess.run(["xdotool", "windowfocus", "--sync", ids[0]], check=False)
    subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=False)


def press_keys(*names, pause=0.4):
    """Types each key to the window that has the focus, waiting a moment after each."""
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=False)
        time.sleep(pause)


def focused(app):
    """The deepest object below app that holds the keyboard focus (a list's current row rather than the list), or
    None. Qt calls a plain list's current row focused whether or not the list has the focus: a row counts only
    under a focused list."""
    best, best_depth = None, -1
    stack = [(app, 0, False)]
    while stack:
        node, depth, parent_focused = stack.pop()
        try:
            here = node.getState().contains(pyatspi.STATE_FOCUSED)
            if node.getRoleName() in ("list item", "table cell"):
                here = here and parent_focused
            if here and depth > best_depth:
                best, best_depth = node, depth
            stack.extend((node.getChildAtIndex(i), depth + 1, here) for i in range(node.childCount))
        except Exception:
            continue
    return best


def described(node):
    """(role, name) of an object, or None."""
    try:
        return (node.getRoleName(), node.name or "") if node is not None else None
    except Exception:
        return None


def tab_to(app, wanted, limit=12):
    """Presses Tab until the focused object is one `wanted` accepts. Answers that object (None when `limit` presses
    never reached one) and the (role, name) of every stop on the way."""
    visited = []
    for _ in range(limit):
        press_keys("Tab")
        now = focused(app)
        visited.append(described(now))
        try:
            if now is not None and wanted(now):
                return now, visited
        except Exception:
            pass
    return None, visited


CONTROLS = ("push button", "check box", "radio button", "toggle button", "scroll bar", "menu item", "list")


def focus_sidebar(app, page):
    """Puts the keyboard focus on the sidebar's row of `page` (the sidebar's one Tab stop): a click, then Tab round
    the window when the click left the focus where it was. Answers whether the row has it."""
    row = named(app, "page tab", page, timeout=5)
    if row is None:
        return False
    click(row)
    time.sleep(0.5)
    if described(focused(app)) == ("page tab", page):
        return True
    reached, _ = tab_to(app, lambda n: (n.getRoleName(), n.name) == ("page tab", page), limit=25)
    return reached is not None


def inspector_host(app, timeout=5):
    return accessible(app, lambda n: n.name == "Inspector" and n.getRoleName() in ("filler", "panel", "unknown"),
                      timeout)


def inspector_shown(app):
    host = inspector_host(app, 2)
    return host is not None and host.getState().contains(pyatspi.STATE_SHOWING)


def inspector_heading(app, count=3, timeout=5):
    """The inspector column's first `count` texts, top to bottom (its subject's tag, name and kind), read through
    AT-SPI; [] when it shows none."""
    host = inspector_host(app, timeout)
    if host is None:
        return []
    texts = []
    stack = [host]
    while stack:
        node = stack.pop()
        try:
            # The column's scrolling area is named for the keyboard; it is no text.
            if (node is not host and node.name and node.name != "Inspector details"
                    and node.getRoleName() not in CONTROLS
                    and node.getState().contains(pyatspi.STATE_SHOWING)):
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                texts.append((box.y, box.x, node.name))
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        except Exception:
            continue
    heading = []
    for _, _, name in sorted(texts):
        if name not in heading:
            heading.append(name)
    return heading[:count]


def resize_window(title, width, height):
    """Resizes the app's window (found by its title, the page's) and answers its size before, or None."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], capture_output=True,
                         text=True).stdout.split()
    if not ids:
        return None
    shape = subprocess.run(["xdotool", "getwindowgeometry", "--shell", ids[0]], capture_output=True,
                           text=True).stdout
    found = dict(line.split("=", 1) for line in shape.splitlines() if "=" in line)
    subprocess.run(["xdotool", "windowsize", "--sync", ids[0], str(width), str(height)], check=False)
    time.sleep(0.8)
    return (int(found["WIDTH"]), int(found["HEIGHT"])) if "WIDTH" in found else None


def put_back_from_history(app, source, shots, returned, timeout=30):
    """History's Put back on the batch moved from `source` ("photos", "quarantine"): shows History, waits for the
    batch's "N items · From <source>", presses its Put back and waits until `returned()` holds and the batch counts
    them put back. Screenshots <shots>-history.png before and <shots>-history-put-back.png after. Answers the
    batch's detail line as first read, or "" when History never got that far; where things went back to is the
    caller's to check."""
    history = named(app, "page tab", "History")
    if history is None:
        check("the sidebar lists History", False)
        return ""
    click(history)
    suffix = f" · From {source}"
    batch = wait_for(app, lambda n: n[0] == "label" and n[1].endswith(suffix) and " put back" not in n[1], timeout=10)
    check(f'History shows the batch "N items{suffix}"', bool(batch), [n[1] for n in nodes(app) if n[0] == "label"][:40])
    time.sleep(0.5)
    screenshot(f"{shots}-history.png")
    put_back = named(app, "push button", "Put back", timeout=5)
    if put_back is None:
        check("the batch offers Put back", False)
        return ""
    press(put_back)
    deadline = time.time() + timeout
    while time.time() < deadline and not returned():
        time.sleep(0.3)
    back = wait_for(app, lambda n: n[0] == "label" and n[1].endswith(" put back" + suffix), timeout=10)
    check(f'the batch counts them put back ("… put back{suffix}")', bool(back),
          [n[1] for n in nodes(app) if n[0] == "label"][:40])
    time.sleep(0.5)
    screenshot(f"{shots}-history-put-back.png")
    return batch[0][1] if batch else ""


def mean_grey(path, x, y):
    out = subprocess.run(["convert", path, "-crop", f"40x40+{x}+{y}", "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"],
                         capture_output=True, text=True).stdout
    return float(out or "1")


def stop(process):
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()


def first_launch():
    home = make_home("new-user")
    process = launch(home)
    app = find_app()
    check("the app appears on the accessibility bus", app is not None)
    if app is None:
        stop(process)
        return
    check("opens on Overview", bool(wait_for(app, lambda n: n[0] == "label" and n[1] == "Overview")))
    disk = wait_for(app, lambda n: n[1].startswith("System disk, ") and " free of " in n[1])
    check("the disk bar reads its label", bool(disk), disk)
    rows = wait_for(app, lambda n: n[0] == "push button" and n[1] == "App caches")
    check("What can be cleaned lists the found caches", bool(rows), [n for n in nodes(app) if n[0] == "push button"])
    meta = wait_for(app, lambda n: n[0] == "label" and "can be cleaned" in n[1] and "≤" in n[1])
    check("the header reads the cleanable upper bound", bool(meta), meta)
    sizes = [n for n in nodes(app) if n[0] == "push button" and n[1] in ("App caches", "Package manager caches")]
    check("both categories are listed with their sizes", len(sizes) == 2 and all("MB" in n[2] for n in sizes), sizes)
    check("the eyebrow reads in capitals", bool(wait_for(app, lambda n: n[1] == "WHAT CAN BE CLEANED")))
    badge = wait_for(app, lambda n: n[1] == "System junk" and n[2].endswith("MB"))
    check("the System junk row carries its size badge", bool(badge), badge)
    time.sleep(0.5)
    screenshot("overview.png")

    key("Overview", "ctrl+3")
    title = wait_for(app, lambda n: n[0] == "label" and n[1] == "System junk", timeout=10)
    check("Ctrl+3 shows System junk", bool(title))
    time.sleep(0.5)
    screenshot("system-junk.png")
    stop(process)


def open_with_preferences(name, prefs):
    """Launches on an empty home with these preferences; answers the
    process and the app's accessible root (None when it never appeared)."""
    process = launch(make_home(name, junk=False, prefs=prefs))
    app = find_app()
    return process, app


def start_page_from_preferences():
    process, app = open_with_preferences("start-page", {"KelvoPage": "largeFiles"})
    ok = app is not None and bool(wait_for(app, lambda n: n[0] == "label" and n[1] == "Large files"))
    check('"KelvoPage"=largeFiles starts on Large files', ok)
    stop(process)


def unusable_data_folder():
    home = make_home("broken-data", junk=False)
    blocker = os.path.join(home, "not-a-folder")
    with open(blocker, "w") as f:
        f.write("x")
    process = launch(home, data_home=blocker)
    app = find_app()
    ok = app is not None and bool(wait_for(app, lambda n: n[1] == "Kelvo couldn't start its engine"))
    check("an unusable data folder shows the engine failure screen", ok)
    time.sleep(0.5)
    screenshot("engine-failure.png")
    stop(process)


def dark_appearance():
    process, app = open_with_preferences("dark", {"appearance": "dark"})
    ok = app is not None and bool(wait_for(app, lambda n: n[0] == "label" and n[1] == "Overview"))
    time.sleep(1.0)
    grey = mean_grey(screenshot("dark.png"), 600, 500)
    check('"appearance"=dark gives a dark window', ok and grey < 0.3, f"mean grey {grey:.2f}")
    stop(process)


def finish():
    print(f"{results['passed']} passed, {results['failed']} failed")
    sys.exit(1 if results["failed"] else 0)


if __name__ == "__main__":
    first_launch()
    start_page_from_preferences()
    unusable_data_folder()
    dark_appearance()
    finish()
