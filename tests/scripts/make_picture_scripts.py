#!/usr/bin/env python3
"""Writes the picture-mode acceptance scripts by playing the game through its driver.

usage: make_picture_scripts.py GAME

Each script is a conversation with the game as run_script.py runs it (fresh data folder,
--seed 1): choose the language on the first run, open "Picture", and solve all ten pictures
the way a player would, reading each button's letter before pressing it. On the way it takes
a hint, uses the space key, spells one wrong word, and at the end plays again and goes back.
The Turkish game's wrong word puts a dotless I where the answer has a dotted İ (or the other
way round), so the script shows that the two are different letters.

While it plays, this program checks the rules itself (the letter lands in the first empty
slot, a right word pays 20 gold, a wrong one is logged and sends the letters back, the hint
costs 10, the space key nothing); the answers it writes into the script are the ones it has
checked. Run it again when the game's random draws change; the scripts are what CTest runs.
"""

import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SLOTS = 14
LETTERS = 18
FLASH = 1.7  # the flash of a finished word lasts 1.6 s


class Game:
    """One run of the game and the script that repeats it."""

    def __init__(self, game, data):
        env = dict(os.environ)
        env["XDG_CONFIG_HOME"] = os.path.join(data, "config")
        env["XDG_DATA_HOME"] = os.path.join(data, "share")
        self.p = subprocess.Popen([game, "--headless", "--data-dir", os.path.join(data, "d"), "--seed", "1",
                                   "--script", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, encoding="utf-8", env=env)
        self.lines = []

    def comment(self, text):
        self.lines.append("# " + text)
        self.act("# " + text, write=False)

    def act(self, command, write=True):
        if write:
            self.lines.append(command)
        self.p.stdin.write(command + "\n")
        self.p.stdin.flush()

    def ask(self, command, keep=None):
        """Sends a query; writes it and the members `keep` of its answer into the script
        (none: any answer that is an object will do)."""
        self.act(command, write=False)
        answer = json.loads(self.p.stdout.readline())
        if "error" in answer:
            raise SystemExit(f"{command}: {answer['error']}")
        self.lines.append(command)
        if keep is None:
            shown = {}
        elif isinstance(keep, (list, tuple)):
            shown = {k: answer[k] for k in keep}
        else:
            shown = keep(answer)
        self.lines.append("> " + json.dumps(shown, ensure_ascii=False))
        return answer

    def quiet(self, command):
        """A query the script does not repeat (what a player's eyes would take in)."""
        self.act(command, write=False)
        answer = json.loads(self.p.stdout.readline())
        if "error" in answer:
            raise SystemExit(f"{command}: {answer['error']}")
        return answer

    def field(self, name):
        return self.ask(f"field {name}", ["field", "value"])["value"]

    def close(self):
        self.p.stdin.write("quit\n")
        self.p.stdin.close()
        self.p.wait(timeout=30)


def slot_name(k):
    return f"HarflerSlotliste#{k}"


def button_name(j):
    return f"Harflerliste#{j}"


class Player:
    def __init__(self, g):
        self.g = g

    def gold(self, expect):
        got = self.g.field("AltinVeri.Altin")
        assert got == expect, (got, expect)

    def answer_slots(self):
        names = self.g.quiet("field PictureMod.BoslukHarflerList")["value"]
        return [int(n.split("#")[1]) for n in names]

    def expected(self, k):
        # HarfSlot components, depth first: the 14 slots, then the 18 letter buttons.
        return self.g.quiet(f"field HarfSlot#{k}.HarfDogru")["value"]

    def slot_text(self, k):
        return self.g.quiet(f"get {slot_name(k)}").get("text", "")

    def buttons(self):
        out = []
        for j in range(LETTERS):
            b = self.g.quiet(f"get {button_name(j)}")
            out.append((j, b.get("text", ""), b["shown"]))
        return out

    def press_letter(self, letter, into):
        """Reads the buttons, presses one showing `letter`, checks it lands in slot `into`."""
        for j, text, shown in self.buttons():
            if shown and text == letter:
                self.g.ask(f"get {button_name(j)}", lambda a: {"shown": True, "text": a["text"]})
                self.g.act(f"press {button_name(j)}")
                got = self.g.ask(f"get {slot_name(into)}", lambda a: {"text": a["text"]})
                assert got["text"] == letter, (got, letter)
                return
        raise SystemExit(f"no shown button with {letter}")

    def first_empty(self):
        for k in self.answer_slots():
            if self.slot_text(k) == "":
                return k
        return None

    def spell_right(self):
        while (k := self.first_empty()) is not None:
            self.press_letter(self.expected(k), k)

    def hint(self, gold):
        g = self.g
        k = self.first_empty()
        g.comment(f"A hint puts the right letter into the first empty slot for 10 gold")
        g.act("press YardimButton")
        g.ask("get YardimButton", ["shown"])
        g.ask(f"get {slot_name(k)}", lambda a: {"text": a["text"], "usable": False})
        assert self.slot_text(k) == self.expected(k)
        self.gold(gold - 10)
        g.ask("sounds", ["sounds"])
        g.act("advance 2.0")
        g.ask("get YardimButton", lambda a: {"shown": True})
        return k

    def space(self, gold):
        g = self.g
        k = self.first_empty()
        g.comment("The space key places the next right letter for nothing")
        g.act("key space")
        g.act("frames 1")
        got = g.ask(f"get {slot_name(k)}", lambda a: {"text": a["text"]})
        assert got["text"] == self.expected(k)
        self.gold(gold)
        g.ask("sounds", ["sounds"])

    def wrong_choice(self, pick):
        """The first empty slot where `pick` finds a wrong letter on a shown button, and that
        letter; None when there is none."""
        shown = [t for _, t, s in self.buttons() if s and t]
        for k in self.answer_slots():
            if self.slot_text(k) == "":
                letter = pick(self.expected(k), shown)
                if letter is not None:
                    return k, letter
        return None

    def spell_wrong(self, choice):
        """Fills every empty slot with its right letter except slot k, which gets `letter`."""
        wrong_slot, letter = choice
        self.g.ask(f"field HarfSlot#{wrong_slot}.HarfDogru", ["field", "value"])
        while (k := self.first_empty()) is not None:
            self.press_letter(letter if k == wrong_slot else self.expected(k), k)


def any_other(want, shown):
    """The English wrong word: any shown letter that is not the one expected."""
    return next((t for t in shown if t != want), None)


def other_i(want, shown):
    """The Turkish wrong word: a dotless I for a dotted İ, or the other way round."""
    other = {"İ": "I", "I": "İ"}.get(want)
    return other if other in shown else None


def play(game, language, path, title, pick):
    with tempfile.TemporaryDirectory(prefix="quillmere-picture-") as tmp:
        g = Game(game, tmp)
        p = Player(g)
        g.lines += [
            "# Generated by make_picture_scripts.py: the picture mode played to the end as a person",
            f"# would, in {title}. Each letter button is read before it is pressed.",
        ]
        g.comment("First run: choose the language, then open the picture mode")
        g.act(f"press YeniDilDegis:{language}")
        g.ask("pref DilDeger int", ["key", "value"])
        g.act("load Picture")
        g.ask("scene", ["scene"])
        g.ask("get Baslik", ["text"])
        g.ask("log", None)
        g.ask("sounds", None)
        gold = 100
        p.gold(gold)

        solved = []
        wrong_done = False
        for n in range(10):
            soru = g.field("PictureMod.SoruId")
            g.ask("get OyunResim", ["sprite"])
            g.ask("get SoruText", ["text"])
            slots = p.answer_slots()
            g.ask("field PictureMod.UzunlukKodlama", ["value"])
            g.ask("field PictureMod.BoslukHarflerList", ["value"])
            g.comment(f"Picture {n + 1}: question {soru}, the answer has {len(slots)} letters")
            if n == 0:
                p.hint(gold)
                gold -= 10
                p.space(gold)
            choice = None if wrong_done else p.wrong_choice(pick)
            if choice is not None:
                g.comment("A wrong word: red, a cross, the wrong-answer sound and the log line")
                g.ask("log", None)
                p.spell_wrong(choice)
                g.ask(f"get {slot_name(slots[-1])}", lambda a: {"textColor": a["textColor"]})
                g.ask("get SonucIsareti", ["shown", "sprite"])
                sounds = g.ask("sounds", ["sounds"])["sounds"]
                assert sounds[-1] == 3, sounds
                log = g.ask("log", ["log"])["log"]
                assert log == ["Yanlis.."], log
                p.gold(gold)
                g.act("advance 0.3")
                g.ask(f"get {slot_name(slots[-1])}", lambda a: {"textColor": a["textColor"]})
                g.act("advance 1.4")
                g.comment("The player's letters went back; the letters of the hint and the space key stay")
                for k in slots:
                    g.ask(f"get {slot_name(k)}", lambda a: {"text": a["text"]})
                g.ask("get SonucIsareti", ["shown"])
                assert g.field("PictureMod.SoruId") == soru
                shown = sum(1 for _, _, s in p.buttons() if s)
                # Every button shows again, also those whose letters sit in the fixed slots.
                assert shown == LETTERS, shown
                kept = [k for k in slots if p.slot_text(k)]
                assert len(kept) == 2, kept
                wrong_done = True
            p.spell_right()
            g.comment("Right: green, a tick, 20 gold")
            gold += 20
            p.gold(gold)
            g.ask(f"get {slot_name(slots[0])}", lambda a: {"textColor": a["textColor"]})
            g.ask("get SonucIsareti", ["shown", "sprite"])
            sounds = g.ask("sounds", ["sounds"])["sounds"]
            assert sounds[-1] == 2, sounds
            g.field("PictureMod.DogruSayisi")
            g.ask("pref AltinDeger int", ["key", "value"])
            g.act(f"advance {FLASH}")
            if n < 9:
                left = g.field("PictureMod.BenzersizSoruID")
                assert len(left) == 8 - n, left
            solved.append(soru)
        assert sorted(solved) == list(range(241, 251)), solved
        assert wrong_done

        g.comment("All ten solved: the end panel, the log line, play again, then back")
        g.ask("get OyunBittiPanel", ["shown"])
        g.ask("get Buttonlar", ["shown"])
        g.ask("get OyunBittiBaslik", ["text"])
        log = g.ask("log", ["log"])["log"]
        assert log == ["Soru Bitti"], log
        g.ask("get OyunTekrarEtButton", ["text"])
        g.act("press OyunTekrarEtButton")
        g.act("frames 1")
        g.ask("scene", ["scene"])
        left = g.ask("field PictureMod.BenzersizSoruID", ["value"])["value"]
        assert len(left) == 9, left
        p.gold(gold)
        g.act("press OyunGeriButton")
        g.act("frames 1")
        g.ask("scene", ["scene"])
        g.close()
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(g.lines) + "\n")
        print(f"{path}: {len(g.lines)} lines")


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    play(sys.argv[1], 0, os.path.join(HERE, "picture_en.script"), "English", any_other)
    play(sys.argv[1], 3, os.path.join(HERE, "picture_tr.script"), "Turkish", other_i)


if __name__ == "__main__":
    main()
