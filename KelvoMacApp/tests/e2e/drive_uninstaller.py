"""The uninstaller as a new user meets it: a running Foo.app with its data,
caches and preferences in the XDG folders, a removed app's leftover, an
AppImage, and a Bar.app that ignores the quit request.

drive_uninstaller.py <Kelvo executable> <screenshot folder> <work folder>
"""

import os
import re
import shutil
import signal
import subprocess
import time

import pyatspi

from drive_app import (accessible, check, click, find_app, finish, key, launch, make_home, named, nodes, press,
                       screenshot, stop, wait_for)

PLIST = """<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>{id}</string>
<key>CFBundleShortVersionString</key><string>{version}</string>
</dict></plist>
"""


def bundle(home, name, identifier, version):
    contents = os.path.join(home, "Applications", name + ".app", "Contents")
    os.makedirs(os.path.join(contents, "MacOS"))
    with open(os.path.join(contents, "Info.plist"), "w") as f:
        f.write(PLIST.format(id=identifier, version=version))
    program = os.path.join(contents, "MacOS", name)
    shutil.copy("/bin/sleep", program)
    os.chmod(program, 0o755)
    return program


def fill(path, size):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(os.urandom(size))


def uninstall_home():
    home = make_home("uninstaller", junk=False, prefs={"KelvoPage": "apps"})
    foo = bundle(home, "Foo", "com.example.foo", "2.1")
    bar = bundle(home, "Bar", "com.example.bar", "1.0")
    fill(os.path.join(home, ".local/share/com.example.foo/library.db"), 300_000)
    fill(os.path.join(home, ".cache/com.example.foo/thumbs.bin"), 2_000_000)
    fill(os.path.join(home, ".config/com.example.foo/settings.ini"), 1_000)
    fill(os.path.join(home, ".local/share/net.oldvendor.departed/state.bin"), 50_000)
    tool = os.path.join(home, "Applications", "Tool-1.0-x86_64.AppImage")
    shutil.copy("/bin/true", tool)
    os.chmod(tool, 0o755)
    return home, foo, bar, tool


def trash_list(home):
    env = dict(os.environ)
    env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"))
    out = subprocess.run(["trash-list"], env=env, capture_output=True, text=True).stdout
    return [line.split(" ", 2)[2] for line in out.splitlines() if line.count(" ") >= 2]


def rows(app):
    return [n[1] for n in nodes(app) if n[0] in ("list item", "table cell") and ", " in n[1]]


def row(app, prefix, timeout=20):
    return accessible(app, lambda n: n.getRoleName() in ("list item", "table cell") and n.name.startswith(prefix),
                      timeout)


def labels(app):
    return [n[1] for n in nodes(app) if n[0] == "label"]


def total(app):
    found = [t for t in labels(app) if t.startswith("≤")]
    return found[0] if found else ""


def megabytes(text):
    match = re.search(r"([\d.]+)\s*(KB|MB)", text)
    if not match:
        return -1.0
    value = float(match.group(1))
    return value / 1000 if match.group(2) == "KB" else value


def walk():
    home, foo_program, bar_program, tool = uninstall_home()
    foo = subprocess.Popen([foo_program, "1000"])
    bar = subprocess.Popen([bar_program, "1000"], preexec_fn=lambda: signal.signal(signal.SIGTERM, signal.SIG_IGN))
    process = launch(home)
    app = find_app()
    check("the app appears", app is not None)
    if app is None:
        stop(process)
        return
    try:
        apps_page(app, home)
        keyboard(app)
        uninstall_foo(app, home, foo)
        uninstall_tool(app, home, tool)
        bar_refuses(app, bar)
    finally:
        stop(process)
        for child in (foo, bar):
            child.kill()
            child.wait()


def segment(app, name):
    """One of the page's two segments: checkable buttons, check boxes to AT-SPI."""
    return accessible(app, lambda n: n.name == name and n.getRoleName() == "check box", timeout=5)


