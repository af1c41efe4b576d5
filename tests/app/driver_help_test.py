#!/usr/bin/env python3
"""The driver's `help`: it answers one line for each command, every command it lists is one the
driver knows (none answers "unknown command"), and the README quotes the answer as it stands.

  driver_help_test.py GAME_EXECUTABLE README
"""
import json
import re
import subprocess
import sys
import tempfile

from game_runs import verdict


def ask(game, script, data):
    run = subprocess.run([game, "--headless", "--data-dir", data, "--script", "-"], input=script,
                         capture_output=True, text=True, timeout=60)
    return [json.loads(line) for line in run.stdout.splitlines()]


def main(game, readme):
    faults = []
    with tempfile.TemporaryDirectory() as data:
        help_lines = ask(game, "help\n", data)[0]["help"]
        names = [line.split()[1] for line in help_lines]
        if len(set(names)) != len(names):
            faults.append(f"a command is listed twice: {names}")
        # Each listed command is known: with no argument it either runs or asks for one.
        script = "".join(f"{n}\n" for n in names if n != "quit")
        for name, answer in zip([n for n in names if n != "quit"], ask(game, script, data)):
            if answer.get("error", "").startswith("unknown command"):
                faults.append(f"`help` lists {name}, which the driver does not know")
        if ask(game, "nonsense\n", data) != [{"error": "unknown command: nonsense"}]:
            faults.append("an unknown command is not refused")
    with open(readme, encoding="utf-8") as f:
        m = re.search(r"<!-- driver help -->\n```text\n(.*?)\n```", f.read(), re.S)
    if not m:
        faults.append("README.md has no quoted `help` block")
    elif m.group(1).splitlines() != help_lines:
        faults.append("README.md's `help` block differs from the answer:\n" + "\n".join(help_lines))
    return verdict("driver_help_test", faults)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
