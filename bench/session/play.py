#!/usr/bin/env python3
"""Plays a tour script through the game's driver over a pipe, deciding some moves from the
game's answers.

usage: play.py [--hear MOMENTS] SCRIPT -- GAME ARGS...

Every line of SCRIPT is sent as it stands (the game runs with "--script -"), except:

    % answer right|wrong COMPONENT N
                      answers N questions of the running classic or survival game: reads
                      COMPONENT.DogruCevapKonum (GameManager, SurvivalMod), presses that answer
                      button (right) or the next one (wrong) and waits out the reveal, N times;
    % win-levels TOTAL
                      on the level screen, plays classic games until the level results add
                      up to TOTAL (the stored "OyunToplamDogru"): each time the first open
                      level and difficulty whose best in the level file is under 10, all ten
                      answered right, and the end panel's back control to the level screen;
                      a game that does not end with 10, or plays other effects than the
                      clicks, the ten right answers and the end, is a failure;
    % wrong-word [SHOT]
                      fills the slots of the picture on screen with a wrong word by pressing
                      letter buttons (the first slot gets a letter other than its own), the
                      red flash photographed to SHOT when given and waited out; the word
                      must come out wrong and its letters go back to the buttons;
    % win-picture     solves the pictures of the running picture mode until its end panel
                      shows: a hint on the first, then on each the space key once for every
                      slot (each press places the first empty slot's right letter), and the
                      flash waited out;
    % lose-duel [SHOT]
                      answers the twenty questions of a running duel wrong and waits for its
                      end; with SHOT, the first reveal ("Time's up!") is photographed to SHOT;
    % draw-duel [SHOT]
                      answers the twenty questions of a running duel as the opponent will
                      (right where its answer will be right, from OnlineMod's
                      RasgeleCevapListe and CevapListString), so that the duel ends in a
                      draw; its end panel is photographed to SHOT when given; an end other
                      than the draw, or effects other than each answer's and the end's, is a
                      failure;
    % win-duel N [SHOT]
                      plays duels until one is won, at most N: each of the twenty questions
                      is answered right as it shows (OnlineMod.DogruCevapKonum), the end
                      waited for, and a duel that was not won (the opponent answered as many
                      right) is photographed to SHOT-K.png when SHOT is given and played again
                      from its end panel (a new duel, a new opponent draw); more than N
                      duels without a win is a failure;
    % until S JSON QUERY
                      sends QUERY every tenth of a second of game time until its answer holds
                      JSON (as "> JSON" below), for at most S seconds;
    % restart         quits the game and starts it again with the same options and data folder
                      (a "--frame-times FILE" goes to FILE.restart, keeping the first run's,
                      and so does the sound recording of SDL_DISKAUDIOFILE);
    sounds            answers every effect played since the script's last "sounds" line, in
                      the order played, as the game's own "sounds" query does;
    > JSON            the answer to the last query must hold every member of the object JSON,
                      with the same value;
    ~ TEXT            the answer to the last query, as printed, must contain TEXT.

With --hear, the effects are timed so that the sound recording can be checked against them:
after every action the game is asked which effects it played ("sounds"), and each action that
played some is written to MOMENTS (JSON) with the wall-clock span in which it ran, counted
from the start of its game process, and with the recording's file. After such an action the
tour waits 1.3 s of wall-clock time, longer than the longest effect, so that no effect overlaps
the next in the recording; "advance S" goes as steps of six frames (a tenth of a second) so
that each span is short. Game time is the same either way: only the real time between
commands grows, which is not part of any frame.

Every answer the game prints goes to standard output. A mismatch, an error answer or a game
that ends early is reported on standard error (lines starting "tour: ") and the exit status is 1.
"""

import json
import os
import subprocess
import sys
import time

