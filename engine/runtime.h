// The runtime: owns the object tree and the services, loads scenes, and runs the frame
// (see Runtime::tick for the order of a frame's steps). Single-threaded: everything here
// runs on the main thread; only web requests work in the background.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/file_writer.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/web.h"

namespace engine {

// Everything the runtime offers besides objects and time. The runtime owns them.
struct Services {
  // First, so that it goes last: the stores below hand it their writes until they go.
  std::unique_ptr<FileWriter> files;
  std::unique_ptr<Log> log;
  std::unique_ptr<Random> random;
  std::unique_ptr<Preferences> prefs;
  std::unique_ptr<Assets> assets;
  std::unique_ptr<WebClient> web;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<InstalledApps> apps;
  std::unique_ptr<AudioDevice> audio;
  std::unique_ptr<Settings> settings;
  std::filesystem::path dataDir;
};

using SceneBuilder = std::function<void(class Runtime&)>;

class Runtime {
 public:
  static constexpr double kFixedStep = 0.02;
  // The longest frame the game sees. A longer one (a breakpoint, a dragged window, a stalled
  // disk) counts as this long for game time and fixed steps alike, so the two never drift
  // apart and a hitch does not make the game jump ahead.
  static constexpr double kMaxFrameSeconds = 0.25;
  // Enough fixed steps for the longest frame and the part of a step left over from before.
  static constexpr int kMaxFixedStepsPerFrame = static_cast<int>(kMaxFrameSeconds / kFixedStep) + 1;

  explicit Runtime(Services services);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // ---- services
  Log& log() { return *s_.log; }
  Random& random() { return *s_.random; }
  Preferences& prefs() { return *s_.prefs; }
  // The durable writes of the player's files (file_writer.h); inline unless one was given.
  FileWriter& files() { return *s_.files; }
  const Assets& assets() const { return *s_.assets; }
  WebClient& web() { return *s_.web; }
  InstalledApps& apps() { return *s_.apps; }
  AudioDevice& audio() { return *s_.audio; }
  Settings& settings() { return *s_.settings; }
  const std::filesystem::path& dataDir() const { return s_.dataDir; }
  Input& input() { return input_; }

  // ---- scenes
  void registerScene(std::string name, SceneBuilder builder);
  bool hasScene(std::string_view name) const;
  std::vector<std::string> sceneNames() const;
  // Loads the scene between frames: at this frame's scene-change step, or at once when called
  // between frames (from a creation or start step: once the scene being loaded has run all
  // of them). A name that is not registered logs one line and changes nothing.
  void loadScene(std::string name);
  const std::string& activeScene() const { return activeScene_; }
  // Carries out a requested load now; the caller guarantees that no frame is running.
  void applyPendingLoad();

  // ---- objects
  // A new root object of the active scene.
  Object& create(std::string name);
  // Marks the object (and its branch) removed at once; it is destroyed at the end of the frame.
  void remove(Object& object);
  const std::vector<std::shared_ptr<Object>>& roots() const { return roots_; }
  // Objects with the tag, shown or not, depth first over the roots in creation order.
  std::vector<Object*> findAllByTag(std::string_view tag) const;
  Object* findByTag(std::string_view tag) const;
  // The first object with that name, shown or not / shown only.
  Object* findByName(std::string_view name) const;
  Object* findShownByName(std::string_view name) const;
  // The live component with that driver name, depth first over the roots: the first, or the
  // one at `index` among them.
  Component* findComponent(std::string_view typeName, size_t index = 0) const;
  template <class T>
  T* find() const {
    for (auto* c : components_)
      if (!c->removed())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }

  // ---- time and the frame
  double time() const { return time_; }
  uint64_t frameCount() const { return frame_; }
  void tick(double dt);
  // The platform reports that the app was paused (sent to the background) or resumed. While
  // it is paused, game time stands still: countdowns, delayed calls and fixed steps wait.
  void setPaused(bool paused);
  bool paused() const { return paused_; }

