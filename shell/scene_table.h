// The game's scenes, listed once: each scene's name, the text id of its title, and where the
// back key (or the back control) leads from it. The builders that make each scene live above
// this folder, in scenes/scenes.cpp, whose table follows this one row for row (checked when it
// compiles). Code that loads a scene names it by these constants, never by a literal.
#pragma once

#include <cstdint>
#include <iterator>
#include <string_view>

#include "shell/text_ids.h"

namespace shell::scene {

inline constexpr const char* kApps = "Apps";
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kMod = "Mod";
inline constexpr const char* kLevels = "Levels";
inline constexpr const char* kClassic = "Classic";
inline constexpr const char* kSurvival = "Survival";
inline constexpr const char* kPicture = "Picture";
inline constexpr const char* kTrivia = "Trivia";

struct Scene {
  const char* name;
  int32_t title;     // shell/text_ids.h
  const char* back;  // the scene the back key loads; null: the game quits
};

// The first row is the first scene, which holds the two persistent objects. "Levels" goes back
// to "Mod" from its level list; from its difficulties it shows the list again (OyunDilAyar).
inline constexpr Scene kScenes[] = {
    {kApps, text_id::kTitleApps, nullptr},       {kMenu, text_id::kTitleMenu, kApps},
    {kMod, text_id::kTitleMod, kMenu},           {kLevels, text_id::kTitleLevels, kMod},
    {kClassic, text_id::kTitleClassic, kLevels}, {kSurvival, text_id::kTitleSurvival, kMod},
    {kPicture, text_id::kTitlePicture, kMod},    {kTrivia, text_id::kTitleTrivia, kMod},
};
inline constexpr const char* kFirst = kScenes[0].name;

// The row of a scene, or null for a name that is none.
constexpr const Scene* find(std::string_view name) {
  for (const Scene& s : kScenes)
    if (name == s.name) return &s;
  return nullptr;
}

// The title text id of a scene of the table (0 for a name that is none).
constexpr int32_t titleOf(std::string_view name) {
  const Scene* s = find(name);
  return s ? s->title : 0;
}

}  // namespace shell::scene
