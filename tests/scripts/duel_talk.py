#!/usr/bin/env python3
"""A conversation with the game's automation driver through a pipe, against the real game
server on a free loopback port: whole duels of twenty questions ending in a win, a draw and
a loss, with a skipped question and a connection lost and found during a question; the gold
of each; the opponent's pattern read through `field`; successive duels taking successive
names from the player list and passing over the player's own room; a pause within ten
seconds of the end and one during a question.

usage: duel_talk.py GAME SERVER PUBLIC_DIR

The game runs headless with a fixed seed; the conversation reads the state it needs (the
opponent's pattern, the layout list, the right answer of each question) and decides its
presses from it, so the checks hold whatever the random draws are.
"""

import subprocess
import sys
import tempfile
import urllib.parse
import urllib.request

from talk_support import Failure, GameServer, Installation, check, print_logs

ROOMS = ["Bo", "Cy", "Dee"]  # registered before the game starts, in this order
ME = "Ada"                   # the player's signed-in name (the setting accountName)


class Server(GameServer):
    def register(self, name):
        packet = "-".join(str(n) for n in range(1, 21)) + "-0-1"
        form = urllib.parse.urlencode([("OdaAdi", name), ("KarakterAdi", name), ("OnlineDurumu", "1"),
                                       ("MactaDurum", "0"), ("RakipAd", ""), ("Cevap", "1)0"),
                                       ("ToplamDogru", "0"), ("RasgeleSoruPaket", packet), ("StartTime", "0")])
        with urllib.request.urlopen(f"http://{self.base}/Quillmere/OlusturData.php", form.encode(), timeout=10) as r:
            check(r.status == 200, f"registering {name}: status {r.status}")


class Game(Installation):
    """The player's installation, signed in as `name`, keeping the game time this conversation
    moved; `duel(FIELD)` reads a field of the duel's controller."""

    def __init__(self, exe, folder, base, name=ME):
        self.time = 0.0
        super().__init__(exe, folder, name.lower(), base, settings={"accountName": name})

    def act(self, command):
        super().act(command)
        if command.startswith("advance "):
            self.time += float(command.split()[1])
        elif command.startswith("frames "):
            self.time += int(command.split()[1]) / 60

    def duel(self, name):
        return self.field(f"OnlineMod.{name}")

    def press(self, name):
        super().press(name)
        self.time += 1 / 60

    def wait_until(self, test, seconds, step=0.1):
        for _ in range(int(seconds / step) + 1):
            if test():
                return
            self.act(f"advance {step}")
        raise Failure(f"still waiting after {seconds} s")


def gold(game):
    return game.ask("field AltinVeri.AldinMiktar")["value"]


def opponent_total(game):
    """The opponent's points implied by its pattern and the layout list, read from the game."""
    pattern = game.duel("RasgeleCevapListe")
    layout = [int(x) for x in game.duel("CevapListString").split(",")]
    wrong = [0, 2, 3, 1, 3, 0, 1, 2, 3, 1, 0, 1, 3, 1, 3, 0, 1, 3, 1, 1]
    return sum(1 for k in range(20) if pattern[k] != 0 or wrong[k] == layout[k])


ENTRIES = ROOMS + [ME, "Eve"]  # the player list once the game's own room and Eve are in


def next_opponent(stored):
    """Whom the play control must choose with "SonRakipID" = `stored`, and what it stores."""
    i = stored
    if 0 <= i < len(ENTRIES) and ENTRIES[i] == ME:
        i += 1
    if not 0 <= i < len(ENTRIES):
        i = 0
    return ENTRIES[i], i + 1


def lobby(game):
    """From the selection panel to the first question, checking the opponent's name."""
    check(game.get("KarakterSecPanel")["shown"], "the selection panel shows")
    expected, stored = next_opponent(game.ask("pref SonRakipID int")["value"])
    game.press("InternetKonturol")
    check(game.get("RasgeleKatilPanel")["shown"], "matching shows")
    check(game.get("GeriSayimTxt")["text"] == "?", "no countdown while searching")
    name = game.get("RasgeleRakipTxt")["text"]
    check(name == expected, f"the opponent is {name}, expected {expected}")
    check(game.ask("pref SonRakipID int")["value"] == stored, f"the next search starts at {stored}")
    check(not game.get("RasgeleRakipTxt")["shown"], "the opponent is hidden while searching")
    game.wait_until(lambda: not game.get("AramaEfektBul")["shown"], 12)
    check(game.get("GeriSayimTxt")["text"] == "5", "the countdown starts at 5")
    game.wait_until(lambda: game.get("SoruSistemi")["shown"], 7)
    return name


