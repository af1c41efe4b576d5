// What the services subsystem puts on the persistent object "Sistem" (see persistent_object.h).
#include "engine/object.h"
#include "scenes/persistent_object.h"

namespace scenes {

void addServicesParts(engine::Object& /*sistem*/) {}

}  // namespace scenes
