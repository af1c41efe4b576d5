#!/usr/bin/env python3
"""Conversations with several installations of the game through their drivers' pipes, against
the real game server on a free loopback port: players who name themselves at the first run
(on the on-screen keyboard, by the physical keyboard, or by accepting the suggestion), sign in,
reach the leaderboard and register a duel room under that name; names taken in another case or
Unicode form, refused with free names offered; an account moved to a second installation with
its recovery code, which then reports a score while the first installation's report is
refused; and an offline first run whose name is claimed when the connection comes back, or
asked again when another player took it meanwhile.

usage: players_talk.py GAME SERVER PUBLIC_DIR
"""

import json
import os
import subprocess
import sys
import tempfile
import urllib.parse
import urllib.request

from talk_support import Failure, GameServer, Installation as Game, check, print_logs


class Server(GameServer):
    def __init__(self, exe, public, folder):
        super().__init__(exe, public, folder, "players.db")

    def room(self, name):
        form = urllib.parse.urlencode([("OdaAdi", name)]).encode()
        with urllib.request.urlopen(f"http://{self.base}/Quillmere/OdaSorugula.php", form, timeout=10) as r:
            return r.read().decode()

    def leaderboard(self, name):
        query = urllib.parse.urlencode([("board", "CgkIquillmere01"), ("name", name)])
        with urllib.request.urlopen(f"http://{self.base}/games/leaderboard?{query}", timeout=10) as r:
            return json.loads(r.read().decode())



def first_players(game_exe, server, folder):
    """Ada names herself on the keyboard, plays, sees the leaderboard and registers a room."""
    ada = Game(game_exe, folder, "ada", server.base)
    ada.first_run(0)
    check(ada.get("NameTitle")["text"] == "Choose your player name", "the panel speaks English")
    suggested = ada.get("NameBox")["text"]
    check(suggested.startswith("Player") and suggested[6:].isdigit(), f"a made-up suggestion: {suggested}")
    ada.type_on_keys("Ada")
    check(ada.get("NameBox")["text"] == "Ada", "the first key replaced the suggestion")
    check(not ada.get("BulVeAc:DonTLoad")["shown"], "no settings icon over the name panel")
    ada.press("confirm")
    ada.wait_for_log("Login Sucess")
    check(ada.get("BulVeAc:DonTLoad")["shown"], "the settings icon back once the panel closes")
    check(ada.signed_in_as() == "Ada", "signed in as Ada")
    check(ada.field("Basit.KullaniciAdi") == "Ada", "the game's name is Ada")
    check(ada.ask("pref PlayerName string")["value"] == "Ada", "the name is stored")

    ada.earn_a_best_score()
    ada.wait_for_log("Update Score Success")
    ada.act("load Menu")
    ada.act("frames 2")
    ada.press("LeaderBoardShow")
    ada.act("frames 3")
    rows = [ada.get(f"LeaderboardRows#{i}")["text"] for i in range(10)]
    check(any(r.startswith("1. Ada  ") for r in rows), f"Ada on the leaderboard: {rows}")
    ada.press("hideLeaderboard")

    ada.act("load Trivia")
    for _ in range(60):
        ada.ask("scene")  # the answers come after the frames before them
        if server.room("Ada"):
            break
        ada.act("frames 5")
    check(server.room("Ada").startswith("Ada;Ada;1;0;"), f"the duel room is Ada's: {server.room('Ada')!r}")

    # The recovery code, from the settings.
    ada.press("BulVeAc:DonTLoad")
    check(ada.get("SettingsName")["text"] == "Ada", "the settings show the name")
    ada.press("showCode")
    ada.act("frames 2")
    code = ada.get("CodeText")["text"]
    check(len(code) == 23 and code.count("-") == 3, f"a code in four groups: {code!r}")
    check(ada.get("CodeMessage")["text"].startswith("Write it down"), "the code is explained")
    ada.press("hideCode")

    # A player who takes the suggestion as it stands.
    cy = Game(game_exe, folder, "cy", server.base)
    cy.first_run(2)
    check(cy.get("NameTitle")["text"] == "Choisis ton nom de joueur", "the panel speaks French")
    suggestion = cy.get("NameBox")["text"]
    check(suggestion.startswith("Joueur"), f"a French suggestion: {suggestion}")
    cy.press("confirm")
    cy.wait_for_log("Login Sucess")
    check(cy.signed_in_as() == suggestion, "signed in under the suggestion")
    cy.quit()
    return ada, code


