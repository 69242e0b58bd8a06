#!/usr/bin/env python3
"""The assistant's page, menus, divider and settings as a new user meets them.

drive_sidekick_page.py <Kelvo executable> <screenshot folder> <work folder>

A fake home holds a thread file of 25 chats, fake `claude` and `codex`
programs in ~/.local/bin, and Ollama's base address at a fake server listing
zeta and alpha; gnome-keyring runs unlocked. Ctrl+2 shows the chats newest
first with the inspector; a click changes the header; "Delete chat" asks, then leaves 24
in the file; Escape docks the panel on the page it came from. In the docked
panel: the chat menu offers "New chat" and the 20 newest chats, one checked;
the provider menu shows the four groups with each provider's readiness,
Tamri AI not offered; choosing Ollama stores it; the divider widens the
panel by the drag and stops at 300; "Model and keys…" opens the settings
window at Sidekick, where the programs' states read, "alpha" is stored, and a
saved key lands in the keyring and in no file.
"""
import json
import os
import subprocess
import sys
import threading
import time
import uuid
from http.server import ThreadingHTTPServer

import pyatspi
from gi.repository import GLib

from drive_app import accessible, centre, check, click, finish, find_app, key, make_home, launch, press, screenshot, stop
from drive_sidekick import FAKE_CLAUDE, FakeOllama, data_folder, read_threads

APP, OUT, WORK = sys.argv[1], sys.argv[2], sys.argv[3]

CHATS = 25
KEY = "sk-e2e-5f1d0c9a"
SECONDS_FROM_1970_TO_2001 = 978307200


def write_chats(home):
    """25 chats an hour apart, "Chat 01" the oldest, stored oldest first."""
    now = time.time() - SECONDS_FROM_1970_TO_2001
    chats = []
    for n in range(1, CHATS + 1):
        chats.append({"id": str(uuid.uuid4()).upper(), "title": f"Chat {n:02d}", "provider": "claude",
                      "messages": [{"id": str(uuid.uuid4()).upper(), "role": "user", "text": f"Question {n}"}],
                      "updatedAt": now - (CHATS - n) * 3600.0})
    os.makedirs(data_folder(home), exist_ok=True)
    with open(os.path.join(data_folder(home), "sidekick-threads.json"), "w") as f:
        json.dump(chats, f)


def install(home, program, text):
    path = os.path.join(home, ".local", "bin", program)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


def preference(home, name):
    try:
        with open(os.path.join(home, ".config", "Kelvo", "Kelvo.conf")) as f:
            for line in f:
                if line.startswith(name + "="):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return None


class Popups:
    """The menus that show: a popup is no child of the application on the
    accessibility bus, so its accessible comes with the event of its showing."""

    def __init__(self):
        self.menus = []
        pyatspi.Registry.registerEventListener(self.showing, "object:state-changed:showing")

    def showing(self, event):
        try:
            if event.detail1 == 1 and event.source.getRoleName() in ("popup menu", "menu"):
                self.menus.append(event.source)
        except Exception:
            pass

    def pump(self, seconds):
        context = GLib.MainContext.default()
        deadline = time.time() + seconds
        while time.time() < deadline:
            while context.iteration(False):
                pass
            time.sleep(0.05)

    def opened(self, node, timeout=10, button=1):
        """Clicks `node` and answers the menu that opened with its items as
        (name, checked, enabled), top to bottom, dividers left out."""
        self.menus.clear()
        click(node, button=button)
        deadline = time.time() + timeout
        while time.time() < deadline:
            self.pump(0.3)
            for menu in reversed(self.menus):
                try:
                    if menu.getState().contains(pyatspi.STATE_SHOWING) and menu.childCount > 0:
                        return menu, items_of(menu)
                except Exception:
                    continue
        return None, []


def items_of(menu):
    items = []
    for index in range(menu.childCount):
        item = menu.getChildAtIndex(index)
        if item is None or item.getRoleName() == "separator":
            continue
        state = item.getState()
        items.append((item.name, state.contains(pyatspi.STATE_CHECKED), state.contains(pyatspi.STATE_ENABLED)))
    return items


def choose(menu, name):
    for index in range(menu.childCount):
        item = menu.getChildAtIndex(index)
        if item is not None and item.name == name:
            click(item)
            return True
    return False


