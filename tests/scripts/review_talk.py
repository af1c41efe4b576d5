#!/usr/bin/env python3
"""A conversation with the game through its driver's pipe, against the real game server on a
free loopback port: a classic game of a wrong answer, a time-out and eight right answers, whose
end panel reviews the ten questions with the player's answer and the right one, in the game
language; a survival game whose end panel shows the question that ended it; question reports
made from the review and during a reveal while offline, queued on disk, sent once the
connection is back, stored once however often sent, and listed by the operator command and
the editors' report.

usage: review_talk.py GAME SERVER PUBLIC_DIR
"""

import json
import os
import subprocess
import sys
import tempfile

from talk_support import Failure, GameServer, Installation, check, print_logs

HERE = os.path.dirname(os.path.abspath(__file__))
ANALYSE = os.path.join(HERE, "..", "..", "tools", "questions", "analyse.py")


def answer_texts(game):
    return [game.get(f"CevapButtonlar#{i}")["text"] for i in range(4)]


def classic_review(game):
    """Plays level 1 easy: question 1 wrong, question 2 left to time out, the rest right."""
    game.act("load Levels")
    game.press("LevelButans#0")
    game.press("ZorlukButonList#0")
    game.act("frames 1")
    game.press("NasilOynanirTamam")  # the first entry's "how to play" card
    expected = []
    for n in range(10):
        texts = answer_texts(game)
        right = game.field("GameManager.DogruCevapKonum")
        number = game.field("GameManager.MevcutSourID")
        if n == 0:
            chosen = (right + 1) % 4
            game.press(f"CevapButtonlar#{chosen}")
            check(game.get("reportQuestion")["shown"], "the report control shows during the reveal")
            game.press("reportQuestion")
            check(game.get("ReportPanel")["shown"], "the report panel opens")
            seen = game.get("ReportQuestion")["text"]
            check(seen == "1. " + game.get("ClassicSoruTxt")["text"], f"named as the player sees it: {seen!r}")
            check(game.field("ReportPanel.question") == number, "the report keeps the bank's number")
            game.press("sendReport")
            check(game.get("ReportMessage")["text"] == "Choose a reason first.", "a reason is needed")
            game.press("Reasons#0")
            game.act("type The right answer is wrong;\x01 here")
            check(game.get("ReportNote")["text"] == "The right answer is wrong here", "no ';' or control character")
            game.press("sendReport")
            check(game.get("ReportMessage")["text"].startswith("Thank you"), "thanked")
            game.act("advance 2")
            check(not game.get("ReportPanel")["shown"], "the panel closes by itself")
            expected.append((number, f"\u2717 Your answer: {texts[chosen]}   Right answer: {texts[right]}"))
        elif n == 1:
            game.act("advance 31")  # the countdown runs out
            expected.append((number, f"\u2717 No answer in time   Right answer: {texts[right]}"))
        else:
            game.press(f"CevapButtonlar#{right}")
            expected.append((number, f"\u2713 Your answer: {texts[right]}"))
        check(not game.get("ReportPanel")["shown"], "no panel left open")
        game.act("advance 2.5")  # the reveal
    check(game.get("OyunSonu")["shown"], "the end panel shows")
    check(not game.get("Review")["shown"], "the review waits for its control")
    game.press("showReview")
    check(game.get("ReviewTitle")["text"] == "Your answers", "the review's title")
    for i, (number, line) in enumerate(expected):
        check(game.get(f"ReviewAnswers#{i}")["text"] == line,
              f"row {i}: {game.get(f'ReviewAnswers#{i}')['text']!r}, expected {line!r}")
        check(game.get(f"ReviewQuestions#{i}")["text"].startswith(f"{i + 1}. "), f"row {i} numbered")
    # A report from the review: the question of row 2, in the game language.
    game.press("ReviewReport#2")
    seen = game.get("ReportQuestion")["text"]
    check(seen == game.get("ReviewQuestions#2")["text"] and seen.startswith("3. "), f"the row's question: {seen!r}")
    check(game.field("ReportPanel.question") == expected[2][0], "the report keeps the bank's number")
    game.press("Reasons#1")
    type_note_on_screen(game)
    game.press("sendReport")
    game.act("advance 2")
    game.press("hideReview")
    check(not game.get("Review")["shown"], "the review closes")
    return [number for number, _ in expected]


