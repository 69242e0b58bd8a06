#!/usr/bin/env python3
"""Three agent tools of the built app (under Xvfb) against the command-line
tools that do the same work, in one run, on a scratch home:

- malware_scan of the malware benchmark's generated tree against
  `kelvo malware --json TREE` with the same rules (the app folder's), in
  turns, ROUNDS rounds; the matches compared as (path, rule) pairs;
- a second list_apps over 200 fake apps in ~/Applications with 10 leftovers
  each against `du -s` over the same 2,000 leftover paths;
- a second network_activity (signatures cached) while a test process holds
  300 loopback sockets, against `ss -tanp`.

Prints one JSON object.

tools_bench.py <Kelvo> <kelvo> <malware tree> <work folder> [rounds]
"""
import json
import os
import subprocess
import sys
import time

from mcp_client import environment, median, start_app

KELVO, CLI, TREE, WORK = sys.argv[1:5]
ROUNDS = int(sys.argv[5]) if len(sys.argv) > 5 else 5
APPS = 200
SOCKET_PAIRS = 150
PLIST = ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
         "<key>CFBundleIdentifier</key><string>{id}</string>"
         "<key>CFBundleShortVersionString</key><string>1.0</string></dict></plist>\n")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def folder_of_files(path, index):
    """A leftover folder of a few small files."""
    for n in range(4):
        write(os.path.join(path, f"part-{n}.dat"), b"k" * (1024 * (1 + (index + n) % 8)))


def make_apps(home):
    """200 bundles and their leftovers, ten each, where the leftover finder
    looks; returns the leftover paths."""
    library = os.path.join(home, "Library")
    leftovers = []
    for i in range(APPS):
        name = f"BenchApp{i:03d}"
        bundle_id = f"com.example.benchapp{i:03d}"
        bundle = os.path.join(home, "Applications", name + ".app")
        write(os.path.join(bundle, "Contents", "Info.plist"), PLIST.format(id=bundle_id).encode())
        write(os.path.join(bundle, "Contents", "MacOS", name), b"\x7fELF" + b"\0" * 4096)
        plist = os.path.join(library, "Preferences", bundle_id + ".plist")
        write(plist, b"<plist/>" * 64)
        leftovers.append(plist)
        for folder in [os.path.join(library, "Caches", bundle_id),
                       os.path.join(library, "Application Support", bundle_id),
                       os.path.join(library, "Logs", bundle_id),
                       os.path.join(library, "WebKit", bundle_id),
                       os.path.join(library, "HTTPStorages", bundle_id),
                       os.path.join(library, "Containers", bundle_id),
                       os.path.join(home, ".local", "share", bundle_id),
                       os.path.join(home, ".config", bundle_id),
                       os.path.join(home, ".cache", bundle_id)]:
            folder_of_files(folder, i)
            leftovers.append(folder)
    return leftovers


def hold_sockets():
    """A test process holding SOCKET_PAIRS loopback connections, both ends
    (300 sockets) and its listener."""
    program = f"""
import socket, sys, time
listener = socket.socket()
listener.bind(("127.0.0.1", 0))
listener.listen({SOCKET_PAIRS})
held = []
for _ in range({SOCKET_PAIRS}):
    client = socket.create_connection(listener.getsockname())
    server, _ = listener.accept()
    held += [client, server]
print(len(held), flush=True)
time.sleep(3600)
"""
    process = subprocess.Popen([sys.executable, "-c", program], stdout=subprocess.PIPE, text=True)
    held = int(process.stdout.readline())
    return process, held


def wall(command, env=None, good=(0,)):
    start = time.perf_counter()
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    if done.returncode not in good:
        raise RuntimeError(f"{command[0]} exited {done.returncode}")
    return seconds, done.stdout


def timed_tool(connection, name, arguments):
    start = time.perf_counter()
    reply = connection.tool(name, arguments)
    return time.perf_counter() - start, reply


def ms(seconds):
    return round(seconds * 1000, 1)


def malware_figures(connection, env):
    tool_runs, cli_runs, same = [], [], True
    tool_matches = cli_matches = None
    # One of each first: the rules' compiled cache is written, the app's
    # engine has loaded them once.
    wall([CLI, "malware", "--json", TREE], env, good=(0, 1))
    connection.tool("malware_scan", {"paths": [TREE]})
    for _ in range(ROUNDS):
        seconds, out = wall([CLI, "malware", "--json", TREE], env, good=(0, 1))
        cli_runs.append(seconds)
        cli_matches = {(d["path"], d["rule"]) for d in json.loads(out)["detections"]}
        seconds, reply = timed_tool(connection, "malware_scan", {"paths": [TREE]})
        tool_runs.append(seconds)
        tool_matches = {(m["path"], m["rule"]) for m in reply["matches"]}
        same = same and tool_matches == cli_matches
    return {"tool_ms": ms(median(tool_runs)), "cli_ms": ms(median(cli_runs)),
            "ratios": [round(t / c, 2) for t, c in zip(tool_runs, cli_runs)],
            "ratio": round(median(tool_runs) / median(cli_runs), 2), "matches": len(cli_matches),
            "files_scanned": reply["files_scanned"], "same_matches": same}


def list_apps_figures(connection, leftovers):
    first, reply = timed_tool(connection, "list_apps", {})
    counts = sorted({app["leftovers"] for app in reply["apps"]})
    again = []
    for _ in range(ROUNDS):
        seconds, reply = timed_tool(connection, "list_apps", {})
        again.append(seconds)
    du = [wall(["du", "-s"] + leftovers)[0] for _ in range(ROUNDS)]
    return {"apps": len(reply["apps"]), "leftover_counts": counts, "first_ms": ms(first),
            "second_ms": ms(median(again)), "du_ms": ms(median(du)), "ratio": round(median(again) / median(du), 2)}


def network_figures(connection, held):
    connection.tool("network_activity", {})  # the signatures read once
    again, ss = [], []
    connections = 0
    for _ in range(ROUNDS):
        seconds, reply = timed_tool(connection, "network_activity", {"include_system": True})
        again.append(seconds)
        connections = max((app["connections"] for app in reply["apps"]), default=0)
        ss.append(wall(["ss", "-tanp"])[0])
    return {"sockets": held, "most_connections_of_one_app": connections, "second_ms": ms(median(again)),
            "ss_ms": ms(median(ss)), "ratio": round(median(again) / median(ss), 2)}


def main():
    home = os.path.join(WORK, "home")
    leftovers = make_apps(home)
    holder, held = hold_sockets()
    app = None
    try:
        app, connection = start_app(KELVO, home, WORK, os.path.join(WORK, "kelvo.out"))
        time.sleep(3)  # the launch's own junk scan
        env = environment(home, WORK)
        figures = {"malware": malware_figures(connection, env),
                   "list_apps": list_apps_figures(connection, leftovers),
                   "network": network_figures(connection, held)}
    finally:
        holder.kill()
        if app:
            app.terminate()
            app.wait(10)
    print(json.dumps(figures))


if __name__ == "__main__":
    main()
