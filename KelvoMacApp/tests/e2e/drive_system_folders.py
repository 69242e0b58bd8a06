"""System folders as a person meets them in the storage map: the app runs in
a mount namespace of its own whose /opt and /usr/local are empty memory
folders holding a hand-installed toolkit and an AppImage. Mapped through
"Choose a folder…", the toolkit in /usr/local and the one in /opt cannot be
ticked and say why; the AppImage directly in /opt, an app the uninstaller
lists, can.

drive_system_folders.py <Kelvo executable> <screenshot folder> <work folder>
"""
import os
import subprocess
import time

import pyatspi

from drive_app import (APP, accessible, check, click, find_app, finish, make_home, named, nodes, screenshot, stop,
                       wait_for)

REFUSAL = "it is a protected system or personal location"

# Made inside the namespace, on memory folders over the machine's own.
FIXTURES = """
set -e
mount -t tmpfs kelvo-e2e-opt /opt
mount -t tmpfs kelvo-e2e-usr-local /usr/local
mkdir -p /opt/Toolkit/bin /opt/Toolkit/lib /usr/local/toolkit/lib
head -c 3000000 /dev/zero > /opt/Toolkit/lib/libtoolkit.so
cp /bin/true /opt/Toolkit/bin/toolkit
head -c 2000000 /dev/zero > /opt/Viewer.AppImage
chmod 755 /opt/Viewer.AppImage
head -c 3000000 /dev/zero > /usr/local/toolkit/lib/libtoolkit.so
exec "$0"
"""


def launch_in_namespace(home):
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"))
    # As root a mount namespace alone; otherwise inside a user namespace of our own.
    user = [] if os.geteuid() == 0 else ["--map-root-user"]
    return subprocess.Popen(["unshare", *user, "--mount", "--propagation", "private", "sh", "-c", FIXTURES, APP],
                            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def still_showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def enabled(node):
    return node.getState().contains(pyatspi.STATE_ENABLED)


def map_folder(app, folder):
    """Maps `folder` through the root menu's "Choose a folder…"."""
    menu = accessible(app, lambda n: (n.name or "").startswith("Choose folder: "), timeout=10)
    check("the storage map has its root menu", menu is not None)
    if menu is None:
        return False
    click(menu)
    item = accessible(app, lambda n: n.name == "Choose a folder…", timeout=3)
    if item is not None:
        click(item)
    else:
        # The menu's last entry, from the keyboard, when its popup is not read.
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", "Up", "Return"], check=False)
    dialog = accessible(app, lambda n: n.getRoleName() in ("dialog", "file chooser")
                        and any(x[0] == "push button" and x[1] == "Map" for x in nodes(n)), timeout=10)
    check('the folder chooser opens with its "Map" button', dialog is not None)
    if dialog is None:
        return False
    field = accessible(dialog, lambda n: n.getRoleName() == "text" and n.getState().contains(pyatspi.STATE_EDITABLE),
                       timeout=5)
    if field is None:
        check("the chooser has a file-name field", False)
        return False
    click(field)
    subprocess.run(["xdotool", "key", "ctrl+a"], check=False)
    subprocess.run(["xdotool", "type", "--delay", "15", folder], check=False)
    time.sleep(0.5)
    subprocess.run(["xdotool", "key", "Return"], check=False)
    time.sleep(0.5)
    # The completer's list may take the first Return.
    if still_showing(dialog):
        subprocess.run(["xdotool", "key", "Return"], check=False)
    mapped = wait_for(app, lambda n: n[1] == f"Storage map of {folder}", timeout=60)
    check(f"{folder} is mapped", bool(mapped))
    return bool(mapped)


def refused_row(app, name, where):
    box = named(app, "check box", name, timeout=10)
    check(f"{where}: the {name} row has a box", box is not None)
    if box is None:
        return
    check(f"{where}: its box is disabled and reads why",
          not enabled(box) and box.description == REFUSAL, (enabled(box), box.description))


def walk():
    home = make_home("system-folders", junk=False)
    process = launch_in_namespace(home)
    app = find_app()
    check("the app appears in its own mount namespace", app is not None)
    if app is None:
        stop(process)
        return
    try:
        wait_for(app, lambda n: n[0] == "label" and n[1] == "Overview")
        storage = named(app, "page tab", "Storage map")
        check("the sidebar lists Storage map", storage is not None)
        if storage is None:
            return
        click(storage)
        if map_folder(app, "/usr/local"):
            refused_row(app, "toolkit", "/usr/local")
            time.sleep(0.5)
            screenshot("usr-local-refused.png")
        if map_folder(app, "/opt"):
            refused_row(app, "Toolkit", "/opt")
            viewer = named(app, "check box", "Viewer.AppImage", timeout=10)
            check("/opt: an AppImage directly inside can be ticked", viewer is not None and enabled(viewer),
                  viewer and viewer.description)
            time.sleep(0.5)
            screenshot("opt-refused.png")
    finally:
        stop(process)


if __name__ == "__main__":
    walk()
    finish()
