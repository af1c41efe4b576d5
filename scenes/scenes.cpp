// Registers every scene under its name.
#include "scenes/scenes.h"

#include <iterator>
#include <string_view>
#include <utility>

#include "engine/runtime.h"
#include "scenes/levels_scene.h"
#include "scenes/scene_builders.h"

namespace scenes {

namespace {

namespace scene = shell::scene;

// Each scene's builder, row for row with the scene table (shell/scene_table.h).
constexpr std::pair<const char*, void (*)(engine::Runtime&)> kBuilders[] = {
    {scene::kApps, buildApps},       {scene::kMenu, buildMenu},       {scene::kMod, buildMod},
    {scene::kLevels, buildLevels},   {scene::kClassic, buildClassic}, {scene::kSurvival, buildSurvival},
    {scene::kPicture, buildPicture}, {scene::kTrivia, buildTrivia},
};

// Compares names as text through string_view, because two equal literals need not share one
// address.
constexpr bool buildersFollowTheTable() {
  // The lengths are compared first because the loop indexes both arrays with the same i, and a
  // shorter scene table would be read past its end.
  if (std::size(kBuilders) != std::size(scene::kScenes)) return false;
  for (size_t i = 0; i < std::size(kBuilders); ++i)
    if (std::string_view(kBuilders[i].first) != scene::kScenes[i].name) return false;
  return true;
}
// Adding a scene to only one of the two lists, or swapping two rows, stops the build here.
static_assert(buildersFollowTheTable(), "every scene of the table has its builder, in the same order");

}  // namespace

void registerAll(engine::Runtime& rt) {
  // Each row unpacks into the scene's name and its builder.
  for (const auto& [name, build] : kBuilders) rt.registerScene(name, build);
}

}  // namespace scenes
