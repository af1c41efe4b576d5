#!/usr/bin/env python3
"""Runs one acceptance script against the game's automation driver and checks its answers.

usage: run_script.py GAME SCRIPT [--server-exe SERVER --public DIR]

A script is a text file of driver commands, one per line, sent to
    GAME --headless --data-dir <new temporary folder> --seed 1 --script -
with these lines of its own, which the runner reads and never sends:

    > JSON      the next answer the game prints must match JSON: an object matches when
                every member given here is in the answer and matches (members left out are
                not checked), an array when it has the same length and each element matches,
                anything else when it is equal (true is not 1, 100.0 is not 100); so "> {}" takes any answer
                that is an object. Answers are matched in order;
                an answer with no "> " line left for it, or a "> " line with no answer, fails.
    % restart   ends this run of the game; the next run uses the same data folder (a player
                closing the game and starting it again).
    % args ...  more command-line options for this run (e.g. "% args --offline").
    % exit N    the exit status this run must end with (default 0).
    % server [DIR]
                the real game server runs for the whole script on a free loopback
                port, with a new database and the public folder given (or a copy of DIR,
                relative to the script); every run of the game is pointed at it
                ("--server 127.0.0.1:PORT").
    % pad FILE BYTES
                the server's public folder is a copy in which FILE is padded with spaces up
                to BYTES bytes.
    % data NAME TEXT
                the file NAME in the game's data folder holds TEXT when this run starts (e.g.
                prefs.json with stored preferences a player would have reached).
    % app PACKAGE
                a desktop entry PACKAGE.desktop (Exec=true) is installed in the script's XDG
                applications folder, so the game's installed-apps bridge finds PACKAGE.

Lines starting with "#" are the driver's comments and are sent as they are. To add a test, drop
a NAME.script file beside this one: CMake registers it as the test "script.NAME".
"""

import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

RUN_SECONDS = 120  # one run of the game; a run that takes longer fails


