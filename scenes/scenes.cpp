// Registers every scene under its name.
#include "scenes/scenes.h"

#include <iterator>
#include <utility>

#include "engine/runtime.h"
#include "scenes/levels_scene.h"
#include "scenes/scene_builders.h"

namespace scenes {

namespace {

// Each scene's builder; every name of kSceneNames has one.
constexpr std::pair<const char*, void (*)(engine::Runtime&)> kBuilders[] = {
    {"Apps", buildApps},         {"Menu", buildMenu},         {"Mod", buildMod},
    {"Levels", buildLevels},     {"Classic", buildClassic},   {"Survival", buildSurvival},
    {"Picture", buildPicture},   {"Trivia", buildTrivia},
};
static_assert(std::size(kBuilders) == std::size(kSceneNames), "a scene without a builder");

}  // namespace

void registerAll(engine::Runtime& rt) {
  for (const auto& [name, build] : kBuilders) rt.registerScene(name, build);
}

}  // namespace scenes
