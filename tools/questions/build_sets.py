#!/usr/bin/env python3
"""Builds the game's four question sets from the question sources.

The sources in src/ hold every question once, with its four languages side by side
(src/001-060.json ... src/241-250.json). This script writes assets/Data/SorularEN.json,
SorularES.json, SorularFR.json and SorularTR.json: JSON arrays of objects with the six members
the game reads, in number order, one question per line.

Run from anywhere: tools/questions/build_sets.py
It refuses a bank whose order by difficulty is wrong: by the editor's ratings in the sources,
and by the second reader's in second_reading.json (see EDITING.md).
With --check it writes nothing and fails when an asset differs from what the sources give
(the tests run it so that the committed sets never drift from their sources).
"""
import json
import pathlib
import sys

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
LANGS = ["EN", "ES", "FR", "TR"]
MEMBERS = ["SoruTxt", "DogruCevap", "YanlisCevapA", "YanlisCevapB", "YanlisCevapC"]
TIERS = ["easy", "medium", "hard"]
LAST_LEVEL_QUESTION = 240


def placement_faults(level):
    """What is wrong with the order of the level questions: every one carries its editor's
    difficulty rating (1 easiest to 9), each game of ten asks ten different subjects, and the
    mean rating rises (never falls) from one game to the next: level by level, and easy,
    medium, hard inside a level."""
    faults = []
    games = {}
    for q in level:
        rating = q.get("rating")
        if not isinstance(rating, int) or isinstance(rating, bool) or not 1 <= rating <= 9:
            faults.append(f"question {q['SoruID']}: rating must be a whole number from 1 to 9, not {rating!r}")
            continue
        games.setdefault((q["SoruID"] - 1) // 10, []).append(q)
    if faults:
        return faults
    means = []
    for game in sorted(games):
        subjects = [q["subject"] for q in games[game]]
        repeated = sorted({s for s in subjects if subjects.count(s) > 1})
        if repeated:
            faults.append(f"questions {10 * game + 1}-{10 * game + 10}: a subject asked twice: {repeated}")
        means.append((game, sum(q["rating"] for q in games[game]) / len(games[game])))
    for (g1, m1), (g2, m2) in zip(means, means[1:]):
        if m2 < m1:
            faults.append(f"questions {10 * g2 + 1}-{10 * g2 + 10} (mean rating {m2:.1f}) are easier than "
                          f"questions {10 * g1 + 1}-{10 * g1 + 10} ({m1:.1f})")
    return faults


def second_reading_faults(level, reading):
    """What is wrong with the difficulty curve as a second reader sees it: the reader rated each
    level question for the players of each language (1 to 9) without seeing the editor's rating
    or the question's place, and in every language each level's mean must be above the mean of
    the level before it."""
    faults = []
    ratings = reading.get("ratings", {})
    levels = {lang: {} for lang in LANGS}
    for q in level:
        given = ratings.get(str(q["SoruID"]), {})
        for lang in LANGS:
            r = given.get(lang)
            if not isinstance(r, int) or isinstance(r, bool) or not 1 <= r <= 9:
                faults.append(f"question {q['SoruID']}: the second reading has no rating from 1 to 9 in {lang}")
                continue
            levels[lang].setdefault((q["SoruID"] - 1) // 30, []).append(r)
    if faults:
        return faults
    for lang in LANGS:
        means = [(n, sum(rs) / len(rs)) for n, rs in sorted(levels[lang].items())]
        for (n1, m1), (n2, m2) in zip(means, means[1:]):
            if m2 <= m1:
                faults.append(f"{lang}: level {n2 + 1} (second reading's mean {m2:.2f}) is not harder than "
                              f"level {n1 + 1} ({m1:.2f})")
    return faults


def main() -> int:
    check = "--check" in sys.argv[1:]
    stale = []
    questions = []
    for src in sorted((HERE / "src").glob("*.json")):
        questions.extend(json.loads(src.read_text(encoding="utf-8")))
    questions.sort(key=lambda q: q["SoruID"])
    ids = [q["SoruID"] for q in questions]
    if len(ids) != len(set(ids)):
        dup = sorted({i for i in ids if ids.count(i) > 1})
        print(f"repeated question numbers: {dup}", file=sys.stderr)
        return 1
    # A level question's tier is the place its number gives it: level n asks 30(n-1)+1 to 30n,
    # the first ten easy, the next ten medium, the last ten hard.
    misplaced = [q["SoruID"] for q in questions
                 if q["SoruID"] <= LAST_LEVEL_QUESTION and q.get("tier") != TIERS[(q["SoruID"] - 1) % 30 // 10]]
    if misplaced:
        print(f"tier does not match the number (easy 1-10, medium 11-20, hard 21-30 of each level): {misplaced}",
              file=sys.stderr)
        return 1
    level = [q for q in questions if q["SoruID"] <= LAST_LEVEL_QUESTION]
    placement = placement_faults(level)
    reading = json.loads((HERE / "second_reading.json").read_text(encoding="utf-8"))
    placement += second_reading_faults(level, reading)
    if placement:
        print("\n".join(placement), file=sys.stderr)
        return 1
    for lang in LANGS:
        rows = []
        for q in questions:
            rec = {"SoruID": q["SoruID"]}
            for m in MEMBERS:
                rec[m] = q[lang][m]
            rows.append(json.dumps(rec, ensure_ascii=False, separators=(",", ":")))
        out = ROOT / "assets" / "Data" / f"Sorular{lang}.json"
        text = "[\n" + ",\n".join(rows) + "\n]\n"
        if check:
            if not out.exists() or out.read_text(encoding="utf-8") != text:
                stale.append(str(out.relative_to(ROOT)))
            continue
        out.write_text(text, encoding="utf-8")
        print(f"{out.relative_to(ROOT)}: {len(rows)} questions")
    if stale:
        print("not built from the current sources (run tools/questions/build_sets.py): " + ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
