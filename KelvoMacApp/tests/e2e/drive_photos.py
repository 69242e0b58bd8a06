"""Photos cleanup as a new user meets it: a generated photo library, Ctrl+5,
the library read, analysed and grouped, five category tabs with counts and
sizes, the keys on the cards and in the preview, the inspector following,
then "Move to Recently Deleted": Cancel changes nothing, Delete moves the
photos to the library's Recently Deleted with one receipt; 31 days on (the
deletion's date moved back), the app's next start moves that photo on to the
home's Trash.

drive_photos.py <Kelvo executable> <screenshot folder> <work folder>
"""

import glob
import json
import os
import re
import sqlite3
import subprocess
import time

import pyatspi
from gi.repository import GLib

from drive_app import (APP, check, find_app, finish, focus_sidebar, focused, inspector_heading, key, launch, make_home,
                       named, nodes, press, press_keys, put_back_from_history, resize_window, screenshot, stop, tab_to,
                       wait_for)

TOOL = os.path.join(os.path.dirname(APP), "kelvo-photos")
TABS = ["Duplicates", "Similar shots", "Screenshots and documents", "Blurry photos", "Large videos"]


def tool(home, *args):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"))
    env.pop("KELVO_PHOTOS_LIBRARY", None)
    out = subprocess.run([TOOL, *args], env=env, capture_output=True, text=True, stdin=subprocess.DEVNULL)
    return out.returncode, out.stdout


def photos_home():
    home = make_home("photos", junk=False, prefs={"appearance": "dark"})
    os.makedirs(os.path.join(home, "Pictures"), exist_ok=True)
    library = os.path.join(home, "Pictures", "Photos Library.photoslibrary")
    code, _ = tool(home, "generate", library, "--seed", "11", "--scenes", "40")
    check("kelvo-photos generates a library", code == 0)
    return home, library


class Announcements:
    """Texts the app announces or names while the scan runs, heard through
    AT-SPI events so that short-lived progress texts are not missed."""

    def __init__(self):
        self.seen = []
        self.listener = lambda event: self.hear(event)
        pyatspi.Registry.registerEventListener(self.listener, "object:property-change:accessible-name",
                                               "object:text-changed:insert")

    def hear(self, event):
        try:
            for text in (event.source.name or "", str(event.any_data or "")):
                if text and text not in self.seen:
                    self.seen.append(text)
        except Exception:
            pass

    def pump(self, seconds):
        deadline = time.time() + seconds
        context = GLib.MainContext.default()
        while time.time() < deadline:
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)

    def close(self):
        pyatspi.Registry.deregisterEventListener(self.listener, "object:property-change:accessible-name",
                                                 "object:text-changed:insert")


def meta_texts(app):
    return [n[1] for n in nodes(app) if n[0] == "label" and ("photos ·" in n[1] or "Reading your library" in n[1]
                                                              or "Analyzing" in n[1] or "Grouping" in n[1])]


def scan(app):
    heard = Announcements()
    key("Overview", "ctrl+5")
    seen = set()
    deadline = time.time() + 120
    tabs = []
    while time.time() < deadline:
        heard.pump(0.2)
        seen.update(meta_texts(app))
        # The walk lists children last first.
        tabs = [n for n in reversed(nodes(app)) if n[0] == "page tab" and n[1] in TABS]
        if len(tabs) == 5 and all(t[2] for t in tabs):
            break
    heard.close()
    texts = list(seen) + heard.seen
    check('the page reads "Reading your library…"', any("Reading your library…" in t for t in texts), texts[:12])
    check('then "Analyzing 25 of N photos…"', any(re.search(r"Analyzing 25 of [\d,]+ photos…", t) for t in texts),
          [t for t in texts if "Analyzing" in t][:5])
    check('then "Grouping…"', any("Grouping…" in t for t in texts))
    names = [t[1] for t in tabs]
    check("five tabs in order", names == TABS, names)
    counts = [t[2] for t in tabs]
    check("each tab has its count (and size)", all(c == "0" or " · " in c for c in counts) and len(counts) == 5,
          counts)
    time.sleep(1.5)
    screenshot("photos-report.png")
    return bool(tabs)


