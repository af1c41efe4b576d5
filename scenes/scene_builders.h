// The builder of every scene; registerAll() in scenes.cpp puts them under their names.
#pragma once

namespace engine {
class Runtime;
}

namespace scenes {

void buildApps(engine::Runtime& rt);
void buildPicture(engine::Runtime& rt);
void buildClassic(engine::Runtime& rt);
void buildSurvival(engine::Runtime& rt);
void buildTrivia(engine::Runtime& rt);
void buildMenu(engine::Runtime& rt);
void buildMod(engine::Runtime& rt);

}  // namespace scenes
