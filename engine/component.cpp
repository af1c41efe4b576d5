// Components: driver fields, delayed calls and waiting routines (see component.h).
#include "engine/component.h"

#include "engine/object.h"
#include "engine/runtime.h"

namespace engine {

Runtime& Component::runtime() const { return object_->runtime(); }

// The object owns its components; a reference to one shares that ownership.
std::shared_ptr<Component> owningPointer(Component* component) {
  if (!component->object_) return nullptr;
  for (const auto& owned : component->object_->components())
    if (owned.get() == component) return owned;
  return nullptr;
}

void Component::expose(std::string name, std::function<nlohmann::json()> getter) {
  if (!fields_) fields_ = std::make_unique<Fields>();
  fields_->emplace_back(std::move(name), std::move(getter));
}

nlohmann::json Component::field(const std::string& name) const {
  if (fields_)
    for (const auto& [n, getter] : *fields_)
      if (n == name) return getter();
  return nullptr;
}

std::vector<std::string> Component::fieldNames() const {
  std::vector<std::string> names;
  if (fields_)
    for (const auto& f : *fields_) names.push_back(f.first);
  return names;
}

void Component::onFrame(double) {
  frameHook_ = false;
  runtime().frameHooksDropped_ = true;
}

void Component::onFixedStep(double) {
  fixedStepHook_ = false;
  runtime().fixedStepHooksDropped_ = true;
}

void Component::callLater(double seconds, std::function<void()> op) {
  runtime().scheduleCall(*this, seconds, std::move(op));
}

void Component::startRoutine(Routine routine) { runtime().startRoutine(*this, std::move(routine)); }

void Component::stopAllRoutines() { runtime().stopRoutines(*this); }

}  // namespace engine
