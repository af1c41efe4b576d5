#!/usr/bin/env python3
"""A new player's whole session, headless, in each of the four languages: the tour of
bench/session (tour.script, played by play.py) against the real game server on a free
loopback port with one room registered. The tour checks each sound effect where it plays, the
classic game won and level 2 opened, a joker refused for want of gold, the classic games won
until the level results reach the 100 right answers that open the duel's button, survival to
its end, picture with a wrong word and to its end, the duel opened by that button, lost, drawn
and then won, the rating panel, and the language and the mute kept across a restart; any of its
checks failing fails this test. The screenshots it takes go to a temporary folder.

usage: session_talk.py GAME SERVER PUBLIC_DIR
"""

import os
import subprocess
import sys
import tempfile
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
SESSION = os.path.join(HERE, "..", "..", "bench", "session")


def register(base, name):
    packet = "-".join(str(n) for n in range(1, 21)) + "-0-1"
    form = urllib.parse.urlencode([("OdaAdi", name), ("KarakterAdi", name), ("OnlineDurumu", "1"),
                                   ("MactaDurum", "0"), ("RakipAd", ""), ("Cevap", "1)0"),
                                   ("ToplamDogru", "0"), ("RasgeleSoruPaket", packet), ("StartTime", "0")])
    with urllib.request.urlopen(f"http://{base}/Quillmere/OlusturData.php", form.encode(), timeout=10) as r:
        if r.status != 200:
            raise SystemExit(f"registering {name}: status {r.status}")


def main():
    game, server_exe, public = sys.argv[1:4]
    failed = []
    with tempfile.TemporaryDirectory() as folder:
        server = subprocess.Popen([server_exe, "--port", "0", "--db", os.path.join(folder, "rooms.db"),
                                   "--public", public], stdout=subprocess.PIPE,
                                  stderr=open(os.path.join(folder, "server.log"), "w"), text=True)
        try:
            line = server.stdout.readline()
            if not line.startswith("listening on "):
                raise SystemExit(f"the game server did not start: {line!r}")
            base = line.split()[-1]
            register(base, "Bo")
            tour = open(os.path.join(SESSION, "tour.script"), encoding="utf-8").read()
            for lang in range(4):
                shots = os.path.join(folder, f"shots-{lang}")
                os.mkdir(shots)
                script = os.path.join(folder, f"tour-{lang}.script")
                with open(script, "w", encoding="utf-8") as f:
                    f.write(tour.replace("@LANG@", str(lang)).replace("@SHOTS@", shots))
                data = os.path.join(folder, f"data-{lang}")
                env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(folder, "config"),
                           XDG_DATA_HOME=os.path.join(folder, "share"))
                run = subprocess.run([sys.executable, os.path.join(SESSION, "play.py"), script, "--", game,
                                      "--headless", "--data-dir", data, "--seed", "1", "--server", base],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env,
                                     timeout=240)
                problems = [l for l in run.stderr.splitlines() if l.startswith("tour: ")]
                if run.returncode != 0 or problems:
                    failed.append(f"language {lang}: status {run.returncode}")
                    failed += [f"  {p}" for p in problems] or [f"  {l}" for l in run.stderr.splitlines()[-5:]]
        finally:
            server.terminate()
            server.wait(timeout=10)
    for f in failed:
        print(f, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