def apps_page(app, home):
    foo = wait_for(app, lambda n: n[1].startswith("Foo, Version 2.1 · In your home folder, Used about today, "),
                   timeout=40)
    check('Foo reads "Version 2.1 · In your home folder", "Used about today" and a size',
          bool(foo) and not foo[0][1].endswith("—"), rows(app))
    tool_row = wait_for(app, lambda n: n[1].startswith("Tool, Version 1.0 · In your home folder, Used about today, "))
    check('the AppImage is listed as "Tool" with "Version 1.0"', bool(tool_row), rows(app))
    meta = wait_for(app, lambda n: n[0] == "label" and n[1].startswith("3 apps · "))
    check("the header counts three apps", bool(meta), labels(app))
    time.sleep(0.5)
    screenshot("uninstaller-apps.png")

    leftovers = segment(app, "Leftovers")
    if leftovers is not None:
        click(leftovers)
    note = wait_for(app, lambda n: n[0] == "label" and n[1].startswith("Files named after apps that aren't installed"),
                    timeout=5)
    orphan = row(app, "net.oldvendor.departed, Application data · ~/.local/share")
    state = orphan.getState() if orphan is not None else None
    check("Leftovers lists the removed app's folder, unticked",
          bool(note) and orphan is not None and not state.contains(pyatspi.STATE_CHECKED), rows(app))
    time.sleep(0.5)
    screenshot("uninstaller-leftovers.png")
    if orphan is not None:
        # Its check box sits at the row's leading edge.
        box = orphan.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", "--sync", str(box.x + 31), str(box.y + box.height // 2), "click", "1"])
        time.sleep(0.7)
        ticked = row(app, "net.oldvendor.departed, ", timeout=5)
        check("its check box ticks it for screen readers too",
              ticked is not None and ticked.getState().contains(pyatspi.STATE_CHECKED))
        subprocess.run(["xdotool", "click", "1"])
        time.sleep(0.5)
    apps_button = segment(app, "Apps")
    if apps_button is not None:
        click(apps_button)


def focused(node):
    return node is not None and node.getState().contains(pyatspi.STATE_FOCUSED)


def keyboard(app):
    """The page by keyboard alone, read through AT-SPI: the sort box's name, ↓ moving the inspected
    app under the ring, and Shift+Tab back through the page to the sidebar's one stop (a page tab)."""
    sort = accessible(app, lambda n: n.getRoleName() == "combo box" and n.name == "Sort", timeout=5)
    check('the sort box reads as "Sort", its choice as its value', sort is not None,
          [(n[0], n[1]) for n in nodes(app) if n[0] == "combo box"])
    listed = [row(app, name + ", ", timeout=5) for name in ("Foo", "Tool", "Bar")]
    listed = sorted((r for r in listed if r is not None),
                    key=lambda r: r.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y)
    if len(listed) < 2:
        check("the apps are listed for the keyboard", False, rows(app))
        return
    first, second = listed[0], listed[1]
    click(first)
    time.sleep(0.5)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "Down"], check=False)
    second_name = second.name.split(", ")[0]
    moved = accessible(app, lambda n: n.getRoleName() == "list item" and n.name == second.name and focused(n), 5)
    inspected = wait_for(app, lambda n: n[0] == "label" and n[1] == second_name, timeout=5)
    check("↓ makes the next app the current row and the inspector follows it",
          moved is not None and bool(inspected), (second.name, labels(app)))
    time.sleep(0.3)
    screenshot("uninstaller-keyboard.png")
    # Back from the list: the page's header controls, then the sidebar's one stop.
    visited = []
    for _ in range(8):
        subprocess.run(["xdotool", "key", "--clearmodifiers", "shift+Tab"], check=False)
        time.sleep(0.3)
        now = accessible(app, focused, 2)
        visited.append((now.getRoleName(), now.name) if now is not None else None)
        if visited[-1] == ("page tab", "Uninstaller"):
            break
    check("Shift+Tab from the list goes through the page's controls to the sidebar's one stop, the current page",
          visited and visited[-1] == ("page tab", "Uninstaller")
          and all(v and v[1] not in ("Overview", "History", "Open Sidekick") for v in visited), visited)
    subprocess.run(["xdotool", "key", "--clearmodifiers", "Tab"], check=False)


