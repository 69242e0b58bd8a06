#!/usr/bin/env python3
"""The assistant as a new user meets it, read back from the files it keeps.

drive_sidekick.py <Kelvo executable> <screenshot folder> <work folder>

A question handed over at start, a local model server that calls a tool, a
command-line agent (a fake `claude` in the fake home), and a thread file that
can't be read, which is kept aside.
"""
import glob
import json
import os
import stat
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from drive_app import check, finish, make_home, launch, stop

APP, OUT, WORK = sys.argv[1], sys.argv[2], sys.argv[3]


def data_folder(home):
    return os.path.join(home, ".local", "share", "Kelvo")


def read_threads(home):
    try:
        with open(os.path.join(data_folder(home), "sidekick-threads.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def wait_for_chat(home, done, timeout=40):
    """The first chat once `done(chat)` holds, else the last one seen."""
    deadline = time.time() + timeout
    chat = None
    while time.time() < deadline:
        threads = read_threads(home) or []
        if threads:
            chat = threads[0]
            if done(chat):
                return chat
        time.sleep(0.3)
    return chat


def lines(chat):
    return [(m["role"], m["text"]) for m in (chat or {}).get("messages", [])]


def ask_at_start():
    home = make_home("ask", prefs={"KelvoSidekickAsk": "scan for junk"})
    process = launch(home)
    chat = wait_for_chat(home, lambda c: len(c["messages"]) >= 2)
    stop(process)
    check("the question handed over at start titles its chat", (chat or {}).get("title") == "scan for junk", chat)
    check("the chat holds the question and the step taken",
          lines(chat)[:2] == [("user", "scan for junk"), ("step", "Scanning for junk")], lines(chat))
    path = os.path.join(data_folder(home), "sidekick-threads.json")
    check("the thread file is the person's alone", os.path.exists(path) and stat.S_IMODE(os.stat(path).st_mode) == 0o600)


class FakeOllama(BaseHTTPRequestHandler):
    """Lists two models and, asked to chat, calls kelvo_status once, then answers."""
    chats = 0

    def reply(self, body):
        data = json.dumps(body).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        self.reply({"data": [{"id": "zeta"}, {"id": "alpha"}]})

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        FakeOllama.chats += 1
        if FakeOllama.chats == 1:
            call = {"id": "c1", "type": "function", "function": {"name": "kelvo_status", "arguments": "{}"}}
            self.reply({"choices": [{"message": {"role": "assistant", "content": None, "tool_calls": [call]}}]})
        else:
            self.reply({"choices": [{"message": {"role": "assistant", "content": "Your disk has room to spare."}}]})

    def log_message(self, *args):
        pass


def local_model_with_a_tool():
    server = ThreadingHTTPServer(("127.0.0.1", 0), FakeOllama)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}/v1"
    home = make_home("ollama", prefs={"Kelvo.Sidekick.Provider": "ollama", "Kelvo.Sidekick.BaseURL.ollama": base,
                                      "KelvoSidekickAsk": "tell me a story about penguins"})
    process = launch(home)
    chat = wait_for_chat(home, lambda c: any(m["role"] in ("assistant", "problem") for m in c["messages"]))
    stop(process)
    server.shutdown()
    check("the model's tool use shows as a step line", ("step", "Checked disk status") in lines(chat), lines(chat))
    check("the model's answer follows", ("assistant", "Your disk has room to spare.") in lines(chat), lines(chat))
    check("the chat keeps the first model listed", (chat or {}).get("model") == "alpha", chat)


FAKE_CLAUDE = """#!/bin/sh
printf '%s\\n' "$@" > "$HOME/claude-argv.txt"
echo '{"type":"system","subtype":"init"}'
echo '{"type":"assistant","message":{"content":[{"type":"text","text":"Hello from the agent."}]}}'
printf '{"type":"result","session_id":"session-42","is_error":false}'
"""


def command_line_agent():
    home = make_home("claude", prefs={"Kelvo.Sidekick.Provider": "claude",
                                      "KelvoSidekickAsk": "tell me a story about penguins"})
    program = os.path.join(home, ".local", "bin", "claude")
    os.makedirs(os.path.dirname(program))
    with open(program, "w") as f:
        f.write(FAKE_CLAUDE)
    os.chmod(program, 0o755)
    process = launch(home)
    chat = wait_for_chat(home, lambda c: c.get("sessionID") is not None)
    mcp = os.path.exists(os.path.join(data_folder(home), "mcp.json"))
    stop(process)
    check("the agent's answer is stored", ("assistant", "Hello from the agent.") in lines(chat), lines(chat))
    check("the agent's session id is stored", (chat or {}).get("sessionID") == "session-42", chat)
    check("the agent server runs for the bridge though agents are off", mcp)


def corrupted_thread_file():
    home = make_home("corrupted", prefs={"KelvoSidekickAsk": "scan for junk"})
    os.makedirs(data_folder(home), exist_ok=True)
    broken = '[{"id":"not a chat"'
    with open(os.path.join(data_folder(home), "sidekick-threads.json"), "w") as f:
        f.write(broken)
    process = launch(home)
    chat = wait_for_chat(home, lambda c: len(c["messages"]) >= 2)
    stop(process)
    kept = glob.glob(os.path.join(data_folder(home), "sidekick-threads.json.unreadable-*"))
    check("an unreadable thread file is kept aside", len(kept) == 1 and open(kept[0]).read() == broken, kept)
    check("the new chat is written in its place", (chat or {}).get("title") == "scan for junk", chat)


if __name__ == "__main__":
    ask_at_start()
    local_model_with_a_tool()
    command_line_agent()
    corrupted_thread_file()
    finish()
