#!/usr/bin/env python3
"""The placement rules of build_sets.py on small banks: each broken bank is refused with the
reason, the sound one passes."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "tools" / "questions"))
import build_sets  # noqa: E402

SUBJECTS = ["geography", "science", "nature", "arts", "literature", "music", "history", "sport", "film", "food"]


def bank(ratings_per_game):
    """Games of ten questions, each game one rating for all its ten subjects."""
    out = []
    for game, rating in enumerate(ratings_per_game):
        for i, subject in enumerate(SUBJECTS):
            out.append({"SoruID": 10 * game + i + 1, "subject": subject, "rating": rating})
    return out


class Placement(unittest.TestCase):
    def test_a_rising_or_level_curve_passes(self):
        self.assertEqual(build_sets.placement_faults(bank([1, 1, 2, 5])), [])

    def test_faults(self):
        def falling(b):
            return b

        def subject_twice(b):
            b[3]["subject"] = b[4]["subject"]
            return b

        def rating(value):
            def set_it(b):
                b[7]["rating"] = value
                return b
            return set_it

        def no_rating(b):
            del b[12]["rating"]
            return b

        cases = [
            ("a game easier than the one before", [2, 1], falling, "questions 11-20 (mean rating 1.0) are easier"),
            ("a subject asked twice in one game", [1, 2], subject_twice, "a subject asked twice"),
            ("a rating above 9", [1, 1], rating(10), "question 8: rating must be a whole number from 1 to 9"),
            ("a rating below 1", [1, 1], rating(0), "question 8: rating"),
            ("a rating that is not whole", [1, 1], rating(2.5), "question 8: rating"),
            ("a rating that is a truth value", [1, 1], rating(True), "question 8: rating"),
            ("no rating", [1, 1], no_rating, "question 13: rating"),
        ]
        for what, ratings, breaks, reason in cases:
            with self.subTest(what):
                faults = build_sets.placement_faults(breaks(bank(ratings)))
                self.assertTrue(any(reason in f for f in faults), faults)


def reading(means_per_level, lang_override=None):
    """A second reading of a bank of len(means_per_level) levels of 30 questions, every
    question of a level rated the same in every language."""
    ratings = {}
    for level, rating in enumerate(means_per_level):
        for i in range(30):
            ratings[str(30 * level + i + 1)] = {lang: rating for lang in build_sets.LANGS}
    if lang_override:
        lang_override(ratings)
    return {"ratings": ratings}


def level_bank(levels):
    return [{"SoruID": i + 1} for i in range(30 * levels)]


class SecondReading(unittest.TestCase):
    def test_a_rising_curve_passes(self):
        self.assertEqual(build_sets.second_reading_faults(level_bank(3), reading([2, 3, 5])), [])

    def test_faults(self):
        def turkish_level_two_easy(r):
            for i in range(31, 61):
                r[str(i)]["TR"] = 1

        def missing(r):
            del r["45"]["FR"]

        def not_whole(r):
            r["7"]["ES"] = 2.5

        cases = [
            ("a level as hard as the one before", [2, 2, 5], None, "EN: level 2 (second reading's mean 2.00) is not"),
            ("a level easier in one language", [2, 3, 5], turkish_level_two_easy, "TR: level 2"),
            ("a rating missing", [2, 3, 5], missing, "question 45: the second reading has no rating from 1 to 9 in FR"),
            ("a rating that is not whole", [2, 3, 5], not_whole, "question 7: the second reading has no rating"),
        ]
        for what, means, override, reason in cases:
            with self.subTest(what):
                faults = build_sets.second_reading_faults(level_bank(3), reading(means, override))
                self.assertTrue(any(reason in f for f in faults), faults)


if __name__ == "__main__":
    unittest.main()
