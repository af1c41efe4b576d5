#!/usr/bin/env python3
"""Two installations against the real game server (on SQLite, or on PostgreSQL as
talk.postgres.recorded: see talk_support.new_database): Ada
(Turkish, avatar 4) plays a duel against a simulated opponent, answering at moments the
conversation chooses; her game's record reaches the server. Bea (Spanish) then opens the duel:
the lobby plays Ada's recorded game, with Ada's name, avatar and flag, Ada's questions in
Spanish, the sign that Ada answered at the moment she did, and at each reveal the answer Ada
chose, the same answer text on the letters drawn for Bea. Bea's result goes to the server, and
Ada's lobby then says how her game fared, once.

usage: recorded_talk.py GAME SERVER PUBLIC_DIR
"""

import json
import os
import sys
import tempfile

from duel_talk import Game
from talk_support import Failure, GameServer, check, print_logs

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Data")
TURKISH, SPANISH = 3, 1
FIELDS = ["DogruCevap", "YanlisCevapA", "YanlisCevapB", "YanlisCevapC"]


def question_set(code):
    with open(os.path.join(ASSETS, f"Sorular{code}.json"), encoding="utf-8") as f:
        return {q["SoruID"]: q for q in json.load(f)}


QUESTIONS = {TURKISH: question_set("TR"), SPANISH: question_set("ES")}


def decode_record(text):
    """A record's text form: avatar, flag, strength, then each question's number, right
    letter, chosen letter ("-" for none) and tenths."""
    pieces = text.split(".")
    check(len(pieces) == 23, f"a record of {len(pieces)} pieces: {text}")
    answers = []
    for piece in pieces[3:]:
        digits = len(piece) - len(piece.lstrip("0123456789"))
        chosen = piece[digits + 1]
        answers.append({"question": int(piece[:digits]), "right": "ABCD".index(piece[digits]),
                        "chosen": None if chosen == "-" else "ABCD".index(chosen),
                        "tenths": int(piece[digits + 2:])})
    return {"avatar": int(pieces[0]), "flag": int(pieces[1]), "answers": answers}


def field_of(game, language, question, letter):
    """Which field of the question the button `letter` (0..3) shows."""
    shown = game.get(f"Cevap{'ABCD'[letter]}txt")["text"][3:]
    fields = [f for f in FIELDS if QUESTIONS[language][question][f] == shown]
    check(len(fields) == 1, f"question {question}: {shown!r} is not one of its answers")
    return fields[0]


def first_run(game, language):
    game.act("frames 2")
    game.press(f"YeniDilDegis:{language}")
    game.wait_for_log("Login Sucess")


def to_first_question(game):
    game.act("load Trivia")
    game.act("frames 2")
    game.press("InternetKonturol")
    game.wait_until(lambda: not game.get("AramaEfektBul")["shown"], 12)
    game.wait_until(lambda: game.get("SoruSistemi")["shown"], 7)


def wait_for_question(game, k):
    """Runs frame by frame until question k shows; the moment it did."""
    for _ in range(60 * 5):
        if game.get("OyunSoruDurumTXT")["text"] == f"{k + 1}/20" and game.duel("sure") == 15:
            return game.time
        game.act("frames 1")
    raise Failure(f"question {k + 1} never showed")


def sent_form(game, path):
    for request in game.ask("requests")["requests"]:
        if request["url"].endswith(path):
            return dict(request["form"])
    return None


def ada_plays(ada):
    """A duel where Ada answers at chosen moments, some right, some wrong, some not at all.
    Returns what she chose: per question the field chosen (or None) and the moment."""
    to_first_question(ada)
    check(ada.get("RakipSimuleTxt")["shown"] and not ada.duel("playsRecord"),
          "no record yet: the opponent is a simulated one")
    ada.ask("requests")
    plays = []
    for k in range(20):
        shown_at = wait_for_question(ada, k)
        question = ada.duel("SoruIDlistem")[k]
        right = ada.duel("DogruCevapKonum")
        if k % 4 == 3:
            plays.append((question, None, None))
        else:
            ada.act(f"advance {1.0 + 0.45 * k:.2f}")
            letter = right if k % 3 != 1 else (right + 1 + k % 2) % 4
            chosen = field_of(ada, TURKISH, question, letter)
            ada.press(f"CevapButtonlar#{letter}")
            plays.append((question, chosen, ada.time - shown_at))
        ada.wait_until(lambda: ada.duel("sure") == 0, 16)
    ada.wait_until(lambda: ada.duel("oyunuBitirdin"), 3)
    ada.wait_for_log("OnlineMod: the duel's record is sent")
    form = ada.ask("requests")
    record = None
    for request in form["requests"]:
        if request["url"].endswith("/games/duel/record"):
            record = decode_record(dict(request["form"])["record"])
    check(record, "Ada's record was sent")
    check(record["avatar"] == 4 and record["flag"] == 4, f"Ada's avatar and flag in her record: {record}")
    for k, (question, chosen, moment) in enumerate(plays):
        a = record["answers"][k]
        check(a["question"] == question, f"question {k + 1} in the record")
        check((a["chosen"] is None) == (chosen is None), f"question {k + 1}: a choice or none in the record")
        if moment is not None:
            check(abs(a["tenths"] - moment * 10) <= 1, f"question {k + 1}: {a['tenths']} tenths for {moment:.2f} s")
    return plays, ada.duel("toplamDogrum")


