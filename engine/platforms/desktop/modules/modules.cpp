// Opening the game's shared modules on first use (see modules.h). A module, once open, stays
// open for the rest of the run: objects it made may live until the very end.
#include "engine/platforms/desktop/modules/modules.h"

#include <dlfcn.h>
#include <chrono>

#include <atomic>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/platforms/desktop/modules/module_entries.h"
#include "engine/runtime.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

struct Module {
  const char* file;
  void* handle = nullptr;
  bool tried = false;
  std::string error;  // why it could not be opened
};

Module windowModule{"libquillmere_window.so", nullptr, false, {}};
Module webModule{"libquillmere_web.so", nullptr, false, {}};
// Opened by the sound's own thread (makeLazySound), and touched by no other thread.
Module soundModule{"libquillmere_sound.so", nullptr, false, {}};

// Beside the executable (a build folder), else in the installed game's library folder.
void* openFile(Module& m) {
  if (m.tried) return m.handle;
  m.tried = true;
  std::error_code ec;
  const fs::path exeDir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  for (const fs::path& dir : {exeDir, (exeDir / QUILLMERE_INSTALLED_MODULES).lexically_normal()}) {
    const fs::path file = dir / m.file;
    if (!fs::exists(file, ec)) continue;
    // Functions are bound at their first call, as a program's own libraries are: binding every
    // function of SDL2 and its sixty libraries at the opening cost the window's start 0.5 to
    // 0.8 ms. The entry points are looked up at once (entryOf), so a module without them is
    // still found unusable here.
    m.handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (m.handle) return m.handle;
    const char* why = dlerror();
    m.error = why ? why : file.string();
    return nullptr;
  }
  m.error = std::string(m.file) + " not found beside " + exeDir.string();
  return nullptr;
}

// The entry point `name` of the module, or null; `why` says why when the module has just
// been found unusable (empty when that was told before).
template <class F>
F* entryOf(Module& m, const char* name, std::string& why) {
  const bool firstTry = !m.tried;
  void* handle = openFile(m);
  void* symbol = handle ? dlsym(handle, name) : nullptr;
  if (!symbol && (firstTry || handle)) {
    const char* error = handle ? dlerror() : m.error.c_str();
    why = std::string("Module cannot be used: ") + m.file + " (" + (error ? error : name) + ")";
  }
  return reinterpret_cast<F*>(symbol);
}

// The entry point `name` of the module, or null with one log line the first time.
template <class F>
F* entry(Module& m, const char* name, engine::Log& log) {
  std::string why;
  F* f = entryOf<F>(m, name, why);
  if (!why.empty()) log.write(why);
  return f;
}

// Until its first request it holds nothing. The first request opens the web module on a
// thread of its own (libcurl and its TLS stack take milliseconds to load, which a frame must
// not wait for); requests sent meanwhile wait here and go to the real client, in the order
// they were sent, at the first delivery after it is there. Only a run that waits for its
// requests (headless) waits for the opening.
class LazyWebClient final : public engine::WebClient {
  static constexpr const char* kNoThreads = "Web requests cannot be sent: no thread can be started";

 public:
  LazyWebClient(engine::Log& log, double* waited) : log_(log), waited_(waited) {}
  ~LazyWebClient() override {
    if (opener_.joinable()) opener_.join();
  }

  void send(engine::WebRequest request, Completion done) override {
    if (!opener_.joinable() && !adopted_) {
      try {
        opener_ = std::thread([this] {
          // Only this thread touches webModule and the two members below until the join.
          if (auto* make =
                  entryOf<decltype(quillmere_make_web_client)>(webModule, "quillmere_make_web_client", problem_)) {
            made_.reset(make());
            // The client's own threads could not start after this one did.
            if (!made_) problem_ = kNoThreads;
          }
          opened_.store(true, std::memory_order_release);
        });
      } catch (const std::system_error&) {
        // No thread can be started, and the web client needs threads of its own: every
        // request completes as a failed connection.
        problem_ = kNoThreads;
        opened_.store(true, std::memory_order_release);
        adopt();
      }
    }
    if (inner_) {
      inner_->send(std::move(request), std::move(done));
    } else if (adopted_) {
      unanswered_.push_back(std::move(done));  // a failed connection, delivered by the loop
    } else {
      waiting_.emplace_back(std::move(request), std::move(done));
    }
  }
  void deliverCompleted() override {
    if (opened_.load(std::memory_order_acquire)) adopt();
    if (inner_) inner_->deliverCompleted();
    for (auto& done : std::exchange(unanswered_, {})) {
      engine::WebResponse failed;
      failed.error = "no web client";
      done(std::move(failed));
    }
  }
  bool waitIdle(double seconds) override {
    const auto start = std::chrono::steady_clock::now();
    adopt();
    const bool idle = inner_ ? inner_->waitIdle(seconds) : true;
    if (waited_) *waited_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return idle;
  }
  int inFlight() const override {
    return (inner_ ? inner_->inFlight() : 0) + static_cast<int>(waiting_.size() + unanswered_.size());
  }