def chat_menu(app, popups):
    button = accessible(app, lambda n: n.getRoleName() != "menu item" and n.name == f"Chat {CHATS:02d}")
    check("the docked panel's chat menu is labelled with the newest chat", button is not None)
    if button is None:
        return
    menu, items = popups.opened(button)
    time.sleep(0.4)
    screenshot("chat-menu.png")
    names = [name for name, _, _ in items]
    expected = ["New chat"] + [f"Chat {n:02d}" for n in range(CHATS, CHATS - 20, -1)]
    check("the chat menu lists New chat and the 20 newest chats", names == expected, names)
    check("one chat is checked, the current one", [n for n, on, _ in items if on] == [f"Chat {CHATS:02d}"], items)
    subprocess.run(["xdotool", "key", "Escape"], check=False)
    time.sleep(0.4)


def provider_menu(app, home, popups):
    button = accessible(app, lambda n: n.getRoleName() != "menu item" and n.name == "Claude Code")
    check("the compact provider menu names the chat's provider", button is not None)
    if button is None:
        return
    check("its tooltip is the provider's privacy sentence",
          button.description.startswith("Through Claude Code and your Anthropic account."), button.description)
    menu, items = popups.opened(button)
    time.sleep(0.4)
    screenshot("provider-menu.png")
    names = [name for name, _, _ in items]
    headers = ["On this computer", "Local models", "Your AI apps", "API key"]
    check("the four group headers, in order", [n for n in names if n in headers] == headers, names)
    check("the headers are not choosable", all(not enabled for n, _, enabled in items if n in headers), items)
    for name in ("Claude Code", "Codex · experimental", "Gemini CLI · set up", "Ollama (local)"):
        check(f'"{name}" is offered', name in names, names)
    check("Claude Code is checked", ("Claude Code", True, True) in items, items)
    check("nothing still to come is offered", not any(n.startswith("Tamri AI") for n in names), names)
    check('"Model and keys…" ends the menu for an agent', names[-1:] == ["Model and keys…"], names)
    if menu is None or not choose(menu, "Ollama (local)"):
        check("Ollama can be chosen", False, names)
        return
    deadline = time.time() + 10
    while time.time() < deadline and preference(home, "Kelvo.Sidekick.Provider") != "ollama":
        time.sleep(0.3)
    check("choosing Ollama stores it as the provider", preference(home, "Kelvo.Sidekick.Provider") == "ollama",
          preference(home, "Kelvo.Sidekick.Provider"))
    ollama = accessible(app, lambda n: n.getRoleName() != "menu item" and n.name == "Ollama", timeout=10)
    check("the label follows: Ollama", ollama is not None)
    if ollama is None:
        return
    divider(app, home)
    menu, items = popups.opened(ollama)
    check("Ollama (local) is checked now", ("Ollama (local)", True, True) in items, items)
    if menu is None or not choose(menu, "Model and keys…"):
        check('"Model and keys…" can be chosen', False, items)
        return
    settings_tab(app, home)


def waited_width(home, value, timeout=10):
    """The stored panel width once it is `value`, else the last one read."""
    deadline = time.time() + timeout
    width = None
    while time.time() < deadline:
        text = preference(home, "Kelvo.Sidekick.PanelWidth")
        width = float(text) if text else None
        if width == value:
            break
        time.sleep(0.3)
    return width


def every(root):
    """Every accessible below root."""
    found, stack = [], [root]
    while stack:
        node = stack.pop()
        try:
            found.append(node)
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        except Exception:
            continue
    return [n for n in found if n is not None]


def waited_preference(home, name, value, timeout=10):
    deadline = time.time() + timeout
    while time.time() < deadline and preference(home, name) != value:
        time.sleep(0.3)
    return preference(home, name)


