// Test runtime and fakes (see test_runtime.h).
#include "tests/support/test_runtime.h"

#include <stdlib.h>
#include <cmath>
#include <stdexcept>

#include "engine/platforms/headless/headless.h"

namespace testing_support {

// Answers web requests from a table and builds a runtime around the fakes. send() queues a
// finished response, or parks the request while its URL is held; release() moves parked requests
// to the queue, and callbacks run only in deliverCompleted(). The TestRuntime constructor fills
// the services, wraps them and hands them to the runtime, whose time then moves in fixed ticks.
void FakeWeb::answer(const std::string& url, std::string body, long status) {
  answers_[url] = {std::move(body), status};
}

engine::WebResponse FakeWeb::respond(const engine::WebRequest& request) const {
  engine::WebResponse r;
  auto it = answers_.find(request.url);
  // A limit of 0 means no limit, and a body of exactly the limit still passes.
  if (it != answers_.end() && request.maxBodyBytes != 0 && it->second.body.size() > request.maxBodyBytes) {
    r.error = "the answer is longer than the request's limit";  // as the real client fails it
    r.tooLong = true;
  } else if (it != answers_.end()) {
    r.connected = true;
    r.status = it->second.status;
    r.body = it->second.body;
  } else {
    r.error = "Cannot connect to destination host";
  }
  return r;
}

void FakeWeb::send(engine::WebRequest request, Completion done) {
  sent.push_back(request);
  if (held_.contains(request.url)) {
    waiting_.emplace_back(std::move(request), std::move(done));
    return;
  }
  // The answer is looked up now, so a later answer() or refuse() does not change a response
  // already queued.
  queue_.emplace_back(respond(request), std::move(done));
}

void FakeWeb::release(const std::string& url) {
  held_.erase(url);
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->first.url != url) {
      ++it;
      continue;
    }
    queue_.emplace_back(respond(it->first), std::move(it->second));
    it = waiting_.erase(it);
  }
}

void FakeWeb::deliverCompleted() {
  // The queue is emptied before the callbacks run, so a callback that sends again fills the new
  // queue and cannot disturb this loop.
  auto ready = std::exchange(queue_, {});
  for (auto& [response, done] : ready) done(std::move(response));
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillmere-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern holds the real path afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

TestRuntime::TestRuntime(TestRuntimeOptions options) {
  engine::Services s;
  s.log = std::make_unique<engine::Log>(options.echoLog);
  s.random = std::make_unique<engine::Random>(options.seed);
  s.prefs = options.prefs ? std::move(options.prefs) : std::make_unique<engine::MemoryPreferences>();
  s.files = std::move(options.files);
  s.assets = std::make_unique<engine::Assets>(options.assets);
  if (options.web) {
    s.web = std::move(options.web);
  } else {
    auto web = std::make_unique<FakeWeb>();
    fakeWeb_ = web.get();
    s.web = std::move(web);
  }
  s.audio = options.audio ? options.audio(*s.assets, *s.log) : engine::makeSilentAudio(*s.assets);
  s.apps = std::move(options.apps);
  s.settings = std::make_unique<engine::Settings>();
  // data_ is declared before rt_, so the runtime is destroyed before its folder is removed.
  s.dataDir = options.dataDir.empty() ? data_.path() : options.dataDir;
  recorders_ = app::wrapInRecorders(s);
  rt_ = std::make_unique<engine::Runtime>(std::move(s));
}

void TestRuntime::advance(double seconds) {
  // Rounded to the nearest frame, since the division may land just below a whole number; 0.5 s
  // gives 30 frames.
  int n = static_cast<int>(std::llround(seconds / engine::HeadlessBackend::kFrameSeconds));
  frames(n);
}

void TestRuntime::frames(int n) {
  for (int i = 0; i < n; ++i) rt_->tick(engine::HeadlessBackend::kFrameSeconds);
}

}  // namespace testing_support
