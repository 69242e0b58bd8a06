#!/usr/bin/env python3
"""The agent server's figures, one run of the built app (under Xvfb):
1,000 sequential kelvo_status calls as HTTP POSTs on one keep-alive
connection and through kelvo-mcp, beside 1,000 "ping" on the connection (the
floor, no GUI hop); resident memory after 10,000 more calls; and how late a
10 ms GUI timer runs while map_folder walks the storage map's 100,000-entry
tree, beside the walk's own time from its reply. Prints one JSON object.

agents_bench.py <Kelvo> <kelvo-mcp> <tree root> <work folder>
"""
import json
import os
import subprocess
import sys
import time

from mcp_client import environment, percentile, start_app, timed

KELVO, BRIDGE, TREE, WORK = sys.argv[1:5]
CALLS = 1000


def figures(samples):
    return {"p50_ms": round(percentile(samples, 0.5) * 1000, 3), "p99_ms": round(percentile(samples, 0.99) * 1000, 3)}


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def main():
    home = os.path.join(WORK, "home")
    log = os.path.join(WORK, "kelvo.out")
    app, connection = start_app(KELVO, home, WORK, log, KELVO_TRACE_GUI_LATENESS="1")
    try:
        time.sleep(3)  # the launch's own junk scan of an empty home
        status = {"name": "kelvo_status", "arguments": {}}
        timed(lambda: connection.send("tools/call", status), 100)  # warm-up
        ping = timed(lambda: connection.send("ping"), CALLS)
        http_status = timed(lambda: connection.send("tools/call", status), CALLS)

        bridge = subprocess.Popen([BRIDGE], env=environment(home, WORK, KELVO_TRACE_GUI_LATENESS="1"),
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                  bufsize=1)

        def bridge_call(message):
            bridge.stdin.write(json.dumps(message) + "\n")
            bridge.stdin.flush()
            if "id" in message:
                return bridge.stdout.readline()

        bridge_call({"jsonrpc": "2.0", "id": 0, "method": "initialize",
                     "params": {"protocolVersion": "2025-06-18", "clientInfo": {"name": "bench"}}})
        bridge_call({"jsonrpc": "2.0", "method": "notifications/initialized"})
        counter = iter(range(1, 10 ** 9))
        bridged = timed(lambda: bridge_call({"jsonrpc": "2.0", "id": next(counter), "method": "tools/call",
                                             "params": status}), CALLS)
        bridge.stdin.close()
        bridge.wait(10)

        before = rss_kib(app.pid)
        timed(lambda: connection.send("tools/call", status), 10 * CALLS)
        after = rss_kib(app.pid)

        with open(log) as f:
            lines_before = len(f.readlines())
        walk_start = time.perf_counter()
        walked = connection.send("tools/call", {"name": "map_folder", "arguments": {"path": TREE}})
        walk_seconds = time.perf_counter() - walk_start
        time.sleep(1.2)
        with open(log) as f:
            late = [int(line.split()[4]) for line in f.readlines()[lines_before:] if line.startswith("gui timer")]
        mapped = walked.get("result", {}).get("structuredContent") or {}
        files = mapped.get("files")
        # The walk's own time as the engine gives it: the rest of the call's
        # time is the app's (the gate, the store, the reply).
        engine_seconds = mapped.get("seconds")
    finally:
        app.terminate()
        app.wait(10)
    print(json.dumps({"ping": figures(ping), "http": figures(http_status), "bridge": figures(bridged),
                      "rss_before_kib": before, "rss_after_kib": after, "walk_seconds": round(walk_seconds, 2),
                      "walk_engine_seconds": engine_seconds, "walk_files": files,
                      "gui_max_late_ms": max(late) if late else None, "gui_seconds": len(late)}))


if __name__ == "__main__":
    main()
