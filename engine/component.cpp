// Components: driver fields, delayed calls and waiting routines (see component.h).
#include "engine/component.h"

#include "engine/object.h"
#include "engine/runtime.h"

namespace engine {

// Needs an attached component: the object pointer is null until then, so a constructor must not
// call this, callLater() or the routine methods.
Runtime& Component::runtime() const { return apart_->object->runtime(); }

// The object owns its components; a reference to one shares that ownership.
std::shared_ptr<Component> owningPointer(Component* component) {
  const Object* object = component->apart_->object;
  if (!object) return nullptr;
  // The object's own pointer is returned because a new shared_ptr made from the raw address would
  // start a second count and delete the component twice.
  for (const auto& owned : object->components())
    if (owned.get() == component) return owned;
  return nullptr;
}

void Component::expose(std::string name, std::function<nlohmann::json()> getter) {
  apart_->fields.emplace_back(std::move(name), std::move(getter));
}

nlohmann::json Component::field(const std::string& name) const {
  // expose() does not check for duplicates, so the first getter registered under a name wins; an
  // unknown name gives JSON null.
  for (const auto& [n, getter] : apart_->fields)
    if (n == name) return getter();
  return nullptr;
}

std::vector<std::string> Component::fieldNames() const {
  std::vector<std::string> names;
  for (const auto& f : apart_->fields) names.push_back(f.first);
  return names;
}

void Component::onFrame(double) {
  // Virtual dispatch lands here only without an override, so one call is enough to clear the flag.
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
