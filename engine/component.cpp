// Components: driver fields, delayed calls and waiting routines (see component.h).
#include "engine/component.h"

#include "engine/object.h"
#include "engine/runtime.h"

namespace engine {

Runtime& Component::runtime() const { return object_->runtime(); }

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

void Component::callLater(double seconds, std::function<void()> op) {
  runtime().scheduleCall(*this, seconds, std::move(op));
}

void Component::startRoutine(Routine routine) { runtime().startRoutine(*this, std::move(routine)); }

void Component::stopAllRoutines() { runtime().stopRoutines(*this); }

}  // namespace engine
