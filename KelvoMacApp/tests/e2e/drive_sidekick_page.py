#!/usr/bin/env python3
"""The assistant's chat menu and provider menu as a new user meets them.

drive_sidekick_page.py <Kelvo executable> <screenshot folder> <work folder>

A fake home holds a thread file of 25 chats, fake `claude` and `codex`
programs in ~/.local/bin, and Ollama's base address at a fake server listing
zeta and alpha. The panel is docked: its chat menu offers "New chat" and the
20 newest chats with the current one checked; its provider menu shows the
five groups with each provider's readiness, Tamri AI never choosable;
choosing Ollama stores it, and "Model and keys…" opens the settings window.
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

from drive_app import accessible, check, click, finish, find_app, key, make_home, launch, screenshot, stop
from drive_sidekick import FAKE_CLAUDE, FakeOllama, data_folder, read_threads

APP, OUT, WORK = sys.argv[1], sys.argv[2], sys.argv[3]

CHATS = 25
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

    def opened(self, button, timeout=10):
        """Clicks `button` and answers the menu that opened with its items as
        (name, checked, enabled), top to bottom, dividers left out."""
        self.menus.clear()
        click(button)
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
    headers = ["On this computer", "Local models", "Your AI apps", "API key", "Coming"]
    check("the five group headers, in order", [n for n in names if n in headers] == headers, names)
    check("the headers are not choosable", all(not enabled for n, _, enabled in items if n in headers), items)
    for name in ("Claude Code", "Codex · experimental", "Gemini CLI · set up", "Ollama (local)"):
        check(f'"{name}" is offered', name in names, names)
    check("Claude Code is checked", ("Claude Code", True, True) in items, items)
    check('"Tamri AI · coming" is disabled', ("Tamri AI · coming", False, False) in items, items)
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
    menu, items = popups.opened(ollama)
    check("Ollama (local) is checked now", ("Ollama (local)", True, True) in items, items)
    if menu is None or not choose(menu, "Model and keys…"):
        check('"Model and keys…" can be chosen', False, items)
        return
    settings = accessible(app, lambda n: n.getRoleName() == "page tab list", timeout=10)
    check('"Model and keys…" opens the settings window', settings is not None)
    time.sleep(0.5)
    screenshot("settings-from-menu.png")


def docked_panel():
    server = ThreadingHTTPServer(("127.0.0.1", 0), FakeOllama)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/v1"
    home = make_home("sidekick-page", junk=False,
                     prefs={"Kelvo.Sidekick.Mode": "docked", "Kelvo.Sidekick.BaseURL.ollama": base})
    write_chats(home)
    install(home, "claude", FAKE_CLAUDE)
    install(home, "codex", "#!/bin/sh\nexit 0\n")
    popups = Popups()
    process = launch(home)
    app = find_app()
    check("the app appears", app is not None)
    if app is not None:
        time.sleep(1.0)
        screenshot("docked-panel.png")
        chat_menu(app, popups)
        provider_menu(app, home, popups)
    stop(process)
    server.shutdown()
    threads = read_threads(home) or []
    check("the thread file still holds the chats", len(threads) >= CHATS, len(threads))


if __name__ == "__main__":
    docked_panel()
    finish()
