#!/usr/bin/env python3
"""Prints the editor's statistics of the question sources, per language.

It shows the mean difficulty rating of each game of ten, the second reader's mean of each
level in each language (second_reading.json) with the questions judged home knowledge, and
for the 240 level questions
(1-240) of each language:
- how often the right answer is the longest and the shortest of the four, with ties shared
  out (a right answer tied with one wrong answer for the longest counts one half);
- the questions whose right answer is at least 30% and 4 characters longer than every wrong
  one, and those where the right answer is the only one of several words or the only one
  that starts with an article;
- questions with the same four options, and an option of one question named in another's
  text;
- among the questions whose four options are numbers, how often the right answer is the
  smallest, the second, the third and the largest value (each should be 15% to 35%), and how
  often the value nearest the mean of the four is the right one (by chance a quarter);
- the words of a question that the right option alone shares with it, whole or by a stem of
  five letters (to read through: a pointer at the answer, or harmless);
- the quotation marks and no-break spaces each language uses, the French punctuation
  without its no-break space, a French number parted from its unit by an ordinary space, and
  the Turkish suffixes after an apostrophe that do not follow the name's spelling (to check
  against its pronunciation).

With --reports FILE it also lists the players' reports on questions, as the game server's
operator command writes them (`quillmere-server --reports DB > FILE`; "-" reads standard
input), each beside the question and its right answer in the reported language.

Run from anywhere: tools/questions/analyse.py [--all] [--reports FILE] (--all lists every
finding, not only the first ten of each kind).
"""
import json
import pathlib
import re
import sys
import unicodedata

HERE = pathlib.Path(__file__).resolve().parent
LANGS = ["EN", "ES", "FR", "TR"]
ANSWERS = ["DogruCevap", "YanlisCevapA", "YanlisCevapB", "YanlisCevapC"]
LAST_LEVEL_QUESTION = 240
NBSP = "\u00a0"

# Words that open an answer as an article, per language (lower case).
ARTICLES = {
    "EN": {"the", "a", "an"},
    "ES": {"el", "la", "los", "las", "un", "una", "unos", "unas"},
    "FR": {"le", "la", "les", "l'", "un", "une", "des", "du"},
    "TR": set(),
}


def load():
    questions = []
    for src in sorted((HERE / "src").glob("*.json")):
        questions.extend(json.loads(src.read_text(encoding="utf-8")))
    questions.sort(key=lambda q: q["SoruID"])
    return questions


def fold(s):
    """Case, accents and outer spaces left out, for comparing texts."""
    s = unicodedata.normalize("NFKD", s.replace(NBSP, " ").strip().casefold())
    return "".join(c for c in s if not unicodedata.combining(c))


def words(s):
    return [w for w in re.split(r"[ \u00a0]+", s.strip()) if w]


def starts_with_article(s, lang):
    w = words(s)
    if not w:
        return False
    first = w[0].casefold()
    if lang == "FR" and (first.startswith("l'") or first.startswith("l’")):
        return True
    return first in ARTICLES[lang]


def length_shares(q, lang):
    """(longest share, shortest share) of the right answer, ties shared out."""
    lengths = [len(q[lang][a]) for a in ANSWERS]
    right = lengths[0]
    longest = 0.0
    if right == max(lengths):
        longest = 1 / lengths.count(right)
    shortest = 0.0
    if right == min(lengths):
        shortest = 1 / lengths.count(right)
    return longest, shortest


def stands_out(q, lang):
    right = len(q[lang]["DogruCevap"])
    wrong = max(len(q[lang][a]) for a in ANSWERS[1:])
    return right >= 1.3 * wrong and right - wrong >= 4


def only_multiword(q, lang):
    return len(words(q[lang]["DogruCevap"])) > 1 and all(len(words(q[lang][a])) == 1 for a in ANSWERS[1:])


def only_article(q, lang):
    return starts_with_article(q[lang]["DogruCevap"], lang) and not any(
        starts_with_article(q[lang][a], lang) for a in ANSWERS[1:])


def named_in(option, text):
    """An option counts as named in a text when it stands there as whole words."""
    o = fold(option)
    if len(o) < 3:
        return False
    return re.search(r"(?<!\w)" + re.escape(o) + r"(?!\w)", fold(text)) is not None


def quoted(text):
    """The titles a text quotes, folded."""
    return {fold(t) for t in re.findall(r'"([^"]+)"|«([^»]+)»', text) for t in t if t}


def gives_away(option, text):
    """The kind of naming the content check refuses: a name of several words, or the whole of a
    quoted title, tells the player what that option is."""
    return fold(option) in quoted(text) or len(words(option)) > 1 and named_in(option, text)


UNITS = (r"km/h|m/s|km²|m²|m³|°C|°F|kHz|MHz|GHz|km|cm|mm|kg|mg|ml|cl|Hz|kW|ha|min|m|g|t|l|h|s|W|V|%|€|\$|£")
NUMBER = re.compile(r"^(-?\d[\d.,\u00a0\u202f ]*?)\s*(" + UNITS + r")?$")


