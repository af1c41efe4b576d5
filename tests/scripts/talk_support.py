"""What the conversations with the game (the *_talk.py tests) share: a failed check, and the
real game server started on a free loopback port with its database in a test's folder."""

import os
import subprocess


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


class GameServer:
    """quillmere-server on a free loopback port; `base` is its host:port, `log` its log file."""

    def __init__(self, exe, public, folder, database="rooms.db"):
        self.log = os.path.join(folder, "server.log")
        self.proc = subprocess.Popen([exe, "--port", "0", "--db", os.path.join(folder, database),
                                      "--public", public], stdout=subprocess.PIPE,
                                     stderr=open(self.log, "w"), text=True)
        line = self.proc.stdout.readline()
        check(line.startswith("listening on "), f"the server did not start: {line!r}")
        self.base = line.split()[-1]

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)