# The note typed on the panel's own keys: a capital first, then small letters, space, a
# sign, a deletion, and keys pressed past the limit of 200 characters.
NOTE_ON_SCREEN = ("Typo !" + "a" * 200)[:200]


def type_note_on_screen(game):
    keys = [game.get(f"NoteKeys#{i}") for i in range(60)]
    shown = [k["text"] for k in keys if k["shown"]]
    check(shown == list("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,?!'-()"), f"the English keys: {shown}")
    game.press(f"NoteKeys#{shown.index('T')}")
    check(game.get("NoteKeys#0")["text"] == "a", "small letters after the first capital")
    for letter in "ypo":
        game.press(f"NoteKeys#{shown.index(letter.upper())}")
    game.press("noteSpace")
    game.press(f"NoteKeys#{shown.index('?')}")
    check(game.get("ReportNote")["text"] == "Typo ?", f"typed: {game.get('ReportNote')['text']!r}")
    game.press("noteDelete")
    game.press(f"NoteKeys#{shown.index('!')}")
    for _ in range(200):
        game.press("NoteKeys#0")
    note = game.get("ReportNote")["text"]
    check(note == NOTE_ON_SCREEN, f"at most 200 characters: {len(note)}")
    game.press("noteCapitals")
    check(game.get("NoteKeys#0")["text"] == "A", "capitals again")


def survival_ending(game):
    """Plays survival with wrong answers until the third ends it."""
    game.act("load Survival")
    game.act("frames 2")
    last = None
    for _ in range(3):
        texts = answer_texts(game)
        right = game.field("SurvivalMod.DogruCevapKonum")
        chosen = (right + 2) % 4
        last = (texts[chosen], texts[right])
        game.press(f"CevapButtonlar#{chosen}")
        game.act("advance 2.5")
    check(game.get("OyunSonu")["shown"], "the survival end panel shows")
    game.press("showReview")
    check(game.get("ReviewTitle")["text"] == "The question that ended the game", "its title")
    line = game.get("ReviewAnswers#0")["text"]
    check(line == f"\u2717 Your answer: {last[0]}   Right answer: {last[1]}", f"the ending question: {line!r}")
    game.press("hideReview")


def queued(game):
    answer = game.ask("file reports-queue")
    return json.loads(answer["text"]) if answer["exists"] else []


def main():
    game_exe, server_exe, public = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        server = GameServer(server_exe, public, folder, "reports.db")
        try:
            game = Installation(game_exe, folder, "player", server.base)
            game.first_run(0)
            game.act("type Reviewer")
            game.press("confirm")
            game.wait_for_log("Login Sucess")

            game.act("net off")  # the reports wait on disk
            numbers = classic_review(game)
            reports = queued(game)
            check([(r["question"], r["language"], r["reason"]) for r in reports] ==
                  [(numbers[0], 0, "wrong"), (numbers[2], 0, "spelling")], f"queued: {reports}")
            check(reports[0]["text"] == "The right answer is wrong here", "the note kept")
            check(reports[1]["text"] == NOTE_ON_SCREEN, "the note typed on the panel's keys kept")
            survival_ending(game)
            game.quit()

            # Started again online: the queue goes out after the sign-in.
            game.start()
            game.wait_for_log("games: 2 report(s) sent")
            check(queued(game) == [], "the queue is empty once sent")
            game.quit()

            server.stop()
            listed = subprocess.run([server_exe, "--reports", server.db],
                                    capture_output=True, text=True, check=True).stdout
            lines = listed.splitlines()
            check(lines[0] == "question\tlanguage\treports\treasons\ttexts", f"the header: {lines[:1]}")
            check(f"{numbers[0]}\ten\t1\twrong 1\tThe right answer is wrong here" in lines, f"listed: {listed}")
            check(f"{numbers[2]}\ten\t1\tspelling 1\t{NOTE_ON_SCREEN}" in lines, f"listed: {listed}")
            with open(os.path.join(folder, "reports.tsv"), "w") as f:
                f.write(listed)
            editors = subprocess.run([sys.executable, ANALYSE, "--reports", os.path.join(folder, "reports.tsv")],
                                     capture_output=True, text=True, check=True).stdout
            check(f"  {numbers[0]} EN: 1 (wrong 1): " in editors, "the editors' report lists it")
            check('"The right answer is wrong here"' in editors, "with the player's note")
        except Failure as failure:
            print(f"review_talk: {failure}")
            print_logs(folder)
            return 1
        finally:
            server.stop()
    print("review_talk: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