def numeric_value(option, lang):
    """The value of an option that is a number with or without a unit, or None. English writes a
    decimal point and a comma between thousands, the other three the other way round (French
    also a space)."""
    m = NUMBER.match(option.replace(NBSP, " ").strip())
    if not m:
        return None
    digits = m.group(1).replace(" ", "").replace("\u202f", "")
    digits = digits.replace(",", "") if lang == "EN" else digits.replace(".", "").replace(",", ".")
    try:
        return float(digits)
    except ValueError:
        return None


def numeric_rank(q, lang):
    """The right answer's rank among four numeric options (0 the smallest), or None."""
    values = [numeric_value(q[lang][a], lang) for a in ANSWERS]
    if None in values or len(set(values)) < 4:
        return None
    return sorted(values).index(values[0])


def nearest_the_mean(q, lang):
    values = [numeric_value(q[lang][a], lang) for a in ANSWERS]
    mean = sum(values) / 4
    return min(range(4), key=lambda i: abs(values[i] - mean)) == 0


def plain_words(s):
    return [w for w in re.split(r"\W+", fold(s)) if w]


def kin(a, b):
    """The same word of four letters or more, or a shared stem of five letters or more."""
    return (len(a) >= 4 and a == b) or (len(a) >= 5 and len(b) >= 5 and a[:5] == b[:5])


def shared_with_right_alone(q, lang):
    text = plain_words(q[lang]["SoruTxt"])
    wrong = [w for a in ANSWERS[1:] for w in plain_words(q[lang][a])]
    for word in plain_words(q[lang]["DogruCevap"]):
        if any(kin(word, w) for w in wrong):
            continue
        hit = next((t for t in text if kin(word, t)), None)
        if hit:
            return hit
    return None


BACK_VOWELS, FRONT_VOWELS = set("aıouAIOU"), set("eiöüEİÖÜ")


def suffix_against_spelling(text):
    """Turkish suffixes after an apostrophe whose vowel does not follow the written name's last
    vowel by vowel harmony. Some are right (the suffix follows how the name is said:
    Babbage'in), so the list is for reading, not a rule."""
    found = []
    for name, suffix in re.findall(r"([^\W\d_]+)'([^\W\d_]+)", text):
        name_vowels = [c for c in name if c in BACK_VOWELS | FRONT_VOWELS]
        suffix_vowels = [c for c in suffix if c in BACK_VOWELS | FRONT_VOWELS]
        if name_vowels and suffix_vowels and (name_vowels[-1] in BACK_VOWELS) != (suffix_vowels[0] in BACK_VOWELS):
            found.append(f"{name}'{suffix}")
    return found


def report(title, items, show_all):
    print(f"  {title}: {len(items)}")
    for line in items if show_all else items[:10]:
        print(f"    {line}")
    if not show_all and len(items) > 10:
        print(f"    ... and {len(items) - 10} more (--all)")


def read_reports(path):
    """The lines of `quillmere-server --reports`: question, language, reports, reasons, texts."""
    text = sys.stdin.read() if path == "-" else pathlib.Path(path).read_text(encoding="utf-8")
    rows = []
    for number, line in enumerate(text.splitlines()):
        fields = line.split("\t")
        if number == 0 and fields[:1] == ["question"]:
            continue
        if len(fields) != 5 or not fields[0].isdigit() or not fields[2].isdigit() or fields[1].upper() not in LANGS:
            print(f"  (line {number + 1} of the reports is not a report line: {line!r})")
            continue
        rows.append({"question": int(fields[0]), "lang": fields[1].upper(), "count": int(fields[2]),
                     "reasons": fields[3], "texts": [t for t in fields[4].split(" | ") if t]})
    return rows


def print_reports(path, questions):
    by_number = {q["SoruID"]: q for q in questions}
    rows = read_reports(path)
    print(f"players' reports ({len(rows)} questions and languages, the most reported first):")
    for r in rows:
        q = by_number.get(r["question"])
        shown = (f"{q[r['lang']]['SoruTxt']} -> {q[r['lang']]['DogruCevap']!r}" if q and r["lang"] in q
                 else "(no such question in the sources)")
        print(f"  {r['question']} {r['lang']}: {r['count']} ({r['reasons']}): {shown}")
        for t in r["texts"]:
            print(f"      \"{t}\"")