def cards(app):
    return [n for n in nodes(app) if n[0] == "list item"]


def keys_and_preview(app):
    key("Photos", "j")
    time.sleep(0.5)
    focused_date = [n for n in nodes(app) if n[0] == "label" and re.search(r"\d, \d{4}", n[1])]
    check("j focuses a photo and the inspector follows it", bool(focused_date), focused_date[:2])
    key("Photos", "k")
    key("Photos", "x")
    time.sleep(0.4)
    key("Photos", "x")
    key("Photos", "space")
    time.sleep(1.5)
    preview = [n for n in nodes(app) if n[2] in ("Kept", "Marked for deletion")]
    check("Space opens the preview", bool(preview), preview[:2])
    key("Photos", "Right")
    time.sleep(1.0)
    after = [n for n in nodes(app) if n[2] in ("Kept", "Marked for deletion")]
    screenshot("photos-preview.png")
    # Shots a second apart read the same date; the first duplicate group's
    # best shot is kept and the next one suggested for deletion.
    check("the right arrow steps from the group's kept shot to the one suggested for deletion",
          [n[2] for n in preview[:1] + after[:1]] == ["Kept", "Marked for deletion"], (preview[:1], after[:1]))
    key("Photos", "Escape")
    time.sleep(0.6)
    gone = [n for n in nodes(app) if n[2] in ("Kept", "Marked for deletion")]
    check("Escape closes the preview", not gone)


def selected_tab(app):
    tabs = [n for n in nodes_of(app, "page tab") if n.name in TABS and n.getState().contains(pyatspi.STATE_SELECTED)]
    return tabs[0].name if len(tabs) == 1 else None


def nodes_of(app, role):
    found = []
    stack = [app]
    while stack:
        node = stack.pop()
        try:
            if node.getRoleName() == role:
                found.append(node)
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        except Exception:
            continue
    return found


def keyboard(app):
    """By keyboard alone from the sidebar, in a 1000 x 650 window: Tab reaches the category tabs at the selected
    one, → and ← choose the neighbours, Tab goes on to the photos, where ↓ focuses a photo and the inspector
    follows it."""
    resize_window("Photos", 1000, 650)
    if not focus_sidebar(app, "Photos"):
        check("the sidebar's Photos row takes the focus", False)
        return
    first = selected_tab(app)
    tab, visited = tab_to(app, lambda n: n.getRoleName() == "page tab" and n.name in TABS, limit=4)
    check("Tab from the sidebar reaches the category tabs, at the selected one",
          tab is not None and tab.name == first, (first, visited))
    if tab is None:
        return
    at = TABS.index(tab.name)
    forward = at + 1 < len(TABS)
    neighbour = TABS[at + 1] if forward else TABS[at - 1]
    press_keys("Right" if forward else "Left", pause=0.8)
    moved = focused(app)
    check(f"an arrow selects the neighbouring tab, {neighbour}, and takes the focus there",
          selected_tab(app) == neighbour and moved is not None and moved.name == neighbour,
          (selected_tab(app), moved and moved.name))
    time.sleep(0.5)
    screenshot("photos-keyboard-tabs.png")
    press_keys("Left" if forward else "Right", pause=0.8)
    check("the other arrow selects the first tab again", selected_tab(app) == first, selected_tab(app))
    stage, visited = tab_to(app, lambda n: n.name == "Photos" and n.getRoleName() != "page tab", limit=4)
    check("Tab goes on from the tabs to the photos", stage is not None, visited)
    press_keys("Down", pause=0.8)
    heading = inspector_heading(app)
    check("↓ focuses a photo and the inspector follows it, titled with its date",
          any(re.search(r"\d, \d{4}", text) for text in heading), heading)
    time.sleep(0.5)
    screenshot("photos-keyboard-1000x650-dark.png")


