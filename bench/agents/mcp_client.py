"""What the agent benchmarks share: a scratch home's environment, starting the
built app with agents allowed, and MCP calls as HTTP POSTs on one keep-alive
connection."""
import http.client
import json
import os
import subprocess
import time


def environment(home, work, **extra):
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=os.path.join(work, "run"), **extra)
    return env


def percentile(samples, fraction):
    ordered = sorted(samples)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def median(samples):
    return percentile(samples, 0.5)


def timed(call, count):
    samples = []
    for _ in range(count):
        start = time.perf_counter()
        call()
        samples.append(time.perf_counter() - start)
    return samples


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

    def tool(self, name, arguments):
        """The tool's structured reply; raises when the call failed."""
        answer = self.send("tools/call", {"name": name, "arguments": arguments})
        result = answer.get("result") or {}
        if "error" in answer or result.get("isError"):
            raise RuntimeError(f"{name} failed: {json.dumps(answer)[:400]}")
        return result.get("structuredContent")


def start_app(kelvo, home, work, log, **extra):
    """Starts the app on the scratch home with agents allowed; returns the
    process and a connection that has said initialize."""
    os.makedirs(os.path.join(home, ".config", "Kelvo"), exist_ok=True)
    os.makedirs(os.path.join(work, "run"), mode=0o700, exist_ok=True)
    with open(os.path.join(home, ".config", "Kelvo", "Kelvo.conf"), "w") as f:
        f.write("[General]\nKelvo.AgentsEnabled=true\n")
    app = subprocess.Popen([kelvo], env=environment(home, work, **extra), stdout=open(log, "w"),
                           stderr=subprocess.DEVNULL)
    discovery = os.path.join(home, ".local", "share", "Kelvo", "mcp.json")
    for _ in range(300):
        if os.path.exists(discovery):
            break
        time.sleep(0.1)
    with open(discovery) as f:
        record = json.load(f)
    connection = Connection(record["port"], record["token"])
    connection.send("initialize", {"protocolVersion": "2025-06-18", "clientInfo": {"name": "bench"}})
    return app, connection
