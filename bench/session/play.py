#!/usr/bin/env python3
"""Plays a tour script through the game's driver over a pipe, deciding some moves from the
game's answers.

usage: play.py SCRIPT -- GAME ARGS...

Every line of SCRIPT is sent as it stands (the game runs with "--script -"), except:

    % win-classic N   answers the N questions of the running classic game right: reads
                      GameManager.DogruCevapKonum, presses that answer button and waits out
                      the two-second reveal, N times;
    % win-duel        answers the twenty questions of the running duel right, each as it
                      shows, and waits for the duel's end;
    % until S JSON QUERY
                      sends QUERY every tenth of a second of game time until its answer holds
                      JSON (as "> JSON" below), for at most S seconds;
    % restart         quits the game and starts it again with the same options and data folder
                      (a "--frame-times FILE" goes to FILE.restart, keeping the first run's);
    > JSON            the answer to the last query must hold every member of the object JSON,
                      with the same value;
    ~ TEXT            the answer to the last query, as printed, must contain TEXT.

Every answer the game prints goes to standard output. A mismatch, an error answer or a game
that ends early is reported on standard error (lines starting "tour: ") and the exit status is 1.
"""

import json
import subprocess
import sys


def main():
    split = sys.argv.index("--")
    script, game = sys.argv[1], sys.argv[split + 1:]
    def start(args):
        return subprocess.Popen(args + ["--script", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    proc = start(game)
    failures = []
    last = ""

    def send(line):
        proc.stdin.write(line + "\n")
        proc.stdin.flush()

    def answer():
        """The next answer that is not an error; errors on the way are failures."""
        while True:
            line = proc.stdout.readline()
            if not line:
                raise SystemExit("the game ended before answering")
            print(line, end="", flush=True)
            if '"error"' in line:
                failures.append(line.strip())
                continue
            return line.strip()

    def holds(expected, got):
        return all(got.get(k) == v for k, v in expected.items())

    def until(seconds, expected, query, number):
        got = {}
        for _ in range(int(seconds * 10) + 1):
            send(query)
            got = json.loads(answer())
            if holds(expected, got):
                return
            send("advance 0.1")
        failures.append(f"line {number}: {query} never answered {json.dumps(expected)} in {seconds} s: {json.dumps(got)}")

    for number, raw in enumerate(open(script, encoding="utf-8"), 1):
        line = raw.rstrip("\n")
        if line.startswith("% win-classic"):
            for _ in range(int(line.split()[2])):
                send("field GameManager.DogruCevapKonum")
                last = answer()
                right = json.loads(last)["value"]
                send(f"press CevapButtonlar#{right}")
                send("advance 2.1")
        elif line.startswith("% win-duel"):
            for k in range(20):
                until(20, {"text": f"{k + 1}/20"}, "get OyunSoruDurumTXT", number)
                until(20, {"shown": True, "usable": True}, "get CevapButtonlar#0", number)
                send("field OnlineMod.DogruCevapKonum")
                send(f"press CevapButtonlar#{json.loads(answer())['value']}")
            until(25, {"value": True}, "field OnlineMod.oyunuBitirdin", number)
        elif line.startswith("% restart"):
            send("quit")
            proc.stdin.close()
            for rest in proc.stdout:
                print(rest, end="")
            if proc.wait() != 0:
                failures.append(f"line {number}: the first run ended with status {proc.returncode}")
            if "--frame-times" in game:
                at = game.index("--frame-times") + 1
                game[at] += ".restart"
            proc = start(game)
        elif line.startswith("% until "):
            seconds, rest = line[8:].split(" ", 1)
            expected, end = json.JSONDecoder().raw_decode(rest)
            until(float(seconds), expected, rest[end:].strip(), number)
        elif line.startswith("> "):
            expected, got = json.loads(line[2:]), json.loads(last)
            if not holds(expected, got):
                failures.append(f"line {number}: expected {line[2:]} in {last}")
        elif line.startswith("~ "):
            if line[2:] not in last:
                failures.append(f"line {number}: expected {line[2:]!r} in {last}")
        elif line.strip() and not line.startswith("#"):
            send(line)
            if line.split()[0] in QUERIES:
                last = answer()
    proc.stdin.close()
    for line in proc.stdout:
        print(line, end="")
        if '"error"' in line:
            failures.append(line.strip())
    proc.wait()
    for f in failures:
        print(f"tour: {f}", file=sys.stderr)
    return 1 if failures else 0


QUERIES = {"scene", "get", "count-tag", "field", "pref", "file", "log", "sounds", "opened", "requests", "tree"}

if __name__ == "__main__":
    sys.exit(main())
