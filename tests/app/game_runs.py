"""What the whole-run tests of the game executable share: the two ways a run is made
(headless, or a window on SDL's offscreen video driver with its dummy sound driver), the
language a run left in its data folder's stored preferences, and how a test ends."""
import json
import os

OFFSCREEN = {"SDL_VIDEODRIVER": "offscreen", "SDL_AUDIODRIVER": "dummy"}
# name, the game's arguments, the environment the run adds
MODES = [("headless", ["--headless"], {}), ("window", [], OFFSCREEN)]


def stored_language(data_dir):
    """The language stored in data_dir's prefs.json, or a text saying why it cannot be read."""
    try:
        with open(os.path.join(data_dir, "prefs.json"), encoding="utf-8") as f:
            return json.load(f)["DilDeger"]["value"]
    except (OSError, ValueError, KeyError) as e:
        return f"unreadable ({e})"


def verdict(test, faults):
    """Prints each fault (or that the test passed) under the test's name; the exit status."""
    for fault in faults:
        print(f"{test}: {fault}")
    if not faults:
        print(f"{test}: passed")
    return 1 if faults else 0
