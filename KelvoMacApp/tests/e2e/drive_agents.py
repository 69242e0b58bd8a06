#!/usr/bin/env python3
"""An AI agent meets Kelvo as a new user sets it up: first refused (the
bridge has started Kelvo in the background, and opening Kelvo hands over to
that one), then
allowed in Settings › Agents, then scanning, proposing a cleanup the person
declines, another the person confirms, reading the history and putting the
batch back; then a malware scan of Downloads (the test file), the apps with
FakeApp's leftovers and its uninstall, and a generated photo library's
categories and proposal, all through kelvo-mcp with the official MCP SDK.

drive_agents.py <Kelvo executable> <screenshot folder> <work folder>
KELVO_SDK_MODULES names the SDK's node_modules folder.
"""
import json
import os
import shutil
import subprocess
import sys
import time

from drive_app import accessible, check, click, find_app, finish, key, make_home, named, nodes, press, screenshot, \
    wait_for

APP, OUT, WORK = sys.argv[1], sys.argv[2], sys.argv[3]
BRIDGE = os.path.join(os.path.dirname(APP), "kelvo-mcp")
HERE = os.path.dirname(os.path.abspath(__file__))
CLIENT = "E2E Agent"
PHOTOS_TOOL = os.path.join(os.path.dirname(APP), "kelvo-photos")
# The antivirus test file, joined only in the fake home so that no file of
# the repository holds it whole.
EICAR = "X5O!P%@AP[4\\PZX54(P^)7CC)7}$" + "EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*"
PLIST = """<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.example.fakeapp</string>
<key>CFBundleShortVersionString</key><string>1.0</string>
</dict></plist>
"""


def environment(home):
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"), XDG_CACHE_HOME=os.path.join(home, ".cache"))
    return env


def agent(home, command, arguments=None):
    out = subprocess.run(["node", os.path.join(HERE, "agent_call.mjs"), BRIDGE, command, json.dumps(arguments or {})],
                         env=environment(home), capture_output=True, text=True, timeout=120).stdout
    lines = [line for line in out.splitlines() if line.startswith("{")]
    return json.loads(lines[-1]) if lines else {"error": out}


def discovery(home):
    try:
        with open(os.path.join(home, ".local", "share", "Kelvo", "mcp.json")) as f:
            return json.load(f)
    except OSError:
        return None


def trash_list(home):
    return subprocess.run(["trash-list"], env=environment(home), capture_output=True, text=True).stdout


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def furnish(home):
    """The test file in Downloads, FakeApp with two leftovers, and a generated
    photo library; answers the test file and the leftovers."""
    eicar = os.path.join(home, "Downloads", "eicar.com")
    write(eicar, EICAR.encode())
    contents = os.path.join(home, "Applications", "FakeApp.app", "Contents")
    write(os.path.join(contents, "Info.plist"), PLIST.encode())
    program = os.path.join(contents, "MacOS", "FakeApp")
    os.makedirs(os.path.dirname(program), exist_ok=True)
    shutil.copy("/bin/true", program)
    leftovers = [os.path.join(home, ".config", "com.example.fakeapp"), os.path.join(home, ".cache", "com.example.fakeapp")]
    write(os.path.join(leftovers[0], "settings.ini"), b"[General]\n")
    write(os.path.join(leftovers[1], "thumbs.bin"), os.urandom(200_000))
    env = environment(home)
    env.pop("KELVO_PHOTOS_LIBRARY", None)
    library = os.path.join(home, "Pictures", "Photos Library.photoslibrary")
    os.makedirs(os.path.dirname(library), exist_ok=True)
    code = subprocess.run([PHOTOS_TOOL, "generate", library, "--seed", "11", "--scenes", "40"], env=env,
                          capture_output=True, stdin=subprocess.DEVNULL).returncode
    check("kelvo-photos generates a library", code == 0)
    return eicar, leftovers


def labels(app):
    return [name for role, name, _ in nodes(app) if role == "label"]


def sheet_button(app, name):
    return accessible(app, lambda n: n.getRoleName() == "push button" and n.name == name, 15)