def drag(node, dx):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = box.x + box.width // 2, box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "mousedown", "1"], check=False)
    steps = 10
    for _ in range(steps):
        subprocess.run(["xdotool", "mousemove_relative", "--sync", "--", str(dx // steps), "0"], check=False)
        time.sleep(0.05)
    subprocess.run(["xdotool", "mouseup", "1"], check=False)
    time.sleep(0.3)


def divider(app, home):
    grip = accessible(app, lambda n: n.name == "Panel width", timeout=5)
    check("the docked panel has its divider", grip is not None)
    if grip is None:
        return
    drag(grip, -100)
    width = waited_width(home, 480)
    check("dragging the divider 100 pixels left widens the panel by 100", width == 480, width)
    time.sleep(0.3)
    screenshot("divider-dragged.png")
    grip = accessible(app, lambda n: n.name == "Panel width", timeout=5)
    drag(grip, 600)
    width = waited_width(home, 300)
    check("far right the panel stops at 300", width == 300, width)


def settings_tab(app, home):
    # The tab shown is the one whose pane is on screen.
    pane = accessible(app, lambda n: n.getRoleName() == "label" and n.name == "New chats use"
                      and n.getState().contains(pyatspi.STATE_SHOWING), timeout=10)
    check('"Model and keys…" opens the settings window at Sidekick', pane is not None)
    for status in ("Ready", "Found · experimental", "Not installed"):
        found = accessible(app, lambda n, s=status: n.getRoleName() == "label" and n.name == s, timeout=5)
        check(f'an agent program reads "{status}"', found is not None)
    # The picker on the row of the label "Ollama (local)" (the default
    # provider's picker may show the same words).
    label = accessible(app, lambda n: n.getRoleName() == "label" and n.name == "Ollama (local)", timeout=10)
    pickers = []
    if label is not None:
        row = centre(label)[1]
        deadline = time.time() + 10
        while time.time() < deadline and not pickers:
            pickers = [n for n in every(app) if n.getRoleName() == "combo box" and abs(int(centre(n)[1]) - int(row)) < 12]
            time.sleep(0.3)
    listed = accessible(app, lambda n: n.name == "alpha", timeout=10)
    check("the Ollama picker lists the server's models", len(pickers) == 1 and listed is not None, len(pickers))
    if len(pickers) == 1:
        click(pickers[0])
        time.sleep(0.5)
        subprocess.run(["xdotool", "key", "Down", "Return"], check=False)
    model = waited_preference(home, "Kelvo.Sidekick.Model.ollama", "alpha")
    check('"alpha" chosen there is stored', model == "alpha", model)
    time.sleep(0.3)
    screenshot("settings-sidekick.png")
    field = accessible(app, lambda n: n.name == "API key" and "text" in n.getRoleName(), timeout=5)
    check("the key field is there", field is not None)
    if field is None:
        return
    # The field lies below the pane's fold: the pane is scrolled to its end.
    subprocess.run(["xdotool", "mousemove", "--sync", *centre(pane), "click", "--repeat", "15", "--delay", "20", "5"],
                   check=False)
    time.sleep(0.5)
    click(field)
    time.sleep(0.3)
    subprocess.run(["xdotool", "type", "--delay", "20", KEY], check=False)
    subprocess.run(["xdotool", "key", "Return"], check=False)
    time.sleep(0.5)
    screenshot("settings-key.png")
    stored = ""
    deadline = time.time() + 10
    while time.time() < deadline and stored != KEY:
        stored = subprocess.run(["secret-tool", "lookup", "service", "app.kelvo.Kelvo.sidekick", "account", "custom"],
                                capture_output=True, text=True).stdout
        time.sleep(0.3)
    check("a saved key is in the keyring", stored == KEY, stored)
    leaked = subprocess.run(["grep", "-rl", KEY, home], capture_output=True, text=True).stdout.split()
    check("and in no file of the home", leaked == [], leaked)


def unlocked_keyring():
    """gnome-keyring on this session bus with its login keyring made and
    unlocked (an empty password would ask, through a prompter there is no
    display for, to store it unencrypted); its files stay in the work folder."""
    home = os.path.join(WORK, "bus-home")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, ".local", "share"))
    subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"], input=b"e2e-login", env=env,
                   capture_output=True, check=False)


def fake_home(name, server, prefs=None):
    """A home with the 25 chats, fake `claude` and `codex`, and Ollama at `server`."""
    base = f"http://127.0.0.1:{server.server_address[1]}/v1"
    home = make_home(name, junk=False, prefs={"Kelvo.Sidekick.BaseURL.ollama": base, **(prefs or {})})
    write_chats(home)
    install(home, "claude", FAKE_CLAUDE)
    install(home, "codex", "#!/bin/sh\nexit 0\n")
    return home