def receipts(home):
    path = os.path.join(home, ".local", "share", "Kelvo", "photos.sqlite")
    if not os.path.exists(path):
        return []
    with sqlite3.connect(path) as db:
        return db.execute("SELECT count, bytes FROM receipts").fetchall()


def stored_ids(home):
    """The ids in the app's photo store: what its scan indexed."""
    path = os.path.join(home, ".local", "share", "Kelvo", "photos.sqlite")
    with sqlite3.connect(path) as db:
        return {row[0] for row in db.execute("SELECT id FROM assets")}


def trashed(library):
    """The library's trashed assets and the places their files were moved from."""
    with sqlite3.connect(os.path.join(library, "database", "Photos.sqlite")) as db:
        ids = {row[0] for row in db.execute("SELECT id FROM assets WHERE trashed IS NOT NULL")}
        moved = [os.path.join(library, row[0]) for row in
                 db.execute("SELECT trashed_from FROM resources WHERE trashed_from IS NOT NULL")]
    return ids, moved


def check_next_index(home, library, before, count):
    """`kelvo-photos index` on the same library and data folder after the
    deletion: the deleted ids and their files are gone from it."""
    gone, moved = trashed(library)
    check("the library holds the deleted items as trashed", len(gone) == count and gone <= before,
          (len(gone), count))
    check("their files left their places", bool(moved) and not any(os.path.exists(p) for p in moved), moved[:3])
    code, out = tool(home, "index")
    check("the next index runs", code == 0, out[:200])
    try:
        indexed = {asset["id"] for asset in json.loads(out)["assets"]}
    except (ValueError, KeyError):
        indexed = None
    check("the next index leaves the deleted ids out", indexed is not None and not (indexed & gone),
          sorted(indexed & gone)[:3] if indexed else out[:200])
    check("and holds every other photo", indexed == before - gone,
          (len(indexed or ()), len(before), len(gone)))


def delete(app, home, library):
    move = named(app, "push button", "Move to Recently Deleted", timeout=10)
    check("the delete bar offers Move to Recently Deleted", move is not None)
    if move is None:
        return
    counted = [n[1] for n in nodes(app) if n[0] == "label" and re.fullmatch(r"[\d,]+ items?", n[1])]
    count = int(counted[0].split()[0].replace(",", "")) if counted else 0
    check("the bar counts the selection", count > 0, counted)
    screenshot("photos-bar.png")
    press(move)
    cancel = named(app, "push button", "Cancel", timeout=10)
    check('the question offers "Cancel"', cancel is not None)
    if cancel is None:
        return
    time.sleep(0.5)
    screenshot("photos-question.png")
    press(cancel)
    time.sleep(1.0)
    check('"Cancel" changes nothing', receipts(home) == [] and named(app, "push button", "Move to Recently Deleted",
                                                                   timeout=5) is not None)
    before = stored_ids(home)
    press(named(app, "push button", "Move to Recently Deleted"))
    yes = named(app, "push button", "Delete", timeout=10)
    check('the question offers "Delete"', yes is not None)
    if yes is None:
        return
    press(yes)
    moved = wait_for(app, lambda n: n[1].startswith("Moved ") and "to Recently Deleted · " in n[1], timeout=20)
    check('"Moved N items to Recently Deleted · ≤…"',
          bool(moved) and f"Moved {count:,} item" in moved[0][1], moved[:1])
    time.sleep(0.8)
    screenshot("photos-moved.png")
    rows = receipts(home)
    check("one receipt with that count", len(rows) == 1 and rows[0][0] == count, rows)
    trashed = glob.glob(os.path.join(glob.escape(library), "Recently Deleted", "**", "*"), recursive=True)
    check("the files are under the library's Recently Deleted",
          len([p for p in trashed if os.path.isfile(p)]) >= count, len(trashed))
    check_next_index(home, library, before, count)


