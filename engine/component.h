// Components are the game's code, attached to objects. The runtime calls their hooks:
// creation (when the scene builds them; a component added later gets its creation and start
// steps at the start of the next frame), start (after every creation step of that scene,
// before the first frame), every frame, every fixed step (0.02 s), and app paused/resumed. A component can schedule delayed calls and run
// waiting routines; both end when its object is removed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {

class Object;
class Runtime;

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The name the automation driver knows this component by ("AltinVeri", "Button").
  virtual const char* typeName() const = 0;

  Object& object() const { return *object_; }
  Runtime& runtime() const;
  // True once the object (or a parent) is removed, and for a component never attached. The
  // frame asks this of every component several times a frame, so the component keeps its own
  // copy of its object's mark, set by the object when it is marked.
  bool removed() const { return removed_; }

  // A state field exposed to the driver's `field` query, by its design name.
  nlohmann::json field(const std::string& name) const;
  std::vector<std::string> fieldNames() const;

  // Runs `op` after `seconds` of game time, in the first frame at or after that moment.
  // Not cancelled by stopAllRoutines(); never runs once the object is removed.
  void callLater(double seconds, std::function<void()> op);
  // Starts a waiting routine: it runs at once up to its first wait.
  void startRoutine(Routine routine);
  // Ends every waiting routine of this component (delayed calls stay).
  void stopAllRoutines();

 protected:
  friend class Runtime;
  virtual void onCreate() {}
  virtual void onStart() {}
  // The default hooks note that the component has none of its own, so that the frame stops
  // calling them; an override must not call them.
  virtual void onFrame(double dt);
  virtual void onFixedStep(double dt);
  virtual void onPause(bool /*paused*/) {}

  void expose(std::string name, std::function<nlohmann::json()> getter);

 private:
  friend class Object;
  friend std::shared_ptr<Component> owningPointer(Component* component);
  Object* object_ = nullptr;
  bool removed_ = true;  // the object's mark (see removed())
  bool started_ = false;
  bool frameHook_ = true;      // false: onFrame is the default, not called any more
  bool fixedStepHook_ = true;  // false: onFixedStep is the default, not called any more
  // Only the driver reads the fields, so they sit out of line: the component's own state then
  // follows close behind its table pointer and marks, in the memory every hook call reads.
  using Fields = std::vector<std::pair<std::string, std::function<nlohmann::json()>>>;
  std::unique_ptr<Fields> fields_;
};

}  // namespace engine