def main():
    args = sys.argv[1:]
    show_all = "--all" in args
    reports = None
    if "--reports" in args:
        at = args.index("--reports")
        if at + 1 >= len(args):
            print("--reports needs a file (or - for standard input)", file=sys.stderr)
            return 2
        reports = args[at + 1]
    questions = load()
    level = [q for q in questions if q["SoruID"] <= LAST_LEVEL_QUESTION]
    games = {}
    for q in level:
        games.setdefault((q["SoruID"] - 1) // 10, []).append(q.get("rating", 0))
    print("mean difficulty rating of each game of ten (levels 1-8, easy / medium / hard):")
    for first in range(0, len(games), 3):
        print("  level " + str(first // 3 + 1) + ": " + " / ".join(
            f"{sum(games[g]) / len(games[g]):.1f}" for g in range(first, min(first + 3, len(games)))))
    reading_file = HERE / "second_reading.json"
    if reading_file.exists():
        reading = json.loads(reading_file.read_text(encoding="utf-8"))
        print("the second reading's mean of each level (1-8), per language:")
        for lang in LANGS:
            means = []
            for level_index in range(8):
                rs = [reading["ratings"][str(i)][lang] for i in range(30 * level_index + 1, 30 * level_index + 31)
                      if str(i) in reading["ratings"] and lang in reading["ratings"][str(i)]]
                means.append(f"{sum(rs) / len(rs):.2f}" if rs else "-")
            print(f"  {lang}: " + " / ".join(means))
        for lang in LANGS:
            judged = reading.get("home_knowledge", {}).get(lang, [])
            report(f"{lang}: questions judged home knowledge for its players",
                   [f"{j['question']}: {j['why']} ({j['decision']})" for j in judged], True)
    for lang in LANGS:
        print(f"{lang}:")
        longest = sum(length_shares(q, lang)[0] for q in level)
        shortest = sum(length_shares(q, lang)[1] for q in level)
        print(f"  right answer the longest: {100 * longest / len(level):.1f}%, "
              f"the shortest: {100 * shortest / len(level):.1f}% of {len(level)}")
        report("right answer 30% and 4 characters longer than every wrong one",
               [f"{q['SoruID']}: {q[lang]['DogruCevap']!r} vs {[q[lang][a] for a in ANSWERS[1:]]}"
                for q in level if stands_out(q, lang)], show_all)
        report("right answer the only one of several words",
               [f"{q['SoruID']}: {q[lang]['DogruCevap']!r}" for q in level if only_multiword(q, lang)], show_all)
        report("right answer the only one with an article",
               [f"{q['SoruID']}: {q[lang]['DogruCevap']!r}" for q in level if only_article(q, lang)], show_all)

        ranks = [numeric_rank(q, lang) for q in level]
        numeric = [q for q, r in zip(level, ranks) if r is not None]
        counts = [sum(1 for r in ranks if r == k) for k in range(4)]
        if numeric:
            print(f"  numeric options ({len(numeric)} questions): the right answer the smallest / second / third / "
                  f"largest value: " + " / ".join(f"{100 * c / len(numeric):.0f}%" for c in counts) +
                  f"; the value nearest the mean is right in {100 * sum(nearest_the_mean(q, lang) for q in numeric) / len(numeric):.0f}%")
        report("a word of the question shared with the right option alone (to read through)",
               [f"{q['SoruID']}: {w!r} in {q[lang]['SoruTxt']} -> {q[lang]['DogruCevap']!r}"
                for q in level for w in [shared_with_right_alone(q, lang)] if w], show_all)

        seen = {}
        same = []
        for q in questions:
            key = frozenset(fold(q[lang][a]) for a in ANSWERS)
            if key in seen:
                same.append(f"{seen[key]} and {q['SoruID']}: {sorted(key)}")
            seen.setdefault(key, q["SoruID"])
        report("questions with the same four options", same, show_all)

        strict, loose = [], []
        for q in level:
            for other in level:
                if other is q:
                    continue
                for a in ANSWERS:
                    option, text = q[lang][a], other[lang]["SoruTxt"]
                    line = f"option {option!r} of {q['SoruID']} in the text of {other['SoruID']}: {text}"
                    if gives_away(option, text):
                        strict.append(line)
                    elif named_in(option, text):
                        loose.append(line)
        report("an option of one question named in another's text (a name of several words or a "
               "quoted title; the content check refuses these)", strict, show_all)
        report("a single word of an option in another's text (to read through)", loose, show_all)

        marks = {}
        for q in questions:
            for m in ["SoruTxt"] + ANSWERS:
                for c in q[lang][m]:
                    if c in "\"'«»“”‘’„" or c == NBSP or c == "\u202f":
                        name = "no-break space" if c == NBSP else "narrow no-break space" if c == "\u202f" else c
                        marks[name] = marks.get(name, 0) + 1
        print(f"  quotes and no-break spaces: {marks}")
        if lang == "FR":
            bad = []
            for q in questions:
                for m in ["SoruTxt"] + ANSWERS:
                    t = q[lang][m]
                    if re.search(r"(^|[^\u00a0\d])[?!:;»]", t) or re.search(r"«(?!\u00a0)", t) or re.search(
                            r"(?<!\u00a0)»", t):
                        bad.append(f"{q['SoruID']} {m}: {t}")
            report("French punctuation without its no-break space", bad, show_all)
            report("French number parted from its unit by an ordinary space",
                   [f"{q['SoruID']} {m}: {q[lang][m]}" for q in questions for m in ["SoruTxt"] + ANSWERS
                    if re.search(r"\d (" + UNITS + r")(?![\w'’])", q[lang][m])], show_all)
        if lang == "TR":
            report("suffixes after an apostrophe against the spelling (right only when the name is "
                   "said so)",
                   [f"{q['SoruID']}: {w}" for q in questions for m in ["SoruTxt"] + ANSWERS
                    for w in suffix_against_spelling(q[lang][m])], show_all)
    if reports is not None:
        print_reports(reports, questions)
    return 0


if __name__ == "__main__":
    sys.exit(main())
