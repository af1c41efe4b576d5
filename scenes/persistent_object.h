// The two persistent objects that the first scene creates (see shell/persistence.h).
#pragma once

namespace engine {
class Object;
class Runtime;
}

namespace scenes {

// The object tagged "DonTLoad" with the services every scene uses.
engine::Object& buildPersistentObject(engine::Runtime& rt);
// The object tagged "DonTLoadA": the background drawn under every scene.
engine::Object& buildSecondPersistentObject(engine::Runtime& rt);

}  // namespace scenes
