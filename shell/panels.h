// Finding a panel by its holder's tag, as the menu operations do: only a tagged object that
// shows in the scene (the object and every parent shown) counts; a hidden one is as absent.
#pragma once

#include <string_view>

namespace engine {
class Object;
class Runtime;
}  // namespace engine

namespace shell {

// The first shown object carrying `tag`, depth first over the roots; null when none shows.
engine::Object* shownWithTag(const engine::Runtime& rt, std::string_view tag);

}  // namespace shell
