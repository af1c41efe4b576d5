// Components are the game's code, attached to objects. The runtime calls their hooks:
// creation (when the scene builds them; a component added later gets its creation and start
// steps at the start of the next frame), start (after every creation step of that scene,
// before the first frame), every frame and every fixed step (0.02 s) for a component that
// switched those hooks on (enableHook), and app paused/resumed. A component can schedule
// delayed calls and run waiting routines; both end when its object is removed.
#pragma once

#include <cstdint>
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
  // Called each frame / each fixed step only while the hook is switched on (enableHook). The
  // base versions do nothing, so an override may call them.
  virtual void onFrame(double /*dt*/) {}
  virtual void onFixedStep(double /*dt*/) {}
  virtual void onPause(bool /*paused*/) {}

  // The per-frame hooks a component uses, off until it switches them on: a component that
  // overrides onFrame or onFixedStep says so, usually in its constructor. Switched on from a
  // creation or start step, a hook runs from the first frame; from inside a frame, from the
  // next one. Switched off, it is not called again from that moment on.
  enum class Hook : std::uint8_t { Frame, FixedStep };
  void enableHook(Hook hook);
  void disableHook(Hook hook);

  void expose(std::string name, std::function<nlohmann::json()> getter);

 private:
  friend class Object;
  friend std::shared_ptr<Component> owningPointer(Component* component);
  Object* object_ = nullptr;
  // The fields the driver reads, by name.
  std::vector<std::pair<std::string, std::function<nlohmann::json()>>> fields_;
  bool removed_ = true;  // the object's mark (see removed())
  bool started_ = false;
  // Whether each hook is on, and whether the component is in the runtime's list for it (it
  // stays listed, skipped, until the frame's walk drops it).
  bool frameHook_ = false;
  bool fixedStepHook_ = false;
  bool frameListed_ = false;
  bool fixedStepListed_ = false;
};

}  // namespace engine
