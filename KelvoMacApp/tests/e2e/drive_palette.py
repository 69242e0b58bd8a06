"""The command palette as a new user tries it: Ctrl+K opens and closes it,
"free up space" asks how much and leads to a card and the review sheet with
nothing moved, "uninstall fakeapp" leads to its card and the uninstall
review, and "delete everything" and "format my disk" are refused with what
Kelvo can do instead.

drive_palette.py <Kelvo executable> <screenshot folder> <work folder>
"""

import os
import shutil
import subprocess
import time

from drive_app import (accessible, check, click, finish, make_home, named, nodes, press, screenshot, start_app, stop,
                       wait_for)
from drive_junk_road import main_key, trash_list

PLIST = """<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.example.fakeapp</string>
<key>CFBundleShortVersionString</key><string>1.0</string>
</dict></plist>
"""


def palette_home():
    home = make_home("palette")
    # About 130 MB a free-space request may take: the question offers what fits.
    big = os.path.join(home, "Library", "Caches", "com.example.Big", "blob.bin")
    os.makedirs(os.path.dirname(big))
    with open(big, "wb") as f:
        f.write(os.urandom(120_000_000))
    contents = os.path.join(home, "Applications", "Fakeapp.app", "Contents")
    os.makedirs(os.path.join(contents, "MacOS"))
    with open(os.path.join(contents, "Info.plist"), "w") as f:
        f.write(PLIST)
    program = os.path.join(contents, "MacOS", "Fakeapp")
    shutil.copy("/bin/true", program)
    os.chmod(program, 0o755)
    return home


def field(app, timeout=5):
    return named(app, "text", "Search pages, junk and actions", timeout)


def rows(app):
    return [(n[1], n[2]) for n in nodes(app) if n[0] in ("list item", "table cell")]


def labels(app):
    return [n[1] for n in nodes(app) if n[0] == "label"]


def type_request(app, text):
    """Opens the palette with Ctrl+K and types `text` into its field."""
    main_key("ctrl+k")
    if field(app) is None:
        return False
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=False)
    time.sleep(0.5)
    return True


def close_sheet(app):
    cancel = named(app, "push button", "Cancel", timeout=5)
    if cancel is not None:
        press(cancel)
    time.sleep(1.0)


def opens_and_closes(app):
    main_key("ctrl+k")
    check("Ctrl+K opens the palette with its field", field(app) is not None)
    time.sleep(0.5)
    screenshot("palette-open.png")
    main_key("ctrl+k")
    time.sleep(0.8)
    check("Ctrl+K in the field closes it again", field(app, timeout=1) is None)


def free_up_space(app, home):
    if not type_request(app, "free up space"):
        check("the palette opens for a request", False)
        return
    first = wait_for(app, lambda n: n[0] in ("list item", "table cell"), timeout=5)
    listed = rows(app)
    check('"free up space" gives the first row "Free up space" / "Asks you first"',
          bool(first) and listed and listed[0] == ("Free up space", "Asks you first"), listed)
    main_key("Return")
    question = wait_for(app, lambda n: n[0] == "label" and n[1] == "How much space do you need?", timeout=30)
    choices = [b for b in card_buttons(app, "Kelvo needs a bit more") if b != "Cancel"]
    check('Return asks "How much space do you need?" with only the amounts that fit about 130 MB',
          bool(question) and sorted(choices) == ["100 MB", "Just the safe stuff"], (labels(app), choices))
    time.sleep(0.5)
    screenshot("palette-question.png")
    fitting = named(app, "push button", "100 MB", timeout=5)
    if fitting is None:
        check('the question offers "100 MB"', False, [n[1] for n in nodes(app) if n[0] == "push button"])
        return
    click(fitting)
    card = wait_for(app, lambda n: n[0] == "label" and n[1] == "Kelvo understood · Free up space", timeout=30)
    confirm = named(app, "push button", "Continue to review", timeout=5)
    texts = labels(app)
    index = texts.index("Kelvo understood · Free up space") if card else -1
    check('"100 MB" shows "Kelvo understood · Free up space", a summary, a detail and "Continue to review"',
          bool(card) and confirm is not None and len(texts) >= index + 3, texts)
    time.sleep(0.5)
    screenshot("palette-proposal.png")
    if confirm is None:
        return
    click(confirm)
    sheet = wait_for(app, lambda n: n[0] == "push button" and n[1] == "Move to Trash", timeout=30) or \
        wait_for(app, lambda n: n[1].startswith("Move ") and n[0] == "push button", timeout=5)
    check("confirming closes the palette and opens the review sheet", bool(sheet) and field(app, timeout=1) is None,
          [n[1] for n in nodes(app) if n[0] == "push button"])
    time.sleep(0.5)
    screenshot("palette-review-sheet.png")
    check("nothing moved yet (trash-list is empty)", not trash_list(home), trash_list(home))
    close_sheet(app)


