// The game's scenes: one builder per scene, registered by name. The first scene ("Apps")
// holds the two persistent objects.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>

#include "shell/scene_table.h"

namespace engine {
class Runtime;
}

namespace scenes {

// The scenes, their titles and back targets are listed in shell/scene_table.h.
inline constexpr const char* kFirstScene = shell::scene::kFirst;
// The scene names alone, in the table's order.
inline constexpr auto kSceneNames = [] {
  std::array<const char*, std::size(shell::scene::kScenes)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = shell::scene::kScenes[i].name;
  return names;
}();

// Registers every scene's builder with the runtime.
void registerAll(engine::Runtime& runtime);

}  // namespace scenes