 private:
  // Takes the opened client (waiting for the opening if it is still going on) and hands it
  // the requests that waited; without a client they complete as failed connections.
  void adopt() {
    if (adopted_ || (!opened_.load(std::memory_order_acquire) && !opener_.joinable())) return;
    if (opener_.joinable()) opener_.join();
    adopted_ = true;
    inner_ = std::move(made_);
    if (!problem_.empty()) log_.write(problem_);
    for (auto& [request, done] : std::exchange(waiting_, {})) {
      if (inner_) inner_->send(std::move(request), std::move(done));
      else unanswered_.push_back(std::move(done));
    }
  }

  engine::Log& log_;
  double* waited_;  // the wall seconds spent in waitIdle(), when asked for
  std::unique_ptr<engine::WebClient> inner_;
  std::thread opener_;
  std::atomic<bool> opened_{false};  // the opener is done: joining it does not wait
  bool adopted_ = false;             // the opener has been joined
  std::vector<std::pair<engine::WebRequest, Completion>> waiting_;
  std::vector<Completion> unanswered_;
  // Written by the opener, read after joining it.
  std::unique_ptr<engine::WebClient> made_;
  std::string problem_;
};

// The thread that opens the window module ahead of openWindow(); only it touches windowModule
// until it is joined. A run that ends before it opens a window waits for it at the end.
struct Loader {
  std::thread thread;
  ~Loader() {
    if (thread.joinable()) thread.join();
  }
} windowLoader;

// The window module, opened once the thread opening it ahead is done.
Module& windowModuleOpened() {
  if (windowLoader.thread.joinable()) windowLoader.thread.join();
  return windowModule;
}

}  // namespace

void loadWindowModule() {
  try {
    windowLoader.thread = std::thread([] { openFile(windowModule); });
  } catch (const std::system_error&) {
    openFile(windowModule);  // no thread to spare: opened here
  }
}

std::unique_ptr<engine::Backend> openWindow(engine::Runtime& runtime, const engine::WindowOptions& options) {
  auto* open = entry<decltype(quillmere_open_window)>(windowModuleOpened(), "quillmere_open_window", runtime.log());
  return std::unique_ptr<engine::Backend>(open ? open(runtime, options) : nullptr);
}

std::unique_ptr<LazySound> makeLazySound(const engine::Assets& assets, engine::Log& log) {
  // Runs on the sound's own thread: the module is opened and the sound card opened there.
  auto make = [&assets, &log](std::string& problem) -> std::unique_ptr<engine::AudioDevice> {
    auto* open = entryOf<decltype(quillmere_open_sound)>(soundModule, "quillmere_open_sound", problem);
    return std::unique_ptr<engine::AudioDevice>(open ? open(assets, log) : nullptr);
  };
  return std::make_unique<LazySound>(assets, log, std::move(make));
}

bool renderShot(engine::Runtime& runtime, const std::filesystem::path& file, const engine::DrawStyle& style) {
  auto* render = entry<decltype(quillmere_render_shot)>(windowModuleOpened(), "quillmere_render_shot", runtime.log());
  return render && render(runtime, file, style);
}

std::unique_ptr<engine::WebClient> makeLazyWebClient(engine::Log& log, double* waited) {
  return std::make_unique<LazyWebClient>(log, waited);
}

}  // namespace engine
