// The builder of scene "Levels" (levels_scene.cpp).
#pragma once

namespace engine {
class Runtime;
}

namespace scenes {

void buildLevels(engine::Runtime& rt);

}  // namespace scenes
