"""The security check as a new user meets it: opening "Security check" runs
the check, an unsigned program started at login is listed under "Runs at
login", the inspector tells what it is, every "Open Settings" shown opens a
settings program or a folder (recording stand-ins on PATH), "Add to plan" puts
its unit into the plan, the review moves it to the Trash, History lists it,
and checking again drops the finding. The findings and History's batch are
walked by keyboard alone in a 1000 x 650 window; all in the dark.

drive_security_check.py <Kelvo executable> <screenshot folder> <work folder>
"""

import os
import shutil
import subprocess
import time

import pyatspi

from drive_app import (WORK, accessible, check, click, finish, focus_sidebar, focused, inspector_heading,
                       inspector_shown, key, make_home, named, nodes, press, press_keys, resize_window, screenshot,
                       start_app, stop, tab_to, wait_for)

TITLE = "mine runs an unsigned program"


def security_home():
    home = make_home("security-check", junk=False, prefs={"appearance": "dark"})
    tool = os.path.join(home, "bin", "mytool")
    os.makedirs(os.path.dirname(tool))
    shutil.copy("/usr/bin/true", tool)
    with open(tool, "ab") as f:
        f.write(b"\0")  # no package's file any more
    os.chmod(tool, 0o755)
    units = os.path.join(home, ".config", "systemd", "user")
    os.makedirs(units)
    with open(os.path.join(units, "mine.service"), "w") as f:
        f.write(f"[Unit]\nDescription=mine\n\n[Service]\nExecStart={tool}\n\n[Install]\nWantedBy=default.target\n")
    return home


def env_for(home):
    env = dict(os.environ)
    env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"))
    return env


def trash_list(home):
    out = subprocess.run(["trash-list"], env=env_for(home), capture_output=True, text=True).stdout
    return [line.split(" ", 2)[2] for line in out.splitlines() if line.count(" ") >= 2]


def button(app, name, timeout=10):
    return named(app, "push button", name, timeout)


def inspector_texts(app):
    return [n[1] for n in nodes(app) if n[1]]


# The desktop's settings programs the app may start, and the opener of
# folders: each writes its name and arguments to the record.
OPENERS = ("xdg-open", "gnome-disks", "partitionmanager", "gufw", "firewall-config", "systemsettings",
           "gnome-software", "plasma-discover", "software-properties-gtk", "software-properties-qt",
           "gnome-control-center", "lightdm-settings")


def recording_openers():
    folder = os.path.join(WORK, "settings-bin")
    os.makedirs(folder, exist_ok=True)
    record = os.path.join(WORK, "settings-opened.txt")
    for name in OPENERS:
        program = os.path.join(folder, name)
        with open(program, "w") as f:
            f.write(f"#!/bin/sh\necho {name} \"$@\" >> '{record}'\n")
        os.chmod(program, 0o755)
    os.environ["PATH"] = folder + os.pathsep + os.environ["PATH"]
    return record


def recorded(record):
    try:
        with open(record) as f:
            return f.read().splitlines()
    except OSError:
        return []


def press_every_open_settings(app, record):
    """Selects each listed row; where the inspector offers "Open Settings",
    presses it and waits for the record to name what opened."""
    titles = [n[1] for n in nodes(app) if n[0] == "list item" and n[1]]
    pressed = 0
    for title in titles:
        row = accessible(app, lambda n, t=title: n.getRoleName() == "list item" and n.name == t, timeout=5)
        if row is None:
            continue
        click(row)
        time.sleep(0.5)
        settings = button(app, "Open Settings", timeout=2)
        if settings is None:
            continue
        before = len(recorded(record))
        press(settings)
        deadline = time.time() + 15
        while time.time() < deadline and len(recorded(record)) == before:
            time.sleep(0.2)
        lines = recorded(record)[before:]
        check(f'"Open Settings" on "{title}" opens a settings program or a folder', bool(lines), lines)
        pressed += 1
    return pressed


# What the inspector shows once a finding is inspected: passing them on the way to the list would mean the
# inspector comes before the page.
INSPECTOR_STOPS = ("Reveal in Files", "Open Settings", "Add to plan", "In the plan")