def uninstall_fakeapp(app):
    if not type_request(app, "uninstall fakeapp"):
        check("the palette opens for a request", False)
        return
    main_key("Return")
    card = wait_for(app, lambda n: n[0] == "label" and n[1].startswith("Kelvo understood · "), timeout=40)
    card = card and wait_for(app, lambda n: n[0] == "label" and "Uninstall Fakeapp" in n[1], timeout=2)
    buttons = [n for n in nodes(app) if n[0] == "push button"]
    confirm = [n for n in buttons if n[2] == "Nothing moves yet: the next step shows every item"]
    check('"uninstall fakeapp" leads to its card', bool(card) and bool(confirm), (labels(app), buttons))
    time.sleep(0.5)
    screenshot("palette-uninstall-card.png")
    if not confirm:
        return
    button = named(app, "push button", confirm[0][1], timeout=2)
    if button is not None:
        click(button)
    sheet = wait_for(app, lambda n: n[1] == "Uninstall Fakeapp", timeout=30)
    check('confirming opens the sheet "Uninstall Fakeapp"', bool(sheet), labels(app))
    time.sleep(0.5)
    screenshot("palette-uninstall-sheet.png")
    close_sheet(app)


def refusals(app):
    if not type_request(app, "delete everything"):
        check("the palette opens for a request", False)
        return
    wait_for(app, lambda n: n[0] in ("list item", "table cell"), timeout=5)
    listed = rows(app)
    check('"delete everything" reads "Kelvo won\'t do that" / "See why"',
          bool(listed) and listed[0] == ("Kelvo won't do that", "See why"), listed)
    main_key("Return")
    heading = wait_for(app, lambda n: n[0] == "label" and n[1] == "What Kelvo can do instead:", timeout=30)
    alternatives = card_buttons(app, "Kelvo won't do that")
    check("Return shows the refusal card with three alternatives", bool(heading) and len(alternatives) == 3,
          (labels(app), alternatives))
    time.sleep(0.5)
    screenshot("palette-refusal.png")
    main_key("Escape")
    time.sleep(0.5)
    check("Escape puts the card away and keeps the palette", field(app, timeout=2) is not None)
    main_key("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "20", "format my disk"], check=False)
    time.sleep(0.5)
    main_key("Return")
    disk = wait_for(app, lambda n: n[0] == "label" and "Use a disk utility" in n[1], timeout=30)
    check('"format my disk" says "Use a disk utility"', bool(disk), labels(app))
    time.sleep(0.5)
    screenshot("palette-format-refusal.png")
    main_key("Escape")
    main_key("Escape")
    time.sleep(0.8)
    check("a second Escape closes the palette", field(app, timeout=1) is None)


def card_buttons(app, eyebrow):
    """The buttons of the card whose header reads `eyebrow` (the card is named by it)."""
    card = accessible(app, lambda n: n.name == eyebrow and n.getRoleName() not in ("label", "list item"), timeout=5)
    return [n[1] for n in nodes(card) if n[0] == "push button"] if card is not None else []


def walk():
    home = palette_home()
    process, app = start_app(home)
    if app is None:
        return
    try:
        wait_for(app, lambda n: n[0] == "label" and "can be cleaned" in n[1], timeout=30)
        opens_and_closes(app)
        free_up_space(app, home)
        uninstall_fakeapp(app)
        refusals(app)
    finally:
        stop(process)


if __name__ == "__main__":
    walk()
    finish()