def uninstall_foo(app, home, foo):
    foo_row = row(app, "Foo, ")
    if foo_row is None:
        check("Foo is listed to inspect", False, rows(app))
        return
    click(foo_row)
    shown = wait_for(app, lambda n: n[0] == "label" and n[1] == "Application data · may hold your data")
    check('the inspector shows "Application data · may hold your data", "Caches" and "Preferences"',
          bool(shown) and "Caches" in labels(app) and "Preferences" in labels(app), labels(app))
    wait_for(app, lambda n: n[0] == "label" and n[1].startswith("App ") and "—" not in n[1] and "3 leftovers" in n[1])
    time.sleep(1.0)
    before = total(app)
    caches = named(app, "check box", "Caches")
    if caches is not None:
        press(caches)
    time.sleep(1.0)
    after = total(app)
    check('unticking Caches lowers the "≤" total', megabytes(after) >= 0 and megabytes(after) < megabytes(before),
          (before, after))
    time.sleep(0.3)
    screenshot("uninstaller-inspector.png")

    uninstall = named(app, "push button", "Uninstall…")
    if uninstall is None:
        check("the inspector offers Uninstall…", False)
        return
    press(uninstall)
    question = wait_for(app, lambda n: n[1] == "Quit Foo to uninstall it?")
    check('"Uninstall…" asks "Quit Foo to uninstall it?"', bool(question), labels(app))
    time.sleep(0.3)
    screenshot("uninstaller-quit-question.png")
    quit_button = named(app, "push button", "Quit Foo", timeout=5)
    if quit_button is not None:
        press(quit_button)
    sheet = wait_for(app, lambda n: n[1] == "Uninstall Foo", timeout=20)
    deadline = time.time() + 5
    while time.time() < deadline and foo.poll() is None:
        time.sleep(0.1)
    check('"Quit Foo" ends the process', foo.poll() is not None)
    items = [n[1] for n in nodes(app) if n[0] in ("list item", "table cell")]
    check('the sheet shows "Uninstall Foo" with the bundle and no cache',
          bool(sheet) and any("Foo.app" in i for i in items) and not any(".cache" in i for i in items), items)
    time.sleep(0.5)
    screenshot("uninstaller-review.png")

    key("Review plan", "Return")
    bundle_path = os.path.join(home, "Applications", "Foo.app")
    deadline = time.time() + 30
    while time.time() < deadline and os.path.exists(bundle_path):
        time.sleep(0.3)
    trashed = trash_list(home)
    expected = [bundle_path, os.path.join(home, ".config/com.example.foo")]
    check("Return moves the bundle and the preferences to the Trash (trash-list shows them)",
          all(p in trashed for p in expected), trashed)
    check("the kept cache stays", os.path.exists(os.path.join(home, ".cache/com.example.foo")))
    check("the application data, never ticked for the person, stays",
          os.path.exists(os.path.join(home, ".local/share/com.example.foo")))
    time.sleep(1.0)
    check("Foo leaves the list", not any(r.startswith("Foo, ") for r in rows(app)), rows(app))
    screenshot("uninstaller-after.png")

    history = named(app, "page tab", "History", timeout=5)
    if history is None:
        check("the sidebar lists History", False)
        return
    click(history)
    batch = wait_for(app, lambda n: n[0] == "label" and n[1].startswith("2 items · "), timeout=10)
    check("History lists the batch of two items", bool(batch), labels(app))
    time.sleep(0.5)
    screenshot("uninstaller-history.png")
    back = named(app, "page tab", "Uninstaller", timeout=5)
    if back is not None:
        click(back)
        wait_for(app, lambda n: n[1].startswith("Tool, "))


def uninstall_tool(app, home, tool):
    tool_row = row(app, "Tool, ")
    if tool_row is None:
        check("Tool is listed to uninstall", False, rows(app))
        return
    click(tool_row)
    uninstall = named(app, "push button", "Uninstall…")
    if uninstall is not None:
        press(uninstall)
    sheet = wait_for(app, lambda n: n[1] == "Uninstall Tool", timeout=20)
    check('the AppImage goes to the review as "Uninstall Tool"', bool(sheet))
    key("Review plan", "Return")
    deadline = time.time() + 30
    while time.time() < deadline and os.path.exists(tool):
        time.sleep(0.3)
    check("the AppImage moves to the Trash through the review", tool in trash_list(home), trash_list(home))


def bar_refuses(app, bar):
    bar_row = row(app, "Bar, ")
    if bar_row is None:
        check("Bar is listed", False, rows(app))
        return
    click(bar_row)
    uninstall = named(app, "push button", "Uninstall…")
    if uninstall is not None:
        press(uninstall)
    quit_button = named(app, "push button", "Quit Bar", timeout=10)
    if quit_button is None:
        check("Bar is asked to quit", False, labels(app))
        return
    started = time.time()
    press(quit_button)
    refusal = wait_for(app, lambda n: n[1] == "Bar didn't quit", timeout=20)
    waited = time.time() - started
    check('a Bar that ignores the quit gives its own "Bar didn\'t quit" after about 5 s, no sheet',
          bool(refusal) and 4.0 <= waited <= 12.0 and not wait_for(app, lambda n: n[1] == "Uninstall Bar", timeout=1)
          and bar.poll() is None, (waited, labels(app)))
    time.sleep(0.3)
    screenshot("uninstaller-bar-refused.png")


if __name__ == "__main__":
    walk()
    finish()
