// One frame through the backend (see frame.h).
#include "engine/frame.h"

#include "engine/backend.h"
#include "engine/runtime.h"

namespace engine {

bool frame(Runtime& runtime, Backend& backend, double seconds) {
  if (runtime.quitRequested()) return false;
  backend.pollEvents(runtime);
  runtime.tick(seconds);
  backend.present(runtime);
  return !runtime.quitRequested();
}

}  // namespace engine
