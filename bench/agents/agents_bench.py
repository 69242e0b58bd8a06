#!/usr/bin/env python3
"""The agent server's figures, one run of the built app (under Xvfb):
1,000 sequential kelvo_status calls as HTTP POSTs on one keep-alive
connection and through kelvo-mcp, beside 1,000 "ping" on the connection (the
floor, no GUI hop); resident memory after 10,000 more calls; and how late a
10 ms GUI timer runs while map_folder walks the storage map's 100,000-entry
tree. Prints one JSON object.

agents_bench.py <Kelvo> <kelvo-mcp> <tree root> <work folder>
"""
import http.client
import json
import os
import subprocess
import sys
import time

KELVO, BRIDGE, TREE, WORK = sys.argv[1:5]
CALLS = 1000


def environment(home):
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=os.path.join(WORK, "run"),
               KELVO_TRACE_GUI_LATENESS="1")
    return env


def percentile(samples, fraction):
    ordered = sorted(samples)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def figures(samples):
    return {"p50_ms": round(percentile(samples, 0.5) * 1000, 3), "p99_ms": round(percentile(samples, 0.99) * 1000, 3)}


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Connection:
    def __init__(self, port, token):
        self.http = http.client.HTTPConnection("127.0.0.1", port, timeout=600)
        self.headers = {"Authorization": f"Bearer {token}", "Content-Type": "application/json",
                        "Accept": "application/json, text/event-stream", "X-MCP-Client": "bench"}
        self.id = 0

    def send(self, method, params=None):
        self.id += 1
        body = {"jsonrpc": "2.0", "id": self.id, "method": method}
        if params is not None:
            body["params"] = params
        self.http.request("POST", "/mcp", json.dumps(body), self.headers)
        answer = self.http.getresponse()
        return json.loads(answer.read())


def timed(call, count):
    samples = []
    for _ in range(count):
        start = time.perf_counter()
        call()
        samples.append(time.perf_counter() - start)
    return samples


def main():
    home = os.path.join(WORK, "home")
    os.makedirs(os.path.join(home, ".config", "Kelvo"), exist_ok=True)
    os.makedirs(os.path.join(WORK, "run"), mode=0o700, exist_ok=True)
    with open(os.path.join(home, ".config", "Kelvo", "Kelvo.conf"), "w") as f:
        f.write("[General]\nKelvo.AgentsEnabled=true\n")
    log = os.path.join(WORK, "kelvo.out")
    app = subprocess.Popen([KELVO], env=environment(home), stdout=open(log, "w"), stderr=subprocess.DEVNULL)
    discovery = os.path.join(home, ".local", "share", "Kelvo", "mcp.json")
    try:
        for _ in range(300):
            if os.path.exists(discovery):
                break
            time.sleep(0.1)
        with open(discovery) as f:
            record = json.load(f)
        time.sleep(3)  # the launch's own junk scan of an empty home
        connection = Connection(record["port"], record["token"])
        connection.send("initialize", {"protocolVersion": "2025-06-18", "clientInfo": {"name": "bench"}})
        status = {"name": "kelvo_status", "arguments": {}}
        timed(lambda: connection.send("tools/call", status), 100)  # warm-up
        ping = timed(lambda: connection.send("ping"), CALLS)
        http_status = timed(lambda: connection.send("tools/call", status), CALLS)

        bridge = subprocess.Popen([BRIDGE], env=environment(home), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1)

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
        files = (walked.get("result", {}).get("structuredContent") or {}).get("files")
    finally:
        app.terminate()
        app.wait(10)
    print(json.dumps({"ping": figures(ping), "http": figures(http_status), "bridge": figures(bridged),
                      "rss_before_kib": before, "rss_after_kib": after, "walk_seconds": round(walk_seconds, 2),
                      "walk_files": files, "gui_max_late_ms": max(late) if late else None, "gui_seconds": len(late)}))


if __name__ == "__main__":
    main()
