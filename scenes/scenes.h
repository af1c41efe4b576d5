// The game's scenes: one builder per scene, registered by name. The first scene ("Apps")
// holds the two persistent objects.
#pragma once

namespace engine {
class Runtime;
}

namespace scenes {

inline constexpr const char* kFirstScene = "Apps";
inline constexpr const char* kSceneNames[] = {"Apps",    "Menu",     "Mod",     "Levels",
                                              "Classic", "Survival", "Picture", "Trivia"};

// Registers every scene's builder with the runtime.
void registerAll(engine::Runtime& runtime);

}  // namespace scenes
