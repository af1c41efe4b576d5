// The on-screen keyboard's keys, shared by the panels that take typed text (the player's name,
// a question report's note): the letters of each game language in capitals or small letters,
// then the signs the panel takes, and the helpers that show them on the key objects the scene
// built. Text is handled a whole UTF-8 character at a time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace services {

// The most keys a keyboard shows: ten in a row, six rows.
inline constexpr int kKeyboardKeys = 60;

// The signs after the letters: a name's digits, "_" and "-"; a note's digits and punctuation.
enum class KeySigns { Name, Note };

// Which letters the keys show: the game language's, or the letters the other three languages
// add to them (a name may hold the letters of all four: "Çağrı" typed on English keys).
enum class LetterSet { Language, OtherLanguages };

// The key captions for `language` (0 English to 3 Turkish; another reads as English).
std::vector<std::string> keyboardKeys(int32_t language, bool capitals, KeySigns signs,
                                      LetterSet set = LetterSet::Language);

// Each key object shows the caption of the same index; the keys beyond the captions are hidden.
void showKeys(std::vector<engine::ObjRef>& keys, const std::vector<std::string>& captions);
// A control's caption: its own text, or its first child's.
void setCaption(engine::ObjRef& control, const std::string& caption);

// The whole UTF-8 characters of `text`, up to the first malformed one.
std::vector<std::string> characters(std::string_view text);

// `text` without its last whole character.
std::string withoutLastCharacter(const std::string& text);

}  // namespace services
