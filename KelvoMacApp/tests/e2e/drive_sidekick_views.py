#!/usr/bin/env python3
"""The assistant's views as a new user meets them, read through AT-SPI.

drive_sidekick_views.py <Kelvo executable> <screenshot folder> <work folder>

The pill, the floating card and its suggestions, docking and Escape; a
question to a local model server that holds its answer until "Thinking…"
and "Stop" were read, then a reply with a list and a table; a reply with a
file link and a web link, the web link opened through a recording
`xdg-open`; a new chat; the panel at 1000 x 650 and in the dark; the pill
dimmed under the review sheet. Then the window's shared rules at 1000 x 650
in the dark: leaving the assistant's page gives back the pill (after a
restart too) and leaves the uninstaller its "Uninstall…"; a junk item
inspected leaves no trace on Photos and History, each showing its own
inspector or its own keys.
"""
import json
import os
import subprocess
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

import pyatspi

from drive_app import (accessible, check, click, finish, find_app, key, launch, make_home, mean_grey, named, press,
                       screenshot, stop, wait_for)
from drive_uninstaller import bundle

APP, OUT, WORK = sys.argv[1], sys.argv[2], sys.argv[3]

SUGGESTIONS = ["What's taking up space on my computer?", "Clean up my developer junk",
               "Is anything risky starting at login?", "Which apps haven't I used in a while?",
               "Which apps are using the network right now?"]
QUESTION = "tell me a story about penguins"
LIST_AND_TABLE = ("Here is what I found:\n\n- Browser caches take 6 MB\n- Editor index takes 2 MB\n\n"
                  "| Folder | Size |\n|---|---|\n| Caches | 6 MB |\n| Logs | 2 MB |")
LINKS = "Read [x](file:///etc/passwd) or [the guide](https://example.com/guide) for more."


class HeldModel(BaseHTTPRequestHandler):
    """Lists one model; each chat request is answered with the next reply once
    the driver lets it go."""
    replies = []
    release = threading.Event()
    asked = threading.Event()

    def reply(self, body):
        data = json.dumps(body).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        self.reply({"data": [{"id": "llama"}]})

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        HeldModel.asked.set()
        HeldModel.release.wait(60)
        HeldModel.release.clear()
        text = HeldModel.replies.pop(0) if HeldModel.replies else "Nothing more."
        self.reply({"choices": [{"message": {"role": "assistant", "content": text}}]})

    def log_message(self, *args):
        pass


def texts(app):
    """Every name and every text an accessible object holds below app."""
    found = []
    stack = [app]
    while stack:
        node = stack.pop()
        try:
            found.append(node.name or "")
            try:
                text = node.queryText()
                found.append(text.getText(0, text.characterCount))
            except NotImplementedError:
                pass
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        except Exception:
            continue
    return found