def kelvo_history(home):
    """`kelvo history` on this home's data folder."""
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"))
    out = subprocess.run([os.path.join(os.path.dirname(APP), "kelvo"), "history"], env=env, capture_output=True,
                         text=True, stdin=subprocess.DEVNULL)
    return out.stdout


def put_back_through_history(app, home, library):
    """The deletion is a History batch from "photos", in the app and in
    `kelvo history`; its receipt offers Undo, and History's Put back brings
    the photos back through the library (not the Trash)."""
    check('the receipt offers "Undo"', named(app, "push button", "Undo", timeout=5) is not None)
    listed = [line for line in kelvo_history(home).splitlines() if line.endswith("\u00b7 photos")]
    check("`kelvo history` lists the deletion from photos", len(listed) == 1, kelvo_history(home))
    gone, moved = trashed(library)
    if not put_back_from_history(app, "photos", "photos", lambda: not trashed(library)[0]):
        return
    left, _ = trashed(library)
    check("Put back recovers every photo in the library", bool(gone) and not left, (len(gone), len(left)))
    check("their files are back where they were", bool(moved) and all(os.path.isfile(p) for p in moved),
          [p for p in moved if not os.path.isfile(p)][:3])
    check("nothing went to the Trash", not os.path.isdir(os.path.join(home, ".local", "share", "Trash", "files")) or
          not os.listdir(os.path.join(home, ".local", "share", "Trash", "files")))
    # Two photos deleted again, outside the app, for the purge at the next start.
    ids = sorted(stored_ids(home))[:2]
    env_prompt = os.environ.get("KELVO_PHOTOS_PROMPT")
    os.environ["KELVO_PHOTOS_PROMPT"] = "allow"
    try:
        code, _ = tool(home, "delete", "--library", library, *ids)
    finally:
        if env_prompt is None:
            os.environ.pop("KELVO_PHOTOS_PROMPT")
        else:
            os.environ["KELVO_PHOTOS_PROMPT"] = env_prompt
    check("kelvo-photos deletes two photos again", code == 0 and len(trashed(library)[0]) == 2)


def purge_at_start(home, library):
    """Thirty days on, the app's start moves what Recently Deleted held that
    long to this home's Trash; younger deletions stay."""
    gone, _ = trashed(library)
    check("Recently Deleted holds the deletion", bool(gone), len(gone))
    if not gone:
        return
    old = sorted(gone)[0]
    db = sqlite3.connect(os.path.join(library, "database", "Photos.sqlite"))
    with db:
        db.execute("UPDATE assets SET trashed = ? WHERE id = ?", (time.time() - 31 * 86400, old))
        files = [os.path.join(library, row[0]) for row in
                 db.execute("SELECT path FROM resources WHERE asset_id = ? AND trashed_from IS NOT NULL", (old,))]
    db.close()
    process = launch(home)
    app = find_app()
    started = app is not None and bool(wait_for(app, lambda n: n[0] == "label" and n[1] == "Overview"))
    check("the app starts again", started)
    stop(process)
    trash = os.path.join(home, ".local", "share", "Trash")
    check("the photo deleted 31 days ago is in the Trash",
          bool(files) and all(not os.path.exists(p) and os.path.isfile(os.path.join(trash, "files", os.path.basename(p)))
                              for p in files), files)
    check("and has its record there", all(os.path.isfile(os.path.join(trash, "info", os.path.basename(p) + ".trashinfo"))
                                          for p in files))
    left, _ = trashed(library)
    check("Recently Deleted keeps the younger deletions", left == gone - {old}, (len(left), len(gone)))


def main():
    home, library = photos_home()
    process = launch(home)
    app = find_app()
    check("the app appears", app is not None)
    if app is None:
        stop(process)
        finish()
    wait_for(app, lambda n: n[0] == "label" and n[1] == "Overview")
    if scan(app):
        keyboard(app)
        keys_and_preview(app)
        delete(app, home, library)
        put_back_through_history(app, home, library)
    stop(process)
    purge_at_start(home, library)
    finish()


if __name__ == "__main__":
    main()