def feasible(result, theirs):
    """Whether `result` can be played with one question skipped against `theirs` points."""
    want = {"win": theirs + 1, "draw": theirs, "loss": theirs - 1}[result]
    return 0 <= want <= 19


def abandon(game):
    """A pause during a question: the duel is left for the mode choice, without gold."""
    before = gold(game)
    game.act("advance 2")
    check(0 < game.duel("sure") < 15, "a question is open")
    game.act("pause")
    game.act("frames 1")
    check(game.ask("scene")["scene"] == "Mod", "a pause during a question leaves the duel")
    game.act("resume")
    check(gold(game) == before, "an abandoned duel pays nothing")
    game.act("load Trivia")
    game.act("frames 2")


def play_duel(game, result, skip, lose_net_at=None):
    """Plays twenty questions aiming at `result` ("win", "draw", "loss"); question `skip`
    (0-based) is left unanswered; at question `lose_net_at` the connection goes and comes back."""
    first_shown = game.time
    theirs = opponent_total(game)
    want = {"win": theirs + 1, "draw": theirs, "loss": theirs - 1}[result]
    right = 0
    sounds_expected = []
    game.ask("sounds")
    for k in range(20):
        check(game.get("OyunSoruDurumTXT")["text"] == f"{k + 1}/20", f"the counter of question {k + 1}")
        correct = game.duel("DogruCevapKonum")
        choice = None
        if k != skip:
            answer_right = right < want
            choice = correct if answer_right else (correct + 1) % 4
            game.press(f"CevapButtonlar#{choice}")
            check(not game.get(f"CevapButtonlar#{(choice + 1) % 4}")["usable"], "one answer per question")
            right += answer_right
            sounds_expected.append(2 if answer_right else 3)
        if k == lose_net_at:
            game.act("advance 2")
            game.act("net off")
            game.act("advance 1.05")
            check(game.get("InternetPanel")["shown"], "the no-connection panel during a question")
            check(not game.get("SoruSistemi")["shown"], "the board hides behind it")
            left = int(game.get("SureText")["text"])
            game.act("advance 2")
            check(int(game.get("SureText")["text"]) == left - 2, "the question's time runs on")
            game.act("net on")
            game.act("advance 1")
            check(game.get("SoruSistemi")["shown"] and not game.get("InternetPanel")["shown"], "the board is back")
        # The reveal at 15 s, then the next question 3.6 s later.
        game.wait_until(lambda: game.duel("sure") == 0, 16)
        mine = game.get("KarakterCevapTxt")["text"]
        check(mine == ("?" if choice is None else "ABCD"[choice]), f"question {k + 1}: own letter {mine}")
        if k < 19:
            game.wait_until(lambda: game.get("OyunSoruDurumTXT")["text"] == f"{k + 2}/20", 4)
    game.wait_until(lambda: game.duel("oyunuBitirdin"), 2)
    sounds = game.ask("sounds")["sounds"]
    check(sounds == sounds_expected + [1], f"sounds {sounds}, expected {sounds_expected + [1]}")
    took = game.time - first_shown
    check(360 <= took <= 376, f"the end came {took:.1f} s after the first question")
    mine, theirs_shown = game.duel("toplamDogrum"), game.duel("RakipToplamDogrum")
    check(mine == want and theirs_shown == theirs, f"totals {mine}:{theirs_shown}, expected {want}:{theirs}")
    check(game.get("SkorText")["text"] == str(want), "the score on the end panel")
    return want, theirs


def end_panel(game, result):
    shown = {name: game.get(name)["shown"] for name in ("KazndinTxt", "EsitlikTxt", "RakipKazandiTxt")}
    expected = {"win": "KazndinTxt", "draw": "EsitlikTxt", "loss": "RakipKazandiTxt"}[result]
    check(shown == {n: n == expected for n in shown}, f"the end panel shows {shown}")
    check(game.get("OyunSonu")["shown"] and not game.get("Buttonlar")["shown"], "the end panel over the board")
    check("Oyunu Bitirdin.." in game.ask("log")["log"], "the end is logged")