def shows(app, wanted, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        seen = texts(app)
        if all(any(w in t for t in seen) for w in wanted):
            return True
        time.sleep(0.3)
    return False


def links(app):
    found = []
    stack = [app]
    while stack:
        node = stack.pop()
        try:
            if node.getRoleName() == "link":
                found.append(node)
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        except Exception:
            continue
    return found


def ask(app, question):
    field = named(app, "text", "Ask Sidekick…", timeout=10)
    if field is None:
        return False
    click(field)
    time.sleep(0.3)
    subprocess.run(["xdotool", "type", "--delay", "20", question], check=False)
    subprocess.run(["xdotool", "key", "Return"], check=False)
    return True


def window_id():
    ids = subprocess.run(["xdotool", "search", "--name", "Overview"], capture_output=True, text=True).stdout.split()
    return ids[0] if ids else None


def recording_opener():
    """A bin folder whose xdg-open writes what it was asked to open."""
    folder = os.path.join(WORK, "opener-bin")
    os.makedirs(folder, exist_ok=True)
    record = os.path.join(WORK, "opened.txt")
    program = os.path.join(folder, "xdg-open")
    with open(program, "w") as f:
        f.write(f"#!/bin/sh\nprintf '%s\\n' \"$@\" >> '{record}'\n")
    os.chmod(program, 0o755)
    os.environ["PATH"] = folder + os.pathsep + os.environ["PATH"]
    os.environ.pop("BROWSER", None)
    os.environ.pop("DEFAULT_BROWSER", None)
    return record


def opened(record):
    try:
        with open(record) as f:
            return f.read().split()
    except OSError:
        return []


def walkthrough(base, record):
    home = make_home("views", prefs={"Kelvo.Sidekick.Provider": "ollama", "Kelvo.Sidekick.BaseURL.ollama": base})
    process = launch(home)
    app = find_app()
    check("the app appears", app is not None)
    if app is None:
        stop(process)
        return home

    pill = named(app, "push button", "Open Sidekick")
    check("the pill stands in the corner", pill is not None)
    check('the pill reads "Sidekick" and "Ctrl+J"', pill is not None and pill.description == "Sidekick (Ctrl+J)"
          and shows(app, ["Sidekick"]), pill.description if pill else None)
    time.sleep(0.5)
    shot = screenshot("pill.png")
    if pill is not None:
        # Dimmed with the rest of the window under the review sheet.
        box = pill.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        spot = (box.x + box.width // 2 - 20, box.y)
        bright = mean_grey(shot, *spot)
        review = named(app, "push button", "Review", timeout=10)
        if review is not None:
            press(review)
        cancel = named(app, "push button", "Cancel", timeout=10)
        time.sleep(1.0)
        dimmed = mean_grey(screenshot("pill-under-sheet.png"), *spot)
        check("the pill dims under the review sheet like the rest", dimmed < bright - 0.1, f"{bright:.2f} -> {dimmed:.2f}")
        if cancel is not None:
            press(cancel)
        time.sleep(0.5)

    key("Overview", "ctrl+j")
    shown_suggestions = [s for s in SUGGESTIONS if named(app, "push button", s, timeout=5 if s == SUGGESTIONS[0] else 1)]
    check("Ctrl+J opens the card with three suggestions", shown_suggestions == SUGGESTIONS[:3], shown_suggestions)
    check("the card replaces the pill", named(app, "push button", "Open Sidekick", timeout=1) is None)
    time.sleep(0.5)
    screenshot("card.png")

    dock = named(app, "push button", "Dock to the side", timeout=5)
    if dock is not None:
        press(dock)
    check('"Dock to the side" docks the panel', named(app, "push button", "Float in the corner", timeout=10) is not None)
    check("the docked panel offers all five suggestions",
          all(named(app, "push button", s, timeout=3) for s in SUGGESTIONS))
    time.sleep(0.5)
    screenshot("docked.png")

    key("Overview", "Escape")
    check("Escape closes the panel", named(app, "push button", "Float in the corner", timeout=1) is None
          or not shows(app, ["Float in the corner"], timeout=3))
    check("the pill returns", named(app, "push button", "Open Sidekick", timeout=10) is not None)

    key("Overview", "ctrl+j")
    check("Ctrl+J reopens the panel where it was", named(app, "push button", "Float in the corner", timeout=10) is not None)
    HeldModel.replies = [LIST_AND_TABLE, LINKS]
    check("the question is typed", ask(app, QUESTION))
    HeldModel.asked.wait(30)
    thinking = shows(app, ["Thinking…"], timeout=15)
    stop_button = named(app, "push button", "Stop", timeout=5)
    check('the question shows "Thinking…" and "Stop" while the model works', thinking and stop_button is not None)
    check("the question stands in the transcript", shows(app, [QUESTION], timeout=3))
    time.sleep(0.4)
    screenshot("thinking.png")
    HeldModel.release.set()
    check("the reply's list is read", shows(app, ["Browser caches take 6 MB", "Editor index takes 2 MB"]))
    check("the reply's table cells are read", shows(app, ["Folder", "Size", "Caches", "Logs", "2 MB"]))
    check("Send comes back after the reply", named(app, "push button", "Send", timeout=10) is not None)
    time.sleep(0.5)
    screenshot("reply.png")

    window = window_id()
    if window:
        subprocess.run(["xdotool", "windowsize", "--sync", window, "1000", "650"], check=False)
        time.sleep(1.0)
        screenshot("reply-1000x650.png")
        subprocess.run(["xdotool", "windowsize", "--sync", window, "1240", "780"], check=False)
        time.sleep(0.5)

    check("a second question is typed", ask(app, "where can I read more"))
    HeldModel.release.set()
    check("the reply with links is read", shows(app, ["Read x or the guide for more."]))
    time.sleep(0.5)
    screenshot("links.png")
    found = links(app)
    names = [link.name for link in found]
    check("a file: target stays text: no link object for x", "x" not in names, names)
    web = [link for link in found if link.name == "the guide"]
    check("the https link is its own link object", bool(web), names)
    if web:
        press(web[0])
        deadline = time.time() + 10
        while time.time() < deadline and not opened(record):
            time.sleep(0.2)
        check("the https link opens through xdg-open", opened(record) == ["https://example.com/guide"], opened(record))

    new_chat = named(app, "push button", "New chat (Ctrl+Shift+N)", timeout=5)
    if new_chat is not None:
        press(new_chat)
    check("a new chat starts empty: the suggestions again",
          all(named(app, "push button", s, timeout=5) for s in SUGGESTIONS))
    check("a new chat holds no earlier reply", not shows(app, ["Browser caches take 6 MB"], timeout=2))
    time.sleep(0.5)
    screenshot("new-chat.png")
    stop(process)
    return home


def dark(home):
    """The same person's app in the dark: the panel with its suggestions, and
    the card over an earlier chat."""
    with open(os.path.join(home, ".config", "Kelvo", "Kelvo.conf"), "a") as f:
        f.write("appearance=dark\n")
    process = launch(home)
    app = find_app()
    if app is None:
        check("the app appears in the dark", False)
        stop(process)
        return
    # The panel was left docked: it comes back with the app.
    check("the panel comes back docked, in the dark", named(app, "push button", "Float in the corner", timeout=10) is not None)
    time.sleep(0.8)
    screenshot("dark-panel.png")
    float_button = named(app, "push button", "Float in the corner", timeout=2)
    if float_button is not None:
        press(float_button)
    check("the card in the dark", named(app, "push button", "Dock to the side", timeout=10) is not None)
    time.sleep(0.8)
    screenshot("dark-card.png")
    stop(process)


def page_tab(app, name):
    tab = named(app, "page tab", name, timeout=10)
    if tab is not None:
        press(tab)
    return tab is not None


def plan_buttons(app):
    return [n for n in ("Add to plan", "Remove from plan", "Uninstall…") if named(app, "push button", n, timeout=1)]


def shared_window():
    home = make_home("shared-window", prefs={"appearance": "dark"})
    bundle(home, "Foo", "com.example.foo", "2.1")
    process = launch(home)
    app = find_app()
    if app is None:
        check("the app appears for the shared window", False)
        stop(process)
        return
    window = window_id()
    if window:
        subprocess.run(["xdotool", "windowsize", "--sync", window, "1000", "650"], check=False)
    time.sleep(0.5)

    # The assistant's page, then the uninstaller: the pill, never a docked panel.
    key("Overview", "ctrl+2")
    check("Ctrl+2 shows the assistant's page", named(app, "text", "Ask Sidekick…", timeout=10) is not None)
    key("Sidekick", "ctrl+6")
    check("leaving it gives back the pill", named(app, "push button", "Open Sidekick", timeout=10) is not None)
    check("no docked panel after the assistant's page", named(app, "push button", "Float in the corner", timeout=1) is None)
    foo = accessible(app, lambda n: n.getRoleName() in ("list item", "table cell") and n.name.startswith("Foo, "),
                     timeout=40)
    if foo is not None:
        click(foo)
    check('the uninstaller\'s inspector offers "Uninstall…"', named(app, "push button", "Uninstall…", timeout=10) is not None)
    time.sleep(0.8)
    screenshot("window-uninstaller-1000x650-dark.png")

    # A junk item in the inspector, then other pages.
    key("Uninstaller", "ctrl+3")
    wait_for(app, lambda n: n[1].startswith("App caches, "), timeout=30)
    key("System junk", "j")
    key("System junk", "Right")
    key("System junk", "j")
    check("a junk item is inspected", bool(wait_for(
        app, lambda n: n[0] == "push button" and n[1] in ("Add to plan", "Remove from plan"), timeout=10)))
    key("System junk", "ctrl+5")
    check("Photos shows its own inspector", shows(app, ["Move between photos", "Look closer"], timeout=10))
    check("Photos keeps nothing of the junk item", plan_buttons(app) == [], plan_buttons(app))
    time.sleep(0.8)
    screenshot("window-photos-1000x650-dark.png")
    page_tab(app, "History")
    check("History shows the palette's key", shows(app, ["Command palette"], timeout=10))
    check("History keeps nothing of the junk item and none of its keys",
          plan_buttons(app) == [] and not shows(app, ["Open and close a category"], timeout=1), plan_buttons(app))
    time.sleep(0.8)
    screenshot("window-history-1000x650-dark.png")
    stop(process)

    process = launch(home)
    app = find_app()
    check("after a restart the pill, not a docked panel",
          app is not None and named(app, "push button", "Open Sidekick", timeout=15) is not None
          and named(app, "push button", "Float in the corner", timeout=1) is None)
    stop(process)


if __name__ == "__main__":
    record = recording_opener()
    server = ThreadingHTTPServer(("127.0.0.1", 0), HeldModel)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    home = walkthrough(f"http://127.0.0.1:{server.server_address[1]}/v1", record)
    dark(home)
    shared_window()
    HeldModel.release.set()
    server.shutdown()
    finish()