def bea_plays(bea, plays, ada_score):
    """Bea's duel against Ada's record: every recorded choice at its moment, on Bea's letters."""
    to_first_question(bea)
    check(bea.get("RakipKayitliTxt")["shown"] and not bea.get("RakipSimuleTxt")["shown"],
          "the board says the opponent is a recorded game")
    check(bea.duel("playsRecord") and bea.duel("recordedOpponent")["name"] == "Ada", "the duel plays Ada's record")
    check(bea.get("RakipAdiTxt")["text"] == "Ada", f"the opponent is {bea.get('RakipAdiTxt')['text']}")
    check(bea.get("RakipImage")["sprite"] == "Dokumanlar/4", "Ada's avatar")
    check(bea.get("RakipBayrak")["sprite"] == "Bayraklar/4", "Ada's flag, Turkish")
    check(bea.get("KarakterBaryak")["sprite"] == "Bayraklar/2", "Bea's own flag, Spanish")
    check(bea.duel("SoruIDlistem") == [q for q, _, _ in plays], "Ada's questions")
    mine = 0
    for k, (question, chosen, moment) in enumerate(plays):
        shown_at = wait_for_question(bea, k)
        check(bea.get("SoruTxt")["text"] == QUESTIONS[SPANISH][question]["SoruTxt"], f"question {k + 1} in Spanish")
        seen, answered = None, k >= 3  # Bea answers the first three right, at 2 s
        while bea.duel("sure") > 0:
            if seen is None and bea.get("RakipCevapladi")["shown"]:
                seen = bea.time - shown_at
            if not answered and bea.time - shown_at >= 2:
                bea.press(f"CevapButtonlar#{bea.duel('DogruCevapKonum')}")
                answered, mine = True, mine + 1
            bea.act("frames 6")
        if chosen is None:
            check(seen is None, f"question {k + 1}: Ada did not answer, yet the board says so")
            check(bea.get("RakipCevapTxt")["text"] == "?", f"question {k + 1}: no letter for no answer")
        else:
            check(seen is not None and moment - 0.12 <= seen <= moment + 0.2,
                  f"question {k + 1}: Ada answered at {moment:.2f} s, the board said so at {seen}")
            letter = "ABCD".index(bea.get("RakipCevapTxt")["text"])
            check(field_of(bea, SPANISH, question, letter) == chosen,
                  f"question {k + 1}: Ada's answer {chosen} is not the one revealed")
    bea.wait_until(lambda: bea.duel("oyunuBitirdin"), 3)
    check(bea.duel("RakipToplamDogrum") == ada_score, f"Ada scored {ada_score}, the board {bea.duel('RakipToplamDogrum')}")
    check(bea.duel("toplamDogrum") == mine, "Bea's own score")
    bea.wait_for_log("OnlineMod: the result against the recorded game is sent")
    return mine


def ada_hears(ada, ada_score, bea_score):
    ada.act("load Trivia")
    ada.wait_until(lambda: ada.get("SonuclarTxt")["shown"], 1)
    line = ada.get("SonuclarTxt")["text"]
    outcome = "kazandın" if ada_score > bea_score else "kaybettin" if ada_score < bea_score else "berabere"
    expected = f"Bea senin oyununu oynadı: {ada_score}-{bea_score}\u00a0{outcome}"
    check(line == expected, f"Ada's lobby says {line!r}, expected {expected!r}")
    seen = ada.ask("pref DuelSonucGorulen string")["value"]
    check(seen.isdigit(), f"the last result seen is kept: {seen!r}")
    ada.act("load Trivia")
    ada.act("frames 3")
    check(not ada.get("SonuclarTxt")["shown"], "a result is told once")
    return line


def conversation(exe, server, folder):
    ada = Game(exe, folder, server.base, "Ada")
    bea = Game(exe, folder, server.base, "Bea")
    try:
        first_run(ada, TURKISH)
        first_run(bea, SPANISH)
        ada.act("load Trivia")
        ada.act("frames 2")
        for _ in range(3):
            ada.press("RakipDegistirIleri")  # avatar 4
        plays, ada_score = ada_plays(ada)
        bea_score = bea_plays(bea, plays, ada_score)
        line = ada_hears(ada, ada_score, bea_score)
        ada.quit()
        bea.quit()
        return line
    finally:
        for game in (ada, bea):
            if game.proc.poll() is None:
                game.proc.kill()


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__)
    exe, server_exe, public = sys.argv[1:]
    with tempfile.TemporaryDirectory(prefix="quillmere-talk-") as folder:
        server = GameServer(server_exe, public, folder, "records.db")
        try:
            said = conversation(exe, server, folder)
        except Failure as e:
            print(f"recorded_talk: FAILED on {server.db}: {e}")
            print_logs(folder)
            return 1
        finally:
            server.stop()
    print(f"recorded_talk: passed: {said}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