def chat_rows(app, timeout=10):
    """The chat list's rows in view, top to bottom, as accessibles."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        found = accessible(app, lambda n: n.getRoleName() == "list" and n.childCount > 0
                           and (n.getChildAtIndex(0).name or "").startswith("Chat "), timeout=1)
        if found is not None:
            return [found.getChildAtIndex(i) for i in range(found.childCount)]
    return []


def chat_page(popups, server):
    home = fake_home("sidekick-page", server)
    process = launch(home)
    app = find_app()
    check("the app appears", app is not None)
    if app is None:
        stop(process)
        return
    accessible(app, lambda n: n.getRoleName() == "label" and n.name == "Overview")
    key("Overview", "ctrl+2")
    rows = chat_rows(app)
    names = [row.name for row in rows]
    check("Ctrl+2 shows the chat list, newest first",
          len(names) > 5 and names == [f"Chat {n:02d}" for n in range(CHATS, CHATS - len(names), -1)], names)
    check("a row reads its provider and age", len(rows) > 1 and rows[1].description == "Claude Code · 1 hour ago",
          [row.description for row in rows[:2]])
    check("the current chat's row is selected",
          bool(rows) and rows[0].getState().contains(pyatspi.STATE_SELECTED), names[:1])
    inspector = accessible(app, lambda n: n.name == "IT CAN'T DELETE", timeout=5)
    check("the inspector tells what Sidekick can do", inspector is not None)
    time.sleep(0.5)
    screenshot("page.png")

    chosen = next((row for row in rows if row.name == "Chat 20"), None)
    if chosen is not None:
        click(chosen)
    title = accessible(app, lambda n: n.getRoleName() == "label" and n.name == "Chat 20", timeout=10)
    check("a click on a row changes the page's header", title is not None)

    doomed = next((row for row in chat_rows(app) if row.name == "Chat 24"), None)
    menu, items = popups.opened(doomed, button=3) if doomed is not None else (None, [])
    check('the row\'s context menu holds "Delete chat" alone', [n for n, _, _ in items] == ["Delete chat"], items)
    if menu is not None and choose(menu, "Delete chat"):
        # Asked first; "Cancel" is the default, so the question's "Delete" is pressed.
        delete = accessible(app, lambda n: n.getRoleName() == "push button" and n.name == "Delete", timeout=10)
        check('"Delete chat" asks first', delete is not None)
        if delete is not None:
            press(delete)
        deadline = time.time() + 10
        while time.time() < deadline and len(read_threads(home) or []) != CHATS - 1:
            time.sleep(0.3)
    left = read_threads(home) or []
    check('"Delete" leaves 24 chats in the thread file',
          len(left) == CHATS - 1 and "Chat 24" not in [c["title"] for c in left], len(left))
    names = [row.name for row in chat_rows(app)]
    check("its row is gone", "Chat 24" not in names and "Chat 23" in names, names)

    # To the end of the list: the oldest chat stands last.
    first = chat_rows(app)[0]
    box = first.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", "--sync", str(box.x + 40), str(box.y + 10),
                    "click", "--repeat", "40", "--delay", "20", "5"], check=False)
    time.sleep(0.5)
    names = [row.name for row in chat_rows(app)]
    check("scrolled to its end, the list ends with the oldest chat", names[-1:] == ["Chat 01"], names)

    key("Chat 20", "Escape")
    back = accessible(app, lambda n: n.getRoleName() == "label" and n.name == "Overview", timeout=10)
    docked = accessible(app, lambda n: n.getRoleName() != "label" and n.name == "Chat 20", timeout=10)
    check("Escape goes back to the page it came from with the panel docked", back is not None and docked is not None)
    time.sleep(0.5)
    screenshot("page-escaped.png")
    stop(process)


def docked_panel(popups, server):
    home = fake_home("sidekick-panel", server, prefs={"Kelvo.Sidekick.Mode": "docked"})
    process = launch(home)
    app = find_app()
    check("the app appears", app is not None)
    if app is not None:
        time.sleep(1.0)
        screenshot("docked-panel.png")
        chat_menu(app, popups)
        provider_menu(app, home, popups)
    stop(process)
    threads = read_threads(home) or []
    check("the thread file still holds the chats", len(threads) >= CHATS, len(threads))


if __name__ == "__main__":
    unlocked_keyring()
    popups = Popups()
    server = ThreadingHTTPServer(("127.0.0.1", 0), FakeOllama)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    chat_page(popups, server)
    docked_panel(popups, server)
    server.shutdown()
    finish()