def keyboard(app):
    """The findings by keyboard alone, in a 1000 x 650 window: Tab from the sidebar reaches the list before the
    inspector, ↓ moves the current finding and the inspector follows it, Return shows a hidden inspector."""
    size = resize_window("Security check", 1000, 650)
    focus_sidebar(app, "Security check")
    time.sleep(0.5)
    row, visited = tab_to(app, lambda n: n.getRoleName() == "list item")
    check("Tab from the sidebar reaches the findings, passing nothing of the inspector",
          row is not None and not any(v and v[1] in INSPECTOR_STOPS for v in visited), visited)
    if row is None:
        return
    first = row.name
    heading = inspector_heading(app)
    check("the finding the list takes the focus at is inspected", first in heading, (heading, first))
    press_keys("Down", pause=0.8)
    now = focused(app)
    heading = inspector_heading(app)
    check("↓ makes the next finding current and the inspector follows it",
          now is not None and now.getRoleName() == "list item" and now.name != first and now.name in heading,
          (first, now and now.name, heading))
    time.sleep(0.5)
    screenshot("security-keyboard-1000x650-dark.png")
    press_keys("ctrl+alt+i", pause=0.8)
    hidden = not inspector_shown(app)
    press_keys("Return", pause=0.8)
    check("Return on a finding shows the inspector Ctrl+Alt+I hid", hidden and inspector_shown(app)
          and now is not None and now.name in inspector_heading(app), (hidden, inspector_heading(app)))
    if size:
        resize_window("Security check", *size)


def history_keyboard(app):
    """History's list by keyboard alone, in a 1000 x 650 window: Tab from the sidebar reaches the batch, Return
    opens it, ← closes it, → opens it again and ↓ goes to its entry."""
    size = resize_window("History", 1000, 650)
    focus_sidebar(app, "History")
    batch, visited = tab_to(app, lambda n: n.getRoleName() == "list item", limit=6)
    check("Tab from the sidebar reaches History's batch", batch is not None
          and (batch.description or "").startswith("1 item · From Kelvo"), visited)
    if batch is None:
        return
    entry = "~/.config/systemd/user/mine.service"

    def opened():
        state = focused(app)
        return (state is not None and state.getState().contains(pyatspi.STATE_EXPANDED),
                named(app, "list item", entry, timeout=1) is not None)

    press_keys("Return", pause=0.8)
    check("Return opens the batch and lists its entry", opened() == (True, True), opened())
    press_keys("Left", pause=0.8)
    check("← closes it", opened() == (False, False), opened())
    press_keys("Right", pause=0.8)
    check("→ opens it again", opened() == (True, True), opened())
    press_keys("Down", pause=0.8)
    now = focused(app)
    check("↓ makes the entry the current row", now is not None and now.name == entry, now and now.name)
    time.sleep(0.5)
    screenshot("history-keyboard-1000x650-dark.png")
    if size:
        resize_window("History", *size)


