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
  Component() : apart_(std::make_unique<Apart>()) {}
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // The name the automation driver knows this component by ("AltinVeri", "Button").
  virtual const char* typeName() const = 0;

  Object& object() const { return *apart_->object; }
  Runtime& runtime() const;
  // True once the object (or a parent) is removed, and for a component never attached. Every
  // reference read asks it, so the component keeps its own copy of its object's mark, set by
  // the object when it is marked.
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
  // What the frame does not read sits apart, so that the component's own state follows close
  // behind its table pointer and marks: one hook call reads them all in one place.
  using Fields = std::vector<std::pair<std::string, std::function<nlohmann::json()>>>;
  struct Apart {
    Object* object = nullptr;
    Fields fields;  // read by the driver only
  };
  std::unique_ptr<Apart> apart_;
  bool removed_ = true;  // the object's mark (see removed())
  bool started_ = false;
  bool frameHook_ = true;      // false: onFrame is the default, not called any more
  bool fixedStepHook_ = true;  // false: onFixedStep is the default, not called any more
};

}  // namespace engine
