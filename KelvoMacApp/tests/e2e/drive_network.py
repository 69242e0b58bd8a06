"""The network page as a new user meets it: a program of their own in ~/bin
listens on all interfaces and holds a loopback connection to itself. Within
one refresh it is listed as accepting connections (worth a look, not signed)
and as using the network; "Host names" names the loopback address and is
remembered; the inspector tells the program's path, process and sockets;
refreshes recur while the page shows and stop once another page is shown;
when the program ends the inspector gives way to its placeholder. The list
is walked by keyboard alone in a 1000 x 650 window; all in the dark.

drive_network.py <Kelvo executable> <screenshot folder> <work folder>
(the fixture program comes from $KELVO_E2E_NETFIXTURE)
"""

import os
import shutil
import subprocess
import time

from drive_app import (check, click, finish, focus_sidebar, focused, inspector_heading, inspector_shown, make_home,
                       named, nodes, press_keys, resize_window, screenshot, start_app, stop, tab_to, wait_for)

LISTENING = "Accepting connections from your network"
USING = "Apps using the network"
PLACEHOLDER = "Select a row to see what it is"


def network_home():
    home = make_home("network", junk=False, prefs={"appearance": "dark"})
    program = os.path.join(home, "bin", "netfixture")
    os.makedirs(os.path.dirname(program))
    shutil.copy(os.environ["KELVO_E2E_NETFIXTURE"], program)
    os.chmod(program, 0o755)
    return home, program


def start_fixture(home, program):
    """Runs the program from the home; answers the process and its port."""
    env = dict(os.environ, HOME=home)
    fixture = subprocess.Popen([program], cwd=home, env=env, stdout=subprocess.PIPE, text=True)
    line = fixture.stdout.readline().strip()
    return fixture, int(line) if line.isdigit() else None


def list_rows(app):
    """The network list's rows in order, as (name, description)."""
    for node in _lists(app):
        rows = []
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None and child.getRoleName() == "list item":
                rows.append((child.name or "", child.description or ""))
        if any(name == USING for name, _ in rows):
            return rows
    return []


def _lists(app):
    stack = [app]
    while stack:
        node = stack.pop()
        try:
            if node.getRoleName() == "list":
                yield node
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        except Exception:
            continue


def row_node(app, name, description_part):
    for node in _lists(app):
        for index in range(node.childCount):
            child = node.getChildAtIndex(index)
            if child is not None and child.name == name and description_part in (child.description or ""):
                return child
    return None


def wait_rows(app, predicate, timeout=120):
    deadline = time.time() + timeout
    rows = []
    while time.time() < deadline:
        rows = list_rows(app)
        if predicate(rows):
            return rows, True
        time.sleep(0.3)
    return rows, False


def meta_line(app):
    found = [n[1] for n in nodes(app) if n[0] == "label" and " connected now" in n[1]]
    return found[0] if found else ""


def watch_meta(app, done, timeout=120):
    """The meta lines seen, in order, until `done(seen)` holds or the
    deadline: each refresh writes its time there ("updated …", to the
    second, about 3 s apart). The page's labels stay readable while
    another page shows."""
    seen = []
    deadline = time.time() + timeout
    while time.time() < deadline and not done(seen):
        line = meta_line(app)
        if line and (not seen or seen[-1] != line):
            seen.append(line)
        time.sleep(0.1)
    return seen


def reads_in(pid, seconds):
    """How many read calls the process makes in `seconds`, left alone (no
    screen-reader questions, which are reads too). Each refresh reads the
    kernel's socket tables and the programs' names."""
    def reads():
        with open(f"/proc/{pid}/io") as f:
            return int(next(line for line in f if line.startswith("syscr:")).split()[1])
    before = reads()
    time.sleep(seconds)
    return reads() - before


def section_of(rows, index):
    """The heading above rows[index]."""
    for name, _ in reversed(rows[:index]):
        if name in (LISTENING, USING):
            return name
    return None


def keyboard(app, home, program):
    """The list by keyboard alone, in a 1000 x 650 window, with a second program ("netpeer") listed beside the
    fixture: Tab from the sidebar reaches the list, Home and ↓ move the current row from one program to the other
    and the inspector follows, Return shows a hidden inspector."""
    peer_program = os.path.join(os.path.dirname(program), "netpeer")
    shutil.copy(program, peer_program)
    peer, _ = start_fixture(home, peer_program)
    try:
        rows, listed = wait_rows(app, lambda rows: any(n == "netpeer" for n, _ in rows))
        check('a second program is listed as "netpeer"', listed, rows)
        size = resize_window("Network activity", 1000, 650)
        focus_sidebar(app, "Network activity")
        time.sleep(0.5)
        row, visited = tab_to(app, lambda n: n.getRoleName() == "list item")
        check("Tab from the sidebar reaches the list", row is not None, visited)
        if row is None:
            return
        seen = []
        for step in ("Home", "Down", "Down", "Down"):
            press_keys(step, pause=0.8)
            now = focused(app)
            seen.append((now.name if now is not None else None, inspector_heading(app)))
        check("Home and ↓ move the current row from program to program and the inspector follows it",
              all(name in heading for name, heading in seen) and len({name for name, _ in seen}) >= 2, seen)
        time.sleep(0.5)
        screenshot("network-keyboard-1000x650-dark.png")
        press_keys("ctrl+alt+i", pause=0.8)
        hidden = not inspector_shown(app)
        press_keys("Return", pause=0.8)
        check("Return on a row shows the inspector Ctrl+Alt+I hid", hidden and inspector_shown(app)
              and seen[-1][0] in inspector_heading(app), (hidden, inspector_heading(app)))
        if size:
            resize_window("Network activity", *size)
    finally:
        peer.kill()
        peer.wait()