class Server:
    """The real game server on a free loopback port, for one script."""

    def __init__(self, exe, public, folder):
        self.proc = subprocess.Popen([exe, "--port", "0", "--db", os.path.join(folder, "rooms.db"), "--public", public],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.proc.stdout.readline()
        if not line.startswith("listening on "):
            self.stop()
            raise SystemExit(f"the game server did not start: {line!r}")
        self.address = line.split()[-1]

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Run:
    def __init__(self):
        self.commands = []
        self.expected = []  # (script line number, parsed JSON)
        self.args = []
        self.exit = 0
        self.data = []  # (file name in the data folder, text) written before the run


class Setup:
    """What the script asks of its surroundings besides the runs."""

    def __init__(self):
        self.server = False
        self.public = None  # a folder of the script's own instead of the given public folder
        self.pads = []      # (file, bytes)
        self.apps = []      # package ids with a desktop entry

    def public_folder(self, given, tmp):
        """The folder the server serves: the given one, or a copy with the script's changes."""
        source = self.public or given
        if not self.public and not self.pads:
            return source
        public = os.path.join(tmp, "public")
        shutil.copytree(source, public)
        for name, size in self.pads:
            with open(os.path.join(public, name), "ab") as f:
                f.write(b" " * max(0, size - f.tell()))
        return public


def install_apps(packages, tmp):
    folder = os.path.join(tmp, "share", "applications")
    os.makedirs(folder, exist_ok=True)
    for package in packages:
        with open(os.path.join(folder, package + ".desktop"), "w", encoding="utf-8") as f:
            f.write(f"[Desktop Entry]\nType=Application\nName={package}\nExec=true\n")


def parse(path):
    """The runs of the script, and what it asks of its surroundings."""
    runs = [Run()]
    setup = Setup()
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            stripped = line.strip()
            run = runs[-1]
            if stripped.startswith(">"):
                try:
                    run.expected.append((number, json.loads(stripped[1:])))
                except json.JSONDecodeError as e:
                    raise SystemExit(f"{path}:{number}: the expected answer is not JSON: {e}")
            elif stripped.startswith("%"):
                words = stripped[1:].split(None, 1)
                word = words[0] if words else ""
                rest = words[1] if len(words) > 1 else ""
                if word == "restart":
                    runs.append(Run())
                elif word == "args":
                    run.args += shlex.split(rest)
                elif word == "exit" and rest.strip().isdigit():
                    run.exit = int(rest)
                elif word == "server":
                    setup.server = True
                    if rest.strip():
                        setup.public = os.path.join(os.path.dirname(os.path.abspath(path)), rest.strip())
                elif word == "pad" and len(rest.split()) == 2 and rest.split()[1].isdigit():
                    setup.pads.append((rest.split()[0], int(rest.split()[1])))
                elif word == "data" and len(rest.split(None, 1)) == 2:
                    run.data.append(tuple(rest.split(None, 1)))
                elif word == "app" and rest.strip():
                    setup.apps.append(rest.strip())
                else:
                    raise SystemExit(f"{path}:{number}: unknown directive: {stripped}")
            else:
                run.commands.append(line)
    return runs, setup


def matches(expected, actual):
    if isinstance(expected, dict):
        return isinstance(actual, dict) and all(k in actual and matches(v, actual[k]) for k, v in expected.items())
    if isinstance(expected, list):
        return isinstance(actual, list) and len(expected) == len(actual) and all(
            matches(e, a) for e, a in zip(expected, actual))
    if isinstance(expected, bool) or isinstance(actual, bool):
        return isinstance(expected, bool) and isinstance(actual, bool) and expected == actual
    # A float answer is written with a point ("100.0") and an integer without: 100.0 does
    # not match 100, so a float key read back as an integer is caught.
    if isinstance(expected, (int, float)) and isinstance(actual, (int, float)):
        return type(expected) is type(actual) and expected == actual
    return expected == actual


def main():
    if len(sys.argv) not in (3, 7):
        raise SystemExit(__doc__)
    game, script = sys.argv[1], sys.argv[2]
    options = dict(zip(sys.argv[3::2], sys.argv[4::2]))
    runs, setup = parse(script)
    if setup.server and not {"--server-exe", "--public"} <= options.keys():
        raise SystemExit(f"{script} asks for the game server: give --server-exe and --public")
    failures = []
    checked = 0
    with tempfile.TemporaryDirectory(prefix="quillmere-script-") as tmp:
        data = os.path.join(tmp, "data")
        os.mkdir(data)
        env = dict(os.environ)
        # A user's own settings, data folder or installed apps never leak into a scripted run.
        env["XDG_CONFIG_HOME"] = os.path.join(tmp, "config")
        env["XDG_DATA_HOME"] = os.path.join(tmp, "share")
        env["XDG_DATA_DIRS"] = os.path.join(tmp, "system-share")
        install_apps(setup.apps, tmp)
        server = None
        if setup.server:
            server = Server(options["--server-exe"], setup.public_folder(options["--public"], tmp), tmp)
        for index, run in enumerate(runs, 1):
            for name, text in run.data:
                with open(os.path.join(data, name), "w", encoding="utf-8") as f:
                    f.write(text)
            cmd = [game, "--headless", "--data-dir", data, "--seed", "1", "--script", "-"] + run.args
            if server:
                cmd += ["--server", server.address]
            try:
                done = subprocess.run(cmd, input="\n".join(run.commands) + "\n", capture_output=True,
                                      text=True, encoding="utf-8", timeout=RUN_SECONDS, env=env)
            except subprocess.TimeoutExpired:
                failures.append(f"run {index}: still running after {RUN_SECONDS} s")
                break
            answers = [l for l in done.stdout.splitlines() if l.strip()]
            for i in range(max(len(answers), len(run.expected))):
                if i >= len(answers):
                    number, want = run.expected[i]
                    failures.append(f"{script}:{number}: no answer; expected {json.dumps(want, ensure_ascii=False)}")
                    continue
                if i >= len(run.expected):
                    failures.append(f"run {index}: an answer that the script does not expect: {answers[i]}")
                    continue
                number, want = run.expected[i]
                checked += 1
                try:
                    got = json.loads(answers[i])
                except json.JSONDecodeError:
                    got = answers[i]
                if not matches(want, got):
                    failures.append(f"{script}:{number}:\n  expected {json.dumps(want, ensure_ascii=False)}\n"
                                    f"  answered {answers[i]}")
            if done.returncode != run.exit:
                failures.append(f"run {index}: exit status {done.returncode}, expected {run.exit}")
            if failures:
                tail = "\n".join(done.stderr.splitlines()[-20:])
                failures.append(f"run {index}: the game's log ended with:\n{tail}")
                break
        if server:
            server.stop()
    name = os.path.basename(script)
    if failures:
        print("\n".join(failures))
        print(f"{name}: FAILED")
        return 1
    print(f"{name}: {len(runs)} run(s), {checked} answers matched")
    return 0


if __name__ == "__main__":
    sys.exit(main())