def taken_names(game_exe, server, folder):
    """Names taken in another case or form are refused with free names offered."""
    izzet = Game(game_exe, folder, "izzet", server.base)
    izzet.first_run(3)
    izzet.act("type İzzet")
    izzet.press("confirm")
    izzet.wait_for_log("Login Sucess")
    check(izzet.signed_in_as() == "İzzet", "İzzet signed in")
    izzet.quit()

    eve = Game(game_exe, folder, "eve", server.base)
    eve.first_run(3)
    for typed in ("ADA", "izzet"):
        # The suggestion goes at the first letter typed; a name typed before is deleted first,
        # on the panel's key and on the keyboard's.
        for _ in range(2):
            eve.press("deleteLast")
        for _ in range(4):
            eve.act("key backspace")
            eve.act("frames 1")
        eve.act(f"type {typed}")
        check(eve.get("NameBox")["text"] == typed, f"{typed} typed: {eve.get('NameBox')}")
        eve.press("confirm")
        eve.wait_for_log("Login failed")
        check(eve.name_panel_shown(), f"{typed}: asked again")
        check(eve.get("NameMessage")["text"].startswith("Bu ad alınmış"), f"{typed}: told in Turkish")
        offered = eve.field("NamePanel.Offered")
        check(1 <= len(offered) <= 3, f"{typed}: free names offered: {offered}")
        check(all(o.lower().startswith(typed.lower()) for o in offered), f"{typed}: offered {offered}")
        check(eve.get("Offered#0")["text"] == offered[0], "the offered names are shown")
    chosen = eve.field("NamePanel.Offered")[0]
    eve.press("Offered#0")
    eve.press("confirm")
    eve.wait_for_log("Login Sucess")
    check(eve.signed_in_as() == chosen, f"signed in as the offered {chosen}")
    check(not eve.name_panel_shown(), "the panel is closed")
    eve.quit()


def moved_account(game_exe, server, folder, ada, code):
    """A second installation moves Ada's account with the code; the first one's report is refused."""
    second = Game(game_exe, folder, "ada2", server.base)
    second.first_run(1)
    second.act("type Ada")
    second.press("switchToCode")
    check(second.get("NameTitle")["text"] == "Escribe tu código de recuperación", "asked for the code in Spanish")
    check(second.get("NameMessage")["text"] == "Ada", "for Ada's account")
    second.act("type " + "Z" * 20)
    second.press("confirm")
    second.act("frames 3")
    check(second.get("NameMessage")["text"] == "Este código no corresponde a este nombre.", "a wrong code is refused")
    for _ in range(20):
        second.press("deleteLast")
    check(second.get("NameBox")["text"] == "", "the wrong code is deleted")
    second.act("type " + code.lower())  # typed in small letters, as a player might
    second.press("confirm")
    second.wait_for_log("games: account moved to this installation")
    check(second.get("NameTitle")["text"] == "Tu cuenta ya está en este dispositivo.", "told the account moved")
    second.press("confirm")
    second.wait_for_log("Login Sucess")
    check(second.signed_in_as() == "Ada", "the second installation is Ada")
    second.earn_a_best_score()
    second.wait_for_log("Update Score Success")

    # The first installation, still running and signed in, earns a best score: refused.
    ada.earn_a_best_score()
    ada.wait_for_log("Update Score Fail")
    ada.quit()
    # Started again, it cannot sign in as Ada and is asked for a name again.
    ada.start()
    ada.wait_for_log("Login failed")
    check(ada.name_panel_shown(), "the old installation is asked for a name again")
    check(ada.get("NameMessage")["text"].startswith("Your account moved to another device."),
          f"told that the account moved: {ada.get('NameMessage')['text']!r}")
    check(ada.field("NamePanel.Offered"), "with free names offered")
    ada.quit()
    second.quit()