FRAMES_PER_SECOND = 60   # the driver's frame is 1/60 s of game time
HEAR_STEP_FRAMES = 6     # a tenth of a second
HEAR_GAP_SECONDS = 1.3   # the longest effect lasts 1.2 s
LETTER_BUTTONS = 18      # the picture mode's letter buttons, Harflerliste#0 .. #17
# The opponent's answer to a question it gets wrong, by question: a fixed list of the duel.
OPPONENT_WRONG = [0, 2, 3, 1, 3, 0, 1, 2, 3, 1, 0, 1, 3, 1, 3, 0, 1, 3, 1, 1]
QUERIES = {"scene", "get", "count-tag", "field", "pref", "file", "log", "sounds", "opened", "requests", "tree"}


class Tour:
    def __init__(self, game, hear):
        self.game = game
        self.hear = hear
        self.failures = []
        self.last = ""
        self.heard = []      # effects played since the script's last "sounds" line
        self.runs = []       # per game process: its recording and its moments
        self.line = 0
        self.start()

    def start(self):
        self.proc = subprocess.Popen(self.game + ["--script", "-"], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        self.started = time.monotonic()
        self.runs.append({"audio": os.environ.get("SDL_DISKAUDIOFILE"), "moments": []})

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def answer(self):
        """The next answer that is not an error; errors on the way are failures."""
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise SystemExit("the game ended before answering")
            print(line, end="", flush=True)
            if '"error"' in line:
                self.failures.append(line.strip())
                continue
            return line.strip()

    def query(self, line):
        self.send(line)
        return json.loads(self.answer())

    def effects(self):
        got = self.query("sounds")["sounds"]
        self.heard += got
        return got

    def act(self, line):
        """Sends an action; with --hear, times the effects it played."""
        if not self.hear:
            self.send(line)
            return
        words = line.split()
        if words[0] == "advance" and len(words) == 2:
            frames = round(float(words[1]) * FRAMES_PER_SECOND)
            while frames > 0:
                step = min(frames, HEAR_STEP_FRAMES)
                self.act(f"frames {step}")
                frames -= step
            return
        begun = time.monotonic() - self.started
        self.send(line)
        played = self.effects()
        if played:
            ended = time.monotonic() - self.started
            self.runs[-1]["moments"].append({"from": begun, "to": ended, "effects": played,
                                             "line": self.line, "command": line})
            time.sleep(HEAR_GAP_SECONDS)

    def holds(self, expected, got):
        return all(got.get(k) == v for k, v in expected.items())

    def until(self, seconds, expected, query):
        got = {}
        for _ in range(int(seconds * 10) + 1):
            got = self.query(query)
            if self.holds(expected, got):
                return True
            self.act("advance 0.1")
        self.failures.append(f"line {self.line}: {query} never answered {json.dumps(expected)} in {seconds} s: {json.dumps(got)}")
        return False

    def answer_questions(self, right, component, count):
        for _ in range(count):
            position = self.query(f"field {component}.DogruCevapKonum")["value"]
            self.act(f"press CevapButtonlar#{position if right else (position + 1) % 4}")
            self.act("advance 2.5")

    def wrong_word(self, shot):
        slots = [int(name.split("#")[1]) for name in self.query("field PictureMod.BoslukHarflerList")["value"]]
        # The slots' HarfSlot components come first in the scene (HarfSlot#0 .. #13).
        first = self.query(f"field HarfSlot#{slots[0]}.HarfDogru")["value"]
        letters = [self.query(f"get Harflerliste#{j}") for j in range(LETTER_BUTTONS)]
        order = [j for j, b in enumerate(letters) if b.get("shown") and b.get("text") != first]
        order += [j for j, b in enumerate(letters) if b.get("shown") and b.get("text") == first]
        for j in order[:len(slots)]:
            self.act(f"press Harflerliste#{j}")
        if self.query("field PictureMod.Renk")["value"] != [1, 0, 0, 1]:
            self.failures.append(f"line {self.line}: the word filled in was not taken as wrong")
        if shot:
            self.send(f"shot {shot}")
        self.act("advance 2")
        if any(self.query(f"field HarfSlot#{k}.HARF")["value"] for k in slots):
            self.failures.append(f"line {self.line}: the wrong word's letters stayed in their slots")

    def next_unfinished(self):
        """The first open level and difficulty whose best in the level file is under 10."""
        levels = json.loads(self.query("file Leveller.json")["text"])
        for i, level in enumerate(levels):
            if not self.query(f"get LevelButans#{i}").get("usable"):
                continue
            for d, best in enumerate(("DogruKolay", "DogruOrta", "DogruZor")):
                if level[best] < 10:
                    return i, d
        return None

    def win_levels(self, total):
        while self.query("pref OyunToplamDogru int")["value"] < total:
            game = self.next_unfinished()
            if game is None:
                self.failures.append(f"line {self.line}: no open level left to play for {total} right answers")
                return
            where = f"line {self.line}: level {game[0] + 1}, difficulty {game[1] + 1}"
            self.effects()  # what played before this game
            heard = len(self.heard)
            self.act(f"press LevelButans#{game[0]}")
            self.act("advance 0.5")
            self.act(f"press ZorlukButonList#{game[1]}")
            self.act("advance 2")
            self.answer_questions(True, "GameManager", 10)
            score = self.query("get SkorText").get("text")
            if score != "10":
                self.failures.append(f"{where} ended with {score}")
                return
            self.act("press GeriSahne")
            self.act("advance 1")
            # The two presses' clicks, ten right answers, the end, and the back control's click.
            self.effects()
            if self.heard[heard:] != [0, 0] + [2] * 10 + [1, 0]:
                self.failures.append(f"{where} played {self.heard[heard:]}")

    def win_picture(self):
        for k in range(10):
            if self.query("get OyunBittiPanel").get("shown"):
                return
            if k == 0:
                self.act("press YardimButton")
            # A press with every slot filled places nothing.
            for _ in self.query("field PictureMod.BoslukHarflerList")["value"]:
                self.act("key space")
                self.act("frames 1")
            self.act("advance 2")
        if not self.query("get OyunBittiPanel").get("shown"):
            self.failures.append(f"line {self.line}: the picture mode did not end after ten pictures")

    def play_duel(self, right=lambda k: True, reveal_shot=None):
        """Answers the twenty questions of a running duel, question k right when right(k) holds
        and wrong otherwise, and waits for its end."""
        for k in range(20):
            if not self.until(20, {"text": f"{k + 1}/20"}, "get OyunSoruDurumTXT"):
                return False
            if not self.until(20, {"shown": True, "usable": True}, "get CevapButtonlar#0"):
                return False
            position = self.query("field OnlineMod.DogruCevapKonum")["value"]
            chosen = position if right(k) else (position + 1) % 4
            self.act(f"press CevapButtonlar#{chosen}")
            # The reveal shows the player's letter (an answered question has no "Time's up!").
            if k == 0 and reveal_shot and self.until(16, {"text": "ABCD"[chosen]}, "get KarakterCevapTxt"):
                self.send(f"shot {reveal_shot}")
        return self.until(25, {"value": True}, "field OnlineMod.oyunuBitirdin")

    def opponent_right(self, k):
        """Whether the opponent's answer to question k will be right: its flag k is not 0, or
        its fixed wrong answer to question k is the right one."""
        flags = self.query("field OnlineMod.RasgeleCevapListe")["value"]
        layout = self.query("field OnlineMod.CevapListString")["value"].split(",")
        return flags[k] != 0 or OPPONENT_WRONG[k] == int(layout[k])

    def draw_duel(self, shot):
        answers = []

        def right(k):
            answers.append(self.opponent_right(k))
            return answers[-1]

        heard = len(self.heard)
        if not self.play_duel(right=right):
            return
        if not self.query("get EsitlikTxt").get("shown"):
            self.failures.append(f"line {self.line}: the duel played as the opponent did was not a draw")
        # A right or a wrong answer's effect at each reveal, and the end of the duel.
        self.effects()
        expected = [2 if a else 3 for a in answers] + [1]
        if self.heard[heard:] != expected:
            self.failures.append(f"line {self.line}: the drawn duel played {self.heard[heard:]}, not {expected}")
        if shot:
            self.send(f"shot {shot}")

    def win_duel(self, attempts, shot):
        for k in range(1, attempts + 1):
            if not self.play_duel():
                return
            if self.query("get KazndinTxt").get("shown"):
                return
            # The opponent answered all twenty right too: a draw. A new duel from the end panel.
            if shot:
                self.send(f"shot {shot}-{k}.png")
            self.act("press SahneTekrarYukle")
            self.act("advance 1")
            self.act("press InternetKonturol")
        self.failures.append(f"line {self.line}: no duel won in {attempts}")

    def restart(self):
        self.send("quit")
        self.proc.stdin.close()
        for rest in self.proc.stdout:
            print(rest, end="")
        if self.proc.wait() != 0:
            self.failures.append(f"line {self.line}: the first run ended with status {self.proc.returncode}")
        if "--frame-times" in self.game:
            at = self.game.index("--frame-times") + 1
            self.game[at] += ".restart"
        if os.environ.get("SDL_DISKAUDIOFILE"):
            os.environ["SDL_DISKAUDIOFILE"] += ".restart"
        self.start()

    def run(self, script):
        for self.line, raw in enumerate(open(script, encoding="utf-8"), 1):
            line = raw.rstrip("\n")
            if line.startswith("% answer "):
                words = line.split()
                self.answer_questions(words[2] == "right", words[3], int(words[4]))
            elif line.startswith("% win-levels "):
                self.win_levels(int(line.split()[2]))
            elif line.startswith("% wrong-word"):
                words = line.split()
                self.wrong_word(words[2] if len(words) > 2 else None)
            elif line.startswith("% draw-duel"):
                words = line.split()
                self.draw_duel(words[2] if len(words) > 2 else None)
            elif line.startswith("% win-picture"):
                self.win_picture()
            elif line.startswith("% lose-duel"):
                words = line.split()
                self.play_duel(right=lambda k: False, reveal_shot=words[2] if len(words) > 2 else None)
            elif line.startswith("% win-duel"):
                words = line.split()
                self.win_duel(int(words[2]), words[3] if len(words) > 3 else None)
            elif line.startswith("% restart"):
                self.restart()
            elif line.startswith("% until "):
                seconds, rest = line[8:].split(" ", 1)
                expected, end = json.JSONDecoder().raw_decode(rest)
                self.until(float(seconds), expected, rest[end:].strip())
            elif line.startswith("> "):
                expected, got = json.loads(line[2:]), json.loads(self.last)
                if not self.holds(expected, got):
                    self.failures.append(f"line {self.line}: expected {line[2:]} in {self.last}")
            elif line.startswith("~ "):
                if line[2:] not in self.last:
                    self.failures.append(f"line {self.line}: expected {line[2:]!r} in {self.last}")
            elif line.strip() == "sounds":
                self.effects()
                self.last = json.dumps({"sounds": self.heard})
                self.heard = []
            elif line.strip() and not line.startswith("#"):
                if line.split()[0] in QUERIES:
                    self.send(line)
                    self.last = self.answer()
                else:
                    self.act(line)
        self.proc.stdin.close()
        for line in self.proc.stdout:
            print(line, end="")
            if '"error"' in line:
                self.failures.append(line.strip())
        self.proc.wait()


def main():
    args = sys.argv[1:]
    hear = None
    if args and args[0] == "--hear":
        hear, args = args[1], args[2:]
    split = args.index("--")
    tour = Tour(args[split + 1:], hear)
    tour.run(args[0])
    if hear:
        with open(hear, "w", encoding="utf-8") as out:
            json.dump({"runs": tour.runs}, out, indent=1)
    for f in tour.failures:
        print(f"tour: {f}", file=sys.stderr)
    return 1 if tour.failures else 0


if __name__ == "__main__":
    sys.exit(main())