  // ---- platform
  void openUrl(const std::string& url) { s_.platform->openUrl(url); }
  // Network reachability, as a phone's game sees it: the platform reports a network
  // (setReachable: the --offline option, the driver's "net") and the web requests find the
  // server: not reachable after a request fails to get through, reachable again after one
  // gets through.
  bool reachable() const { return online_ && webReached_; }
  // The platform's report alone: whether it is worth sending a request to find out.
  bool online() const { return online_; }
  void setReachable(bool reachable) { online_ = reachable; }
  void quit();
  bool quitRequested() const { return quit_; }
  // Headless runs: every frame waits (up to this many wall seconds) for requests in flight,
  // so that a scripted run sees each answer in the frame after its request. 0 turns it off.
  void setWebWait(double seconds) { webWait_ = seconds; }
  // Headless runs: every frame starts by waiting for the file writer's writes and tasks asked
  // before it, so that a scripted run sees what each one leads to (a sign-in sent once its
  // key is stored) in the frame after it was asked. A window run never waits for the disk.
  void setWaitForWrites(bool wait) { waitForWrites_ = wait; }

 private:
  friend class Object;
  friend class Component;
  friend struct WaitSeconds;
  friend struct WaitWeb;

  struct DelayedCall {
    double due;
    uint64_t seq;
    uint64_t frameAdded;
    Component* owner;  // calls of removed owners are dropped before the owner is destroyed
    std::function<void()> op;
  };

  uint64_t nextObjectId() { return ++lastObjectId_; }
  void registerComponent(Component* c);
  // Puts the component in the lists of the hooks it has switched on and is not listed for.
  void listHooks(Component& c);
  void createAndStartPending();
  void settleHookLists();
  void scheduleCall(Component& owner, double seconds, std::function<void()> op);
  void startRoutine(Component& owner, Routine routine);
  void stopRoutines(Component& owner);
  void resumeRoutine(RunningRoutine* running);
  void scheduleWakeUp(RunningRoutine& running);
  void sweepRoutines();

  void stepInput();
  void stepFixed(double dt);
  void stepFrameHooks(double dt);
  template <class Call>
  void runHooks(std::vector<Component*>& list, bool Component::*hookOn, bool Component::*listed, bool& dropped,
                Call call);
  void stepDelayedCalls();
  void stepRoutines();
  void stepWebCompletions();
  void stepSceneChange();
  void flushRemovals();

  Services s_;
  Input input_;
  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  bool inFrame_ = false;
  bool building_ = false;
  bool loading_ = false;  // a scene is being built and started

  std::vector<std::shared_ptr<Object>> roots_;
  std::vector<Component*> components_;      // live components, creation order
  std::vector<Component*> frameHooks_;      // those of them that switched their frame hook on
  std::vector<Component*> fixedStepHooks_;  // those of them that switched their fixed-step hook on
  std::vector<Component*> pendingCreate_;   // built this scene load, creation not yet run
  std::vector<Component*> pendingStart_;    // created, start step not yet run
  bool removalsPending_ = false;
  // A hook list may hold a component that is removed (until the removals are carried out) or
  // not started yet (until its creation and start steps): only then does the hook loop look
  // at each component's marks before calling it.
  bool inactiveListed_ = false;
  // A component in that list switched its hook off: the list drops it after its next walk.
  bool frameHooksDropped_ = false;
  bool fixedStepHooksDropped_ = false;
  uint64_t lastObjectId_ = 0;

  double time_ = 0.0;
  double fixedAccumulator_ = 0.0;
  uint64_t frame_ = 0;
  bool paused_ = false;

  std::vector<DelayedCall> calls_;  // kept as a min-heap on (due, seq)
  uint64_t callSeq_ = 0;
  std::vector<std::shared_ptr<RunningRoutine>> routines_;  // start order
  RunningRoutine* runningRoutine_ = nullptr;
  uint64_t routineSeq_ = 0;
  bool routinesEnded_ = false;  // a routine ended or was stopped since the last sweep
  // When each routine waiting for seconds wakes up, kept as a min-heap on (due, start order),
  // so that a frame looks only at the routines that are due. An entry whose routine has ended or
  // waits for something else since is dropped when it comes up (or when the heap is rebuilt).
  struct WakeUp {
    double due;
    uint64_t startSeq;
    uint64_t waitCount;
    std::weak_ptr<RunningRoutine> running;
  };
  std::vector<WakeUp> wakeUps_;

  bool online_ = true;
  bool webReached_ = true;  // the last web request to complete got through
  bool quit_ = false;
  double webWait_ = 0.0;
  bool waitForWrites_ = false;
};

}  // namespace engine
