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


if __name__ == "__main__":
    unittest.main()