def report_from_end_panel(game):
    """The end panel's Report: the duel's twenty questions listed, the fourth reported with a
    reason and a note typed on the panel's keys; the report reaches the server. Returns its
    question number."""
    asked = game.duel("SoruIDlistem")
    game.press("reportDuel")
    check(game.get("DuelQuestions")["shown"], "the duel's questions to choose from")
    check(game.get("DuelQuestionsTxt#3")["text"].startswith("4. "), "numbered in the asking order")
    game.press("DuelQuestions#3")
    check(game.get("ReportQuestion")["text"] == game.get("DuelQuestionsTxt#3")["text"], "named as its row shows it")
    check(game.field("ReportPanel.question") == asked[3], "the report keeps the bank's number")
    game.press("Reasons#2")
    game.press("NoteKeys#0")
    game.press("sendReport")
    game.wait_for_log("games: 1 report(s) sent")
    game.act("advance 2")  # the panel closes by itself
    check(not game.get("ReportPanel")["shown"] and game.get("DuelQuestions")["shown"], "back to the list")
    game.press("hideDuelQuestions")
    return asked[3]


def conversation(game, server):
    game.act("frames 3")  # the sign-in answers
    game.act("load Trivia")
    game.act("frames 2")
    check(game.duel("KarakterAdi") == ME, "the signed-in name")
    # Another player registers after the game's own room: the list reads Bo, Cy, Dee, Ada, Eve.
    server.register("Eve")

    left = [("win", 50), ("draw", 20), ("loss", 0)]
    played = []
    reported = []
    for attempt in range(10):
        if not left:
            break
        lobby(game)
        theirs = opponent_total(game)
        choice = next((r for r in left if feasible(r[0], theirs)), None)
        if choice is None:
            abandon(game)
            continue
        result, reward = choice
        left.remove(choice)
        before = gold(game)
        name = game.get("RakipAdiTxt")["text"]
        mine, theirs = play_duel(game, result, skip=1 + len(left), lose_net_at=2 if result == "win" else None)
        played.append(f"{result} {mine}:{theirs} against {name}")
        end_panel(game, result)
        check(gold(game) == before + reward, f"a {result} pays {reward} gold: {before} -> {gold(game)}")
        # A pause within ten seconds of the end keeps the scene.
        game.act("advance 5")
        game.act("pause")
        game.act("resume")
        game.act("frames 1")
        check(game.ask("scene")["scene"] == "Trivia", "a pause within ten seconds of the end is ignored")
        if len(played) == 1:
            reported.append(report_from_end_panel(game))
        game.press("SahneTekrarYukle")
        game.act("frames 2")
    check(not left, f"not played: {left}")

    # More duels, each left by a pause, until the search has passed over the player's own room
    # (entry 3, so Eve) and then started again at the first entry (Bo).
    seen = []
    for attempt in range(8):
        seen.append(lobby(game))
        abandon(game)
        if seen[-2:] == ["Eve", "Bo"]:
            break
    check(seen[-2:] == ["Eve", "Bo"], f"successive opponents {seen}")
    return played + ["then " + ", ".join(seen)], reported


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    exe, server_exe, public = sys.argv[1:]
    with tempfile.TemporaryDirectory(prefix="quillmere-talk-") as folder:
        server = Server(server_exe, public, folder)
        game = None
        try:
            for name in ROOMS:
                server.register(name)
            game = Game(exe, folder, server.base)
            summary, reported = conversation(game, server)
            game.quit()
            server.stop()
            listed = subprocess.run([server_exe, "--reports", server.db], capture_output=True, text=True,
                                    check=True).stdout.splitlines()
            check([line for line in listed[1:] if line.split("\t")[0] in map(str, reported)] ==
                  [f"{reported[0]}\ten\t1\ttranslation 1\tA"], f"the duel's report stored: {listed}")
        except Failure as e:
            print(f"duel_talk: FAILED: {e}")
            print_logs(folder)
            if game and game.proc.poll() is None:
                game.proc.kill()
            return 1
        finally:
            server.stop()
    print("duel_talk: passed: " + "; ".join(summary))
    return 0


if __name__ == "__main__":
    sys.exit(main())