def offline_first_runs(game_exe, server, folder):
    """An offline first run keeps its name and claims it at the first connection."""
    zoe = Game(game_exe, folder, "zoe", server.base, offline=True)
    zoe.first_run(2)
    rules = zoe.get("NameMessage")["text"]
    # A refusal stands until the box changes, then the rules are shown again.
    zoe.act("type ab")
    zoe.act("frames 1")
    zoe.press("confirm")
    zoe.act("frames 1")
    check(zoe.get("NameMessage")["text"] != rules, "a two-letter name is refused")
    zoe.press("confirm")
    zoe.act("frames 1")
    check(zoe.get("NameMessage")["text"] != rules, "the refusal stays while the box is unchanged")
    zoe.act("type c")
    zoe.act("frames 1")
    check(zoe.get("NameMessage")["text"] == rules, "the rules again once the box changes")
    zoe.act("key backspace")
    zoe.act("frames 1")
    zoe.act("key backspace")
    zoe.act("frames 1")
    zoe.act("key backspace")
    zoe.act("frames 1")
    check(zoe.get("NameBox")["text"] == "", "the box emptied")
    zoe.act("type Zoë")
    zoe.press("confirm")
    zoe.wait_for_log("Login failed")
    check(zoe.field("Basit.KullaniciAdi") == "Zoë", "the name is the player's while offline")
    check(not zoe.name_panel_shown(), "and not asked again")
    # Renaming from the settings: the current name stands selected, the first letter replaces it.
    zoe.act("frames 2")
    zoe.press("BulVeAc:DonTLoad")
    zoe.press("askNewName")
    check(zoe.get("NameBox")["text"] == "Zoë", "the current name in the box")
    zoe.act("type Zed")
    zoe.act("frames 1")
    check(zoe.get("NameBox")["text"] == "Zed", "the typed name replaced the current one")
    zoe.act("key backspace")
    zoe.act("frames 1")
    check(zoe.get("NameBox")["text"] == "Ze", "later keys edit it")
    zoe.press("cancel")
    zoe.act("frames 1")
    check(zoe.field("Basit.KullaniciAdi") == "Zoë", "cancelled: the name is unchanged")
    zoe.act("net on")
    zoe.wait_for_log("Login Sucess")
    check(zoe.signed_in_as() == "Zoë", "claimed once online")
    zoe.quit()

    # Taken meanwhile: asked again when the connection comes back.
    bob = Game(game_exe, folder, "bob", server.base, offline=True)
    bob.first_run(0)
    bob.act("type Bobby")
    bob.press("confirm")
    bob.wait_for_log("Login failed")
    other = Game(game_exe, folder, "other-bobby", server.base)
    other.first_run(0)
    other.act("type BOBBY")
    other.press("confirm")
    other.wait_for_log("Login Sucess")
    other.quit()
    bob.act("net on")
    bob.wait_for_log("Login failed")
    check(bob.name_panel_shown(), "asked again: the name was taken meanwhile")
    check(bob.get("NameMessage")["text"].startswith("This name is taken"), "told why")
    bob.quit()


def other_letters_and_code_keys(game_exe, server, folder):
    """A Turkish name typed on the keys of the English game, and a code's keys without the
    controls only a name needs."""
    cagri = Game(game_exe, folder, "cagri", server.base, offline=True)
    cagri.first_run(0)
    check(cagri.get("switchLetters")["shown"], "the other languages' letters are a key away")
    cagri.type_on_keys("Çağrı Işık")
    check(cagri.get("NameBox")["text"] == "Çağrı Işık", f"typed on the keys: {cagri.get('NameBox')}")
    cagri.press("switchToCode")
    for control in ("switchCapitals", "typeSpace", "switchLetters"):
        check(not cagri.get(control)["shown"], f"no {control} for a code")
    keys = [cagri.get(f"Keys#{i}") for i in range(60)]
    shown = "".join(k["text"] for k in keys if k["shown"])
    check(shown.isalnum() and shown.isascii() and shown.isupper(), f"the code's symbols: {shown}")
    cagri.press("switchToCode")  # back to the name
    check(cagri.get("switchCapitals")["shown"] and cagri.get("typeSpace")["shown"], "the name's controls again")
    cagri.quit()


def main():
    game_exe, server_exe, public = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        server = Server(server_exe, public, folder)
        try:
            ada, code = first_players(game_exe, server, folder)
            taken_names(game_exe, server, folder)
            moved_account(game_exe, server, folder, ada, code)
            offline_first_runs(game_exe, server, folder)
            other_letters_and_code_keys(game_exe, server, folder)
            server.stop()  # its log is whole once it has stopped
            log = open(server.log).read()
            check("account moved to a new key: Ada" in log, "the move is in the server's log")
            check(code not in log and code.replace("-", "") not in log, "the code is not in the server's log")
            for root, _, files in os.walk(folder):
                for f in files:
                    if f == "game.log":
                        check(code not in open(os.path.join(root, f)).read(), f"the code is not in {root}'s log")
        except Failure as failure:
            print(f"players_talk: {failure}")
            print_logs(folder)
            return 1
        finally:
            server.stop()
    print("players_talk: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
