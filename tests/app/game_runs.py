"""What the whole-run tests of the game executable share: the two ways a run is made
(headless, or a window on SDL's offscreen video driver with its dummy sound driver) and the
language a run left in its data folder's stored preferences."""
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
