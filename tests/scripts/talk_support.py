"""What the conversations with the game (the *_talk.py tests) share: a failed check, the real
game server started on a free loopback port with its database in a test's folder (or, when
QUILLMERE_TEST_POSTGRES names the file with a PostgreSQL cluster's conninfo, in a new database
of that cluster), and an installation of the game (its own data folder) driven through its
driver's pipe."""

import json
import os
import subprocess


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def print_logs(folder, tail=3000):
    """The end of every log file under `folder`, for a conversation that failed."""
    for root, _, files in os.walk(folder):
        for f in files:
            if f.endswith(".log"):
                print(f"--- {os.path.join(root, f)}")
                print(open(os.path.join(root, f)).read()[-tail:])


def new_database(folder, database):
    """Where the server keeps its data: the SQLite file `database` in `folder`, or a new
    PostgreSQL database of the test run's cluster (left for the cluster's removal)."""
    conninfo_file = os.environ.get("QUILLMERE_TEST_POSTGRES")
    if not conninfo_file:
        return os.path.join(folder, database)
    with open(conninfo_file) as f:
        admin = f.readline().strip()
    check("/postgres?" in admin, f"unexpected conninfo form: {admin!r}")
    # A name of the test's own making (letters, digits, "_"), never outside input.
    name = "talk_" + os.path.splitext(database)[0] + "_" + str(os.getpid())
    subprocess.run(["psql", "--no-psqlrc", "--quiet", "--set", "ON_ERROR_STOP=1", "--dbname", admin,
                    "--command", f"CREATE DATABASE {name}"], check=True, capture_output=True)
    return admin.replace("/postgres?", f"/{name}?", 1)


class GameServer:
    """quillmere-server on a free loopback port; `base` is its host:port, `log` its log file,
    `db` its database. `database` is a SQLite file in `folder` (or, under QUILLMERE_TEST_POSTGRES,
    a new database of that cluster: see new_database)."""

    def __init__(self, exe, public, folder, database="rooms.db", log="server.log"):
        self.log = os.path.join(folder, log)
        self.db = new_database(folder, database)
        self.proc = subprocess.Popen([exe, "--port", "0", "--db", self.db, "--public", public], stdout=subprocess.PIPE,
                                     stderr=open(self.log, "w"), text=True)
        line = self.proc.stdout.readline()
        check(line.startswith("listening on "), f"the server did not start: {line!r}")
        self.base = line.split()[-1]

    def stop(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)


class Installation:
    """One installation: its own data folder, started again on the same folder by start().
    `settings` go into its settings file beside the server's address."""

    def __init__(self, exe, folder, name, base, offline=False, settings=None):
        self.exe, self.base = exe, base
        self.folder = os.path.join(folder, name)
        os.mkdir(self.folder)
        self.data = os.path.join(self.folder, "data")
        os.mkdir(self.data)
        self.settings = os.path.join(self.folder, "settings.json")
        with open(self.settings, "w") as f:
            json.dump({"serverBase": base, "leaderboardId": "CgkIquillmere01", **(settings or {})}, f)
        self.proc = None
        self.start(offline)

    def start(self, offline=False):
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(self.folder, "config"),
                   XDG_DATA_HOME=os.path.join(self.folder, "share"))
        args = [self.exe, "--headless", "--data-dir", self.data, "--seed", "1", "--settings", self.settings,
                "--script", "-"]
        if offline:
            args.append("--offline")
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env,
                                     stderr=open(os.path.join(self.folder, "game.log"), "a"), text=True,
                                     encoding="utf-8")

    def act(self, command):
        self.proc.stdin.write(command + "\n")
        self.proc.stdin.flush()

    def ask(self, command):
        self.act(command)
        line = self.proc.stdout.readline()
        check(line, f"the game ended instead of answering {command!r}")
        answer = json.loads(line)
        check("error" not in answer, f"{command!r} failed: {answer}")
        return answer

    def get(self, name):
        return self.ask(f"get {name}")

    def field(self, name):
        return self.ask(f"field {name}")["value"]

    def press(self, name):
        self.act(f"press {name}")

    def log(self):
        return self.ask("log")["log"]

    def wait_for_log(self, line, frames=600):
        seen = []
        for _ in range(frames // 10):
            seen += self.log()
            if line in seen:
                return seen
            self.act("frames 10")
        raise Failure(f"{line!r} not logged; the log: {seen}")

    def quit(self):
        self.act("quit")
        self.proc.stdin.close()
        status = self.proc.wait(timeout=30)
        check(status == 0, f"the game exited with {status}")

    # ---- the name panel

    def name_panel_shown(self):
        return self.get("NamePanel")["shown"]

    def type_on_keys(self, text):
        """Types `text` on the panel's own keyboard, switching capitals and the other
        languages' letters as needed."""
        switches = ["switchCapitals", "switchLetters", "switchCapitals"]
        for ch in text:
            if ch == " ":
                self.press("typeSpace")
                continue
            for attempt in range(len(switches) + 1):
                keys = {self.get(f"Keys#{i}").get("text"): i for i in range(60)
                        if self.get(f"Keys#{i}")["shown"]}
                if ch in keys:
                    self.press(f"Keys#{keys[ch]}")
                    break
                if attempt == len(switches):
                    raise Failure(f"no key shows {ch!r}")
                self.press(switches[attempt])

    def first_run(self, language):
        check(self.get("TekSeferSorPanel")["shown"], "the first-run language panel shows first")
        check(not self.name_panel_shown(), "the name panel waits for the language")
        self.press(f"YeniDilDegis:{language}")
        check(self.name_panel_shown(), "the name panel follows the language")
        self.log()  # what the start logged (a sign-in without a name fails) is read here

    def signed_in_as(self):
        return self.field("GamesServices.userName") if self.field("GamesServices.authenticated") else None

    def earn_a_best_score(self):
        """Answers one classic question right, which raises the gold above the best."""
        self.act("load Levels")
        self.press("LevelButans#0")
        self.press("ZorlukButonList#0")
        self.act("frames 1")
        right = self.field("GameManager.DogruCevapKonum")
        self.press(f"CevapButtonlar#{right}")
