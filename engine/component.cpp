// Components: driver fields, delayed calls and waiting routines (see component.h).
#include "engine/component.h"

#include "engine/object.h"
#include "engine/runtime.h"

namespace engine {

Runtime& Component::runtime() const { return object_->runtime(); }

// The object owns its components; a reference to one shares that ownership.
std::shared_ptr<Component> owningPointer(Component* component) {
  const Object* object = component->object_;
  if (!object) return nullptr;
  for (const auto& owned : object->components())
    if (owned.get() == component) return owned;
  return nullptr;
}

void Component::expose(std::string name, std::function<nlohmann::json()> getter) {
  fields_.emplace_back(std::move(name), std::move(getter));
}

nlohmann::json Component::field(const std::string& name) const {
  for (const auto& [n, getter] : fields_)
    if (n == name) return getter();
  return nullptr;
}

std::vector<std::string> Component::fieldNames() const {
  std::vector<std::string> names;
  for (const auto& f : fields_) names.push_back(f.first);
  return names;
}

void Component::enableHook(Hook hook) {
  (hook == Hook::Frame ? frameHook_ : fixedStepHook_) = true;
  // Before the component is attached, the runtime lists it when it is registered.
  if (object_) runtime().listHooks(*this);
}

void Component::disableHook(Hook hook) {
  (hook == Hook::Frame ? frameHook_ : fixedStepHook_) = false;
  if (object_) (hook == Hook::Frame ? runtime().frameHooksDropped_ : runtime().fixedStepHooksDropped_) = true;
}

void Component::callLater(double seconds, std::function<void()> op) {
  runtime().scheduleCall(*this, seconds, std::move(op));
}

void Component::startRoutine(Routine routine) { runtime().startRoutine(*this, std::move(routine)); }

void Component::stopAllRoutines() { runtime().stopRoutines(*this); }

}  // namespace engine