def walk():
    home, program = network_home()
    process, app = start_app(home)
    if app is None:
        return
    # Started once the app is up: the program lives 60 seconds.
    fixture, port = start_fixture(home, program)
    check("the fixture program listens and prints its port", port is not None)
    if port is None:
        fixture.kill()
        stop(process)
        return
    tab = named(app, "page tab", "Network activity")
    check("the sidebar lists Network activity", tab is not None)
    if tab is None:
        stop(process)
        fixture.kill()
        return
    click(tab)

    listening = f"Listening on port {port}"
    using = "2 connections · 127.0.0.1"
    rows, listed = wait_rows(app, lambda rows: any(n == "netfixture" and listening in d for n, d in rows)
                             and any(n == "netfixture" and using in d for n, d in rows))
    check(f'within one refresh "netfixture" reads "{listening}" and "{using}"', listed, rows)
    at_listening = [i for i, (n, d) in enumerate(rows) if n == "netfixture" and listening in d]
    at_using = [i for i, (n, d) in enumerate(rows) if n == "netfixture" and using in d]
    check(f'the listening row stands under "{LISTENING}"',
          bool(at_listening) and section_of(rows, at_listening[0]) == LISTENING, rows)
    check(f'the connected row stands under "{USING}"', bool(at_using) and section_of(rows, at_using[0]) == USING, rows)
    check('both rows are tagged "Worth a look"',
          bool(at_listening) and bool(at_using) and all(rows[i][1].startswith("Worth a look") for i in at_listening + at_using),
          [rows[i] for i in at_listening + at_using])
    time.sleep(0.5)
    screenshot("network-page.png")

    # Refreshes recur while the page shows: the time in the meta line moves on,
    # again and again.
    first = meta_line(app)
    lines = watch_meta(app, lambda seen: len(seen) >= 3)
    check('the meta line tells the time of the refresh ("updated …")', "updated " in first, first)
    check("refreshes recur while the page shows", len(lines) >= 3, lines)
    # About three refreshes' reads, to compare with a hidden page's below.
    shown_reads = reads_in(process.pid, 10)

    row = row_node(app, "netfixture", using)
    if row is not None:
        click(row)
    expected = ["Not signed", f"Process {fixture.pid}", f"Listening on *:{port}", "TCP · listen",
                f"TCP · established · 127.0.0.1:{port}"]

    # A socket's first line is its entry's name, the second its description.
    def inspector_texts():
        return [t for n in nodes(app) for t in (n[1], n[2]) if t]

    def established_in(texts):
        return [t for t in texts if t.startswith("TCP · established · 127.0.0.1:")]

    # The path, the process and the sockets may come in more than one pass:
    # wait for all of them, as long as a loaded machine needs.
    texts = []
    deadline = time.time() + 120
    while time.time() < deadline:
        texts = inspector_texts()
        if ("~/bin/netfixture" in texts and all(t in texts for t in expected)
                and len(set(established_in(texts))) == 2):
            break
        time.sleep(0.3)
    check("a click fills the inspector with the program's path", "~/bin/netfixture" in texts, texts)
    established = established_in(texts)
    for text in expected:
        check(f'the inspector shows "{text}"', text in texts)
    check("the inspector lists both established ends", len(set(established)) == 2, established)
    check('the inspector offers "Reveal in Files"', "Reveal in Files" in texts)
    time.sleep(0.5)
    screenshot("network-inspector.png")

    keyboard(app, home, program)
    row = row_node(app, "netfixture", using)
    if row is not None:
        click(row)
    wait_for(app, lambda n: n[1] == "~/bin/netfixture", timeout=30)

    names = named(app, "check box", "Host names")
    check('the header offers "Host names"', names is not None)
    if names is not None:
        click(names)
    named_row = "2 connections · localhost"
    rows, shown = wait_rows(app, lambda rows: any(n == "netfixture" and named_row in d for n, d in rows))
    check(f'ticking "Host names" shows "{named_row}"', shown, rows)
    conf = os.path.join(home, ".config", "Kelvo", "Kelvo.conf")
    stored = ""
    deadline = time.time() + 60
    while time.time() < deadline and "ShowHostNames=true" not in stored:
        stored = open(conf).read() if os.path.exists(conf) else ""
        time.sleep(0.2)
    check("the preference is stored as true in Kelvo.conf", "Kelvo.Network.ShowHostNames=true" in stored, stored)
    check("the inspector names the loopback host",
          bool(wait_for(app, lambda n: n[1] == "localhost", timeout=120)))
    time.sleep(0.5)
    screenshot("network-host-names.png")

    fixture.kill()
    fixture.wait()
    gone = wait_for(app, lambda n: n[1].startswith(PLACEHOLDER), timeout=120)
    check("once the program ends the inspector shows its placeholder", bool(gone),
          [n[1] for n in nodes(app) if n[1]][:40])
    time.sleep(0.5)
    screenshot("network-program-ended.png")

    overview = named(app, "page tab", "Overview")
    if overview is not None:
        click(overview)
    # A refresh under way runs to its end (slowly on a loaded machine); after
    # that none starts while another page shows: the app reads less in as
    # long as about three refreshes take than one refresh reads.
    time.sleep(5)
    hidden_reads = reads_in(process.pid, 10)
    check("refreshes stop once another page is shown",
          overview is not None and shown_reads > 0 and hidden_reads * 3 < shown_reads, (shown_reads, hidden_reads))
    stop(process)


if __name__ == "__main__":
    walk()
    finish()