def walk():
    record = recording_openers()
    home = security_home()
    unit = os.path.join(home, ".config", "systemd", "user", "mine.service")
    process, app = start_app(home)
    if app is None:
        return
    tab = named(app, "page tab", "Security check")
    check("the sidebar lists Security check", tab is not None)
    if tab is None:
        stop(process)
        return
    click(tab)
    meta = wait_for(app, lambda n: n[0] == "label" and n[1].startswith("Checked "), timeout=60)
    check('opening the page runs the check; the meta line reads "Checked …"', bool(meta),
          [n for n in nodes(app) if n[0] == "label"][:20])

    rows = [n for n in nodes(app) if n[0] in ("list item", "heading")]
    names = [n[1] for n in rows]
    finding = [n for n in rows if n[1] == TITLE]
    check(f'"To review" lists "{TITLE}"', bool(finding), names)
    check('tagged "Needs attention"', bool(finding) and finding[0][2].startswith("Needs attention"), finding)
    check('under "Runs at login"', "Runs at login" in names and bool(finding), names)
    skipped = [n for n in rows if "sandbox" in n[1]]
    check("the privacy area says only sandboxed apps ask", bool(skipped), names)
    check("nothing asks for file access", not any("needs file access" in n[1] for n in rows), names)
    time.sleep(0.5)
    screenshot("security-to-review.png")
    keyboard(app)

    row = accessible(app, lambda n: n.getRoleName() == "list item" and n.name == TITLE)
    if row is None:
        stop(process)
        return
    click(row)
    filled = wait_for(app, lambda n: n[1] == "~/bin/mytool", timeout=10)
    texts = inspector_texts(app)
    check("a click fills the inspector with the program's path", bool(filled), texts)
    for expected in ("Not signed", "Moving a login item to the Trash stops it after you log out. It can be put back from History.",
                     "Reveal in Files", "Open Settings", "Add to plan"):
        check(f'the inspector shows "{expected}"', expected in texts)
    time.sleep(0.5)
    screenshot("security-inspector.png")

    settings = button(app, "Open Settings")
    if settings is not None:
        press(settings)
    deadline = time.time() + 15
    while time.time() < deadline and not recorded(record):
        time.sleep(0.2)
    folder = "file://" + os.path.dirname(unit)
    check('"Open Settings" opens the unit\'s folder in Files', recorded(record) == [f"xdg-open {folder}"],
          recorded(record))

    pressed = press_every_open_settings(app, record)
    check('every "Open Settings" shown was pressed', pressed >= 1, pressed)
    row = accessible(app, lambda n: n.getRoleName() == "list item" and n.name == TITLE)
    if row is not None:
        click(row)
    wait_for(app, lambda n: n[1] == "~/bin/mytool", timeout=10)

    add = button(app, "Add to plan")
    if add is not None:
        press(add)
    planned = button(app, "In the plan")
    check('"Add to plan" becomes "In the plan"', planned is not None)
    check('"In the plan" is disabled', planned is not None and not planned.getState().contains(pyatspi.STATE_ENABLED))
    bar = wait_for(app, lambda n: "1 item" in n[1], timeout=10)
    check("the plan bar counts 1 item", bool(bar), [n for n in nodes(app) if "item" in n[1]])
    time.sleep(0.5)
    screenshot("security-in-plan.png")

    key("Kelvo", "ctrl+Return")
    group = wait_for(app, lambda n: n[1] == "Login items" or n[1].startswith("Login items"), timeout=10)
    check('Ctrl+Return shows the plan with "Login items"', bool(group),
          [n for n in nodes(app) if n[0] in ("label", "list item")][:30])
    time.sleep(0.5)
    screenshot("security-review.png")
    key("Review plan", "Return")
    deadline = time.time() + 30
    while time.time() < deadline and os.path.exists(unit):
        time.sleep(0.3)
    check("Return moves the unit file to the Trash", not os.path.exists(unit) and unit in trash_list(home),
          trash_list(home))

    history = named(app, "page tab", "History")
    if history is not None:
        click(history)
        listed = wait_for(app, lambda n: "1 item" in n[1] + " " + n[2] and "From Kelvo" in n[1] + " " + n[2],
                          timeout=10)
        check("History lists the move", bool(listed), [n for n in nodes(app) if "item" in n[1] + n[2]])
        time.sleep(0.5)
        screenshot("security-history.png")
        history_keyboard(app)

    click(tab)
    again = button(app, "Check again")
    check('the page offers "Check again"', again is not None)
    if again is not None:
        press(again)
        deadline = time.time() + 60
        while time.time() < deadline and any(n[1] == TITLE for n in nodes(app)):
            time.sleep(0.5)
        check('"Check again" drops the finding', not any(n[1] == TITLE for n in nodes(app)))
        placeholder = wait_for(app, lambda n: n[1].startswith("Select a row to see what it is"), timeout=10)
        check("the inspector shows its placeholder", bool(placeholder))
        time.sleep(0.5)
        screenshot("security-checked-again.png")
    stop(process)


if __name__ == "__main__":
    walk()
    finish()
