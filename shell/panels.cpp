// Finding a panel's holder by tag (see panels.h).
#include "shell/panels.h"

#include "engine/runtime.h"

namespace shell {

engine::Object* shownWithTag(const engine::Runtime& rt, std::string_view tag) {
  for (engine::Object* o : rt.findAllByTag(tag))
    if (o->shown()) return o;
  return nullptr;
}

}  // namespace shell
