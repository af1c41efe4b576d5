#!/usr/bin/env python3
"""A run in which the web client's own threads cannot start, although the thread that opens
the web module did: the run goes on and ends normally, each request completes as a failed
connection, and the log says why in one line. With one of the client's threads started, the
requests go through it.

The game runs headless with a preloaded library that refuses every thread started by a thread
other than the main one (threads_from_main_only.cpp), or all but the first of them. The
catalogue download of the mode screen is the request; a server on loopback answers it with
404, so that a request that went through is told from one that did not.

  web_threads_test.py GAME_EXECUTABLE THREAD_LIMIT_LIBRARY
"""
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading

from game_runs import verdict

SCRIPT = "load Mod\nframes 30\nscene\nlog\nquit\n"
NO_THREADS = "Web requests cannot be sent: no thread can be started"


class NotFound(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_error(404)

    def log_message(self, *args):
        pass


# what the case shows, threads the web module's opening thread may start, the lines the log
# must hold (each once), the line it must not hold
CASES = [
    ("none of the web client's threads starts", 0,
     [NO_THREADS, "SistemS: catalogue download failed: no web client"], None),
    ("one of the web client's threads starts", 1,
     ["SistemS: catalogue download failed: status 404"], NO_THREADS),
]


def sanitized(game):
    with open(game, "rb") as f:
        binary = f.read()
    # The sanitizers' runtimes must come first among the libraries; a preloaded one comes
    # before them.
    return b"__tsan_init" in binary or b"__asan_init" in binary


def main():
    game, limit = sys.argv[1], sys.argv[2]
    if sanitized(game):
        print("web_threads_test: skipped under a sanitizer")
        return 0
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), NotFound)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"127.0.0.1:{server.server_address[1]}"
    faults = []
    for what, others, lines, absent in CASES:
        env = dict(os.environ, LD_PRELOAD=limit, QUILLMERE_TEST_OTHER_THREADS=str(others))
        with tempfile.TemporaryDirectory() as d:
            r = subprocess.run([game, "--headless", "--data-dir", d, "--seed", "1", "--server", base,
                                "--script", "-"], input=SCRIPT, capture_output=True, text=True, timeout=120,
                               env=env)
        answers = [json.loads(line) for line in r.stdout.splitlines() if line.startswith("{")]
        if r.returncode != 0:
            faults.append(f"{what}: exit {r.returncode} ({r.stderr[-400:]!r})")
        if not answers or answers[0] != {"scene": "Mod"}:
            faults.append(f"{what}: answers {answers}")
            continue
        log = answers[1].get("log", []) if len(answers) > 1 else []
        for line in lines:
            if log.count(line) != 1:
                faults.append(f"{what}: {line!r} is in the log {log.count(line)} times: {log}")
        if absent and absent in log:
            faults.append(f"{what}: {absent!r} is in the log: {log}")
    server.shutdown()
    return verdict("web_threads_test", faults)


if __name__ == "__main__":
    sys.exit(main())