def agents_road():
    home = make_home("agents")
    eicar, leftovers = furnish(home)
    caches = [os.path.join(home, p) for p in ("Library/Caches/com.example.Browser/cache.bin",
                                              "Library/Caches/com.example.Editor/index.db",
                                              "Library/Caches/pip/wheels/pkg.whl")]

    # The agent comes first: the bridge starts Kelvo, which doesn't take agents yet.
    first = agent(home, "list")
    check('before agents are allowed the bridge says "Kelvo isn\'t accepting agents."',
          "Kelvo isn't accepting agents." in json.dumps(first), first)
    check("the app it started in the background shows no window", find_app(5) is None)
    # The person opens Kelvo: the start hands over to the running app, which shows its window.
    second = subprocess.Popen([APP], env=environment(home), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        code = second.wait(20)
    except subprocess.TimeoutExpired:
        second.kill()
        code = None
    check("a second start hands over to the running app and exits", code == 0, code)
    app = find_app(30)
    check("the running app shows its window", app is not None)
    if app is None:
        return
    pid = app.get_process_id()
    try:
        allowed_road(home, app, caches, eicar, leftovers)
    finally:
        subprocess.run(["kill", str(pid)], check=False)
        time.sleep(1)


def allowed_road(home, app, caches, eicar, leftovers):
    named(app, "label", "Overview", 20)
    key("Overview", "ctrl+comma")
    tab = named(app, "page tab", "Agents", 15)
    check("Settings has an Agents tab", tab is not None)
    if tab is None:
        return
    click(tab)
    toggle = named(app, "check box", "Allow AI agents to use Kelvo", 15)
    check('the tab offers "Allow AI agents to use Kelvo"', toggle is not None)
    if toggle is None:
        return
    press(toggle)
    status = wait_for(app, lambda n: n[0] == "label" and n[1].startswith("On · 127.0.0.1:"))
    record = discovery(home)
    check('the status reads "On · 127.0.0.1:" and mcp.json\'s port',
          bool(status) and record is not None and status[0][1] == f"On · 127.0.0.1:{record['port']}", (status, record))
    time.sleep(0.5)
    screenshot("agents-on.png")

    listed = agent(home, "list")
    check("listTools answers with kelvo_status first", listed.get("tools", [""])[0] == "kelvo_status", listed)
    status = agent(home, "kelvo_status")
    check("kelvo_status answers", "junk_scan" in (status.get("result") or {}), status)
    scan = agent(home, "scan_junk")
    check("scan_junk answers with categories", bool((scan.get("result") or {}).get("categories")), scan)

    reason = "These caches rebuild themselves."
    proposed = agent(home, "propose_cleanup", {"paths": caches, "reason": reason})
    plan = (proposed.get("result") or {}).get("plan_id")
    check("propose_cleanup waits for review", (proposed.get("result") or {}).get("status") == "waiting_for_review",
          proposed)
    badge = wait_for(app, lambda n: n[0] == "label" and n[1] == f"Proposed by {CLIENT}")
    quoted = wait_for(app, lambda n: n[0] == "label" and n[1] == f"“{reason}”")
    check('the sheet shows "Proposed by" and the quoted reason', bool(badge) and bool(quoted))
    time.sleep(0.5)
    screenshot("agents-proposal.png")
    decline = sheet_button(app, "Decline")
    if decline is not None:
        press(decline)
    time.sleep(1)
    read = agent(home, "read_plan", {"plan_id": plan})
    check('after "Decline" read_plan says "declined" and nothing moved',
          (read.get("result") or {}).get("status") == "declined" and all(os.path.exists(p) for p in caches), read)

    proposed = agent(home, "propose_cleanup", {"paths": caches, "reason": reason})
    plan = (proposed.get("result") or {}).get("plan_id")
    time.sleep(1.5)  # an agent's sheet takes no key for its first second; a press is a click
    confirm = sheet_button(app, "Move to Trash")
    if confirm is not None:
        press(confirm)
    moved = {}
    for _ in range(30):
        moved = agent(home, "read_plan", {"plan_id": plan})
        if (moved.get("result") or {}).get("status") != "waiting_for_review":
            break
        time.sleep(1)
    check('a confirmed plan reads "moved_to_trash"', (moved.get("result") or {}).get("status") == "moved_to_trash", moved)
    trashed = trash_list(home)
    check("trash-list shows the three files", all(p in trashed for p in caches), trashed)
    history = agent(home, "read_history")
    batches = (history.get("result") or {}).get("batches", [])
    check('read_history has "mcp:" and the client', bool(batches) and batches[0].get("source") == f"mcp:{CLIENT}",
          history)
    if batches:
        agent(home, "restore_batch", {"batch_id": batches[0]["batch_id"]})
    check("restore_batch brings them back", all(os.path.exists(p) for p in caches))

    key("Settings", "ctrl+comma")
    shown = wait_for(app, lambda n: n[0] == "label" and n[1].startswith("Put back"))
    texts = labels(app)
    check('the tab lists "Declined", "Moved to Trash" and "Put back"',
          bool(shown) and all(any(t.startswith(a) for t in texts) for a in ("Declined", "Moved to Trash", "Put back")),
          [t for t in texts if "·" in t][:10])
    screenshot("agents-activity.png")
    key("Settings", "Escape")
    malware_road(home, app, eicar)
    apps_road(home, app, leftovers)
    photos_road(home, app)
    key("Photos", "ctrl+comma")
    toggle = named(app, "check box", "Allow AI agents to use Kelvo", 15)
    if toggle is not None:
        press(toggle)
    time.sleep(1)
    check("switching off removes mcp.json", discovery(home) is None)


def malware_road(home, app, eicar):
    check("the security page is not shown yet", named(app, "label", "Malware scan", 2) is None)
    scanned = agent(home, "malware_scan", {"paths": ["~/Downloads"]})
    result = scanned.get("result") or {}
    page = named(app, "label", "Malware scan", 20)
    check("malware_scan switches the window to the security page", page is not None)
    matches = result.get("matches", [])
    check("malware_scan names the test file and its rule",
          any(m.get("path") == eicar and "EICAR" in m.get("rule", "") for m in matches), scanned)
    check("the reply credits rule authors", "credited" in result.get("note", ""), result.get("note"))
    time.sleep(0.5)
    screenshot("agents-malware.png")


def apps_road(home, app, leftovers):
    listed = agent(home, "list_apps")
    fake = [a for a in (listed.get("result") or {}).get("apps", []) if a.get("name") == "FakeApp"]
    check("list_apps lists FakeApp with its two leftovers", bool(fake) and fake[0].get("leftovers") == 2, listed)
    proposed = agent(home, "propose_uninstall", {"app": "FakeApp", "reason": "It is never used."})
    result = proposed.get("result") or {}
    check("propose_uninstall sends the app and both leftovers for review",
          result.get("status") == "waiting_for_review" and result.get("items") == 3, proposed)
    badge = wait_for(app, lambda n: n[0] == "label" and n[1] == f"Proposed by {CLIENT}")
    items = [n[1] for n in nodes(app) if n[0] in ("list item", "table cell")]
    shown = all(any(os.path.basename(p) in i for i in items) for p in ["FakeApp.app", *leftovers])
    check('the sheet shows "Proposed by" with the app and every leftover', bool(badge) and shown, items)
    time.sleep(0.5)
    screenshot("agents-uninstall.png")
    time.sleep(1.5)  # an agent's sheet takes no key for its first second
    confirm = sheet_button(app, "Move to Trash")
    if confirm is not None:
        press(confirm)
    bundle = os.path.join(home, "Applications", "FakeApp.app")
    deadline = time.time() + 30
    while time.time() < deadline and os.path.exists(bundle):
        time.sleep(0.3)
    trashed = trash_list(home)
    check("once confirmed trash-list shows the app and both leftovers",
          all(p in trashed for p in [bundle, *leftovers]), trashed)


def photos_road(home, app):
    scanned = {}
    for _ in range(3):  # the first scan of a library may take a while
        scanned = agent(home, "scan_photos")
        if scanned.get("result"):
            break
    ids = [c.get("id") for c in (scanned.get("result") or {}).get("categories", [])]
    check("scan_photos reports five categories", ids == ["duplicates", "similar", "screenshots", "blurry",
                                                          "largeVideos"], scanned)
    proposed = agent(home, "propose_photo_cleanup", {"categories": ["duplicates"], "reason": "Exact copies."})
    items = (proposed.get("result") or {}).get("items", 0)
    check("propose_photo_cleanup of duplicates selects some photos", items > 0, proposed)
    banner = wait_for(app, lambda n: n[0] == "label" and f"{CLIENT} selected these for you: “Exact copies.”" in n[1])
    counted = wait_for(app, lambda n: n[0] == "label" and n[1] == f"{items:,} item" + ("" if items == 1 else "s"))
    check("the photos page shows the banner and the selection", bool(banner) and bool(counted),
          [n[1] for n in nodes(app) if n[0] == "label"][:30])
    time.sleep(0.5)
    screenshot("agents-photos.png")
    live = agent(home, "propose_photo_cleanup", {"categories": ["livePhotos"]})
    check('["livePhotos"] fails with "Pass categories"', live.get("isError") is True and
          (live.get("result") or {}).get("error", "").startswith("Pass categories"), live)


if __name__ == "__main__":
    agents_road()
    finish()
