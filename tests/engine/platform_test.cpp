// Desktop platform services: which sibling apps count as installed (XDG desktop entries),
// how an entry's Exec line is read, how extras reach the started program (argument and
// environment variable), package ids that could escape the applications folders, and which
// addresses are handed to xdg-open, and that the opener is started and waited for off the
// caller's thread. The started programs are small shell scripts that report through a FIFO,
// read with a bounded wait.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platforms/desktop/desktop_platform.h"
#include "tests/support/no_new_threads.h"
#include "tests/support/reaper.h"
#include "tests/support/test_runtime.h"

namespace fs = std::filesystem;
using engine::LaunchIntent;

namespace {

using testing_support::TempDir;

// Sets (or, given no value, unsets) an environment variable for the test's lifetime and puts
// the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

void writeFile(const fs::path& file, const std::string& text, bool executable = false) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
  if (executable) fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
}

// Everything written to the FIFO by one writer, waiting at most `timeoutMs` in all.
std::string readFifo(int fd, int timeoutMs) {
  std::string data;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd pfd{fd, POLLIN, 0};
    if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0) break;
    char buf[4096];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      data.append(buf, static_cast<size_t>(n));
    } else if (n == 0 && !data.empty()) {
      break;  // the writer is done
    }
  }
  return data;
}

// A FIFO the started programs write their report into; opened before they start.
class Report {
 public:
  explicit Report(fs::path path) : path_(std::move(path)) {
    if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    fd_ = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  ~Report() { ::close(fd_); }
  const fs::path& path() const { return path_; }
  std::string read() { return readFifo(fd_, 10000); }

 private:
  fs::path path_;
  int fd_ = -1;
};

// ---------------------------------------------------------------------------------------
// Exec lines

TEST(DesktopExec, QuotingEscapesAndFieldCodes) {
  struct Case {
    const char* exec;
    std::optional<std::vector<std::string>> words;
  };
  using W = std::vector<std::string>;
  const Case cases[] = {
      {"sibling", W{"sibling"}},
      {"/opt/app/bin/run --flag  value", W{"/opt/app/bin/run", "--flag", "value"}},
      {R"(run "two words" plain)", W{"run", "two words", "plain"}},
      {R"(run "say \\"hi\\"" "cost \\$5" "back\\\\slash")", W{"run", "say \"hi\"", "cost $5", "back\\slash"}},
      {"run %U", W{"run"}},
      {"run %f --then %F %u %i %c %k", W{"run", "--then"}},
      {"run --file=%f", W{"run", "--file="}},
      {"run 100%%", W{"run", "100%"}},
      {R"(run "")", W{"run", ""}},
      {R"(run a\sb)", W{"run", "a", "b"}},  // \s is a space, and a blank splits words
      {R"(run "a\sb")", W{"run", "a b"}},
      {R"(run "unterminated)", std::nullopt},
      {"", W{}},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::parseDesktopExec(c.exec), c.words) << c.exec;
}

// ---------------------------------------------------------------------------------------
// The installed-apps bridge

class DesktopAppsTest : public testing::Test {
 protected:
  fs::path home() const { return dir.path() / "data-home" / "applications"; }
  fs::path shared() const { return dir.path() / "data-dir-2" / "applications"; }

  // A desktop entry whose program writes its arguments and $arguments to the report FIFO.
  void installRecorder(const fs::path& folder, const std::string& package, const std::string& execTail) {
    fs::path script = dir.path() / ("record-" + package + ".sh");
    writeFile(script,
              "#!/bin/sh\n"
              "{ for a in \"$@\"; do printf 'arg:%s\\n' \"$a\"; done; printf 'env:%s\\n' \"$arguments\"; } > '" +
                  report.path().string() + "'\n",
              /*executable=*/true);
    writeFile(folder / (package + ".desktop"),
              "[Desktop Entry]\nType=Application\nName=Sibling\nExec=" + script.string() + execTail +
                  "\n\n[Desktop Action other]\nExec=/bin/false\n");
  }

  TempDir dir;
  ScopedEnv dataHome{"XDG_DATA_HOME", (dir.path() / "data-home").string()};
  ScopedEnv dataDirs{"XDG_DATA_DIRS",
                     (dir.path() / "data-dir-1").string() + ":" + (dir.path() / "data-dir-2").string()};
  Report report{dir.path() / "report"};
  std::unique_ptr<engine::InstalledApps> apps = engine::makeDesktopApps();
};

TEST_F(DesktopAppsTest, AnAppIsInstalledWhenItsEntryIsInAnApplicationsFolder) {
  writeFile(home() / "org.example.wordweave.desktop", "[Desktop Entry]\nExec=/bin/true\n");
  writeFile(shared() / "org.example.mazerun.desktop", "[Desktop Entry]\nExec=/bin/true\n");
  writeFile(shared() / "org.example.wordweave.desktop", "[Desktop Entry]\nExec=/bin/true\n");

  EXPECT_TRUE(apps->available());
  auto user = apps->launchIntentFor("org.example.wordweave");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->package, "org.example.wordweave");
  EXPECT_EQ(fs::path(user->entry), home() / "org.example.wordweave.desktop");  // the user's own first
  auto system = apps->launchIntentFor("org.example.mazerun");
  ASSERT_TRUE(system);
  EXPECT_EQ(fs::path(system->entry), shared() / "org.example.mazerun.desktop");
  EXPECT_FALSE(apps->launchIntentFor("org.example.absent"));
  EXPECT_FALSE(apps->launchIntentFor("org.example.WORDWEAVE"));
}

TEST_F(DesktopAppsTest, PackageIdsThatCouldLeaveTheFolderAreRefused) {
  // Files that a path trick would reach.
  writeFile(dir.path() / "data-home" / "escape.desktop", "[Desktop Entry]\nExec=/bin/true\n");
  writeFile(home() / "sub" / "entry.desktop", "[Desktop Entry]\nExec=/bin/true\n");
  writeFile(home() / "ok.desktop", "[Desktop Entry]\nExec=/bin/true\n");
  const std::string ids[] = {"../escape", "sub/entry",  "/etc/passwd",          "",
                             "has space", "semi;colon", std::string("ok\0", 3), "ok\n"};
  for (const auto& id : ids) {
    EXPECT_FALSE(apps->launchIntentFor(id)) << id;
  }
  EXPECT_FALSE(apps->start(LaunchIntent{"../escape", (dir.path() / "data-home" / "escape.desktop").string(), {}}));
  // An intent whose entry does not belong to its package is refused too.
  EXPECT_FALSE(apps->start(LaunchIntent{"ok", (dir.path() / "data-home" / "escape.desktop").string(), {}}));
}

TEST_F(DesktopAppsTest, StartPassesEachExtraAsArgumentAndEnvironmentVariable) {
  installRecorder(home(), "org.example.sibling", R"( "two words" plain %U)");
  auto intent = apps->launchIntentFor("org.example.sibling");
  ASSERT_TRUE(intent);
  intent->putExtra("arguments", "from quillmere; $HOME `x` \"q\"");
  ASSERT_TRUE(apps->start(*intent));
  EXPECT_EQ(report.read(),
            "arg:two words\n"
            "arg:plain\n"
            "arg:--arguments=from quillmere; $HOME `x` \"q\"\n"
            "env:from quillmere; $HOME `x` \"q\"\n");
}

TEST_F(DesktopAppsTest, StartFailsForBrokenEntriesAndExtras) {
  installRecorder(home(), "org.example.sibling", "");
  auto intent = apps->launchIntentFor("org.example.sibling");
  ASSERT_TRUE(intent);
  LaunchIntent badKey = *intent;
  badKey.putExtra("a=b", "1");
  EXPECT_FALSE(apps->start(badKey));
  LaunchIntent emptyKey = *intent;
  emptyKey.putExtra("", "1");
  EXPECT_FALSE(apps->start(emptyKey));

  writeFile(home() / "org.example.noprogram.desktop", "[Desktop Entry]\nExec=/no/such/program --x\n");
  writeFile(home() / "org.example.noexec.desktop", "[Desktop Entry]\nName=No Exec\n");
  writeFile(home() / "org.example.quote.desktop", "[Desktop Entry]\nExec=/bin/true \"open\n");
  for (const char* id : {"org.example.noprogram", "org.example.noexec", "org.example.quote"}) {
    auto i = apps->launchIntentFor(id);
    ASSERT_TRUE(i) << id;
    EXPECT_FALSE(apps->start(*i)) << id;
  }
}

TEST(NoApps, HasNoBridge) {
  auto apps = engine::makeNoApps();
  EXPECT_FALSE(apps->available());
  EXPECT_FALSE(apps->launchIntentFor("org.example.anything"));
  EXPECT_FALSE(apps->start(LaunchIntent{"org.example.anything", "/bin/true", {}}));
}

// ---------------------------------------------------------------------------------------
// Opening addresses

TEST(DesktopPlatform, OnlyWebAddressesReachTheOpener) {
  TempDir dir;
  Report report(dir.path() / "report");
  writeFile(dir.path() / "bin" / "xdg-open",
            "#!/bin/sh\nprintf 'open:%s\\n' \"$@\" > '" + report.path().string() + "'\n",
            /*executable=*/true);
  ScopedEnv path("PATH", (dir.path() / "bin").string() + ":/usr/bin:/bin");
  auto platform = engine::makeDesktopPlatform();
  for (const char* refused : {"file:///etc/passwd", "--help", "javascript:alert(1)", "", "/tmp/x.desktop"})
    platform->openUrl(refused);
  platform->openUrl("https://example.org/a b?c=1&d=\"2\"");
  EXPECT_EQ(report.read(), "open:https://example.org/a b?c=1&d=\"2\"\n");
}

// ---------------------------------------------------------------------------------------
// The session bus

// A window run on a desktop without a session bus address keeps libdbus from launching a bus
// (the address becomes "disabled:"), and the programs the game starts find the environment as
// it was; an address that is there is left as it is and handed on.
TEST(SessionBus, NoneIsLaunchedAndStartedProgramsGetTheEnvironmentAsItWas) {
  TempDir dir;
  ScopedEnv path("PATH", (dir.path() / "bin").string() + ":/usr/bin:/bin");
  auto platform = engine::makeDesktopPlatform();
  struct Case {
    const char* what;
    std::optional<std::string> address;
    const char* inGame;
    const char* handedOn;
  } cases[] = {
      {"no bus", std::nullopt, "disabled:", "none"},
      {"a bus", "unix:path=/run/user/1000/bus", "unix:path=/run/user/1000/bus", "unix:path=/run/user/1000/bus"},
  };
  int n = 0;
  for (const auto& c : cases) {
    Report report(dir.path() / ("report" + std::to_string(n++)));
    writeFile(dir.path() / "bin" / "xdg-open",
              "#!/bin/sh\nprintf 'bus:%s\\n' \"${DBUS_SESSION_BUS_ADDRESS-none}\" > '" + report.path().string() + "'\n",
              /*executable=*/true);
    ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", c.address);
    engine::preventSessionBusLaunch();
    const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_STREQ(now ? now : "none", c.inGame) << c.what;
    platform->openUrl("https://example.org/");
    EXPECT_EQ(report.read(), std::string("bus:") + c.handedOn + "\n") << c.what;
  }
}

// ---------------------------------------------------------------------------------------
// Who waits for the opener

// A program starter that holds every start until the test lets it go, and keeps what each
// was given and on which thread. Shared, since the opener's threads may outlive the test.
struct HeldStarts {
  std::mutex mutex;
  std::condition_variable changed;
  bool letGo = false;
  std::vector<std::vector<std::string>> started;
  std::vector<std::thread::id> threads;

  static engine::ProgramStarter starter(const std::shared_ptr<HeldStarts>& held) {
    return [held](const std::string&, const std::vector<std::string>& args,
                  const std::vector<std::string>&) -> std::optional<pid_t> {
      std::unique_lock lock(held->mutex);
      held->started.push_back(args);
      held->threads.push_back(std::this_thread::get_id());
      held->changed.notify_all();
      held->changed.wait(lock, [&] { return held->letGo; });
      return std::nullopt;
    };
  }
  void release() {
    std::lock_guard lock(mutex);
    letGo = true;
    changed.notify_all();
  }
  bool waitStarted(size_t n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return started.size() >= n; });
  }
};

TEST(DesktopPlatform, AnAddressReturnsAtOnceWhileItsOpenerIsStillStarting) {
  TempDir dir;
  writeFile(dir.path() / "bin" / "xdg-open", "#!/bin/sh\n", /*executable=*/true);
  ScopedEnv path("PATH", (dir.path() / "bin").string() + ":/usr/bin:/bin");
  auto held = std::make_shared<HeldStarts>();
  auto platform = engine::makeDesktopPlatform(HeldStarts::starter(held));
  // Addresses as a catalogue could send them: the opener gets each as one argument, unchanged.
  const std::vector<std::string> urls = {
      "https://example.org/a b?c=1&d=\"2\"",
      "http://example.org/$(touch x);`id`|&>y 'q'",
      "HTTPS://EXAMPLE.ORG/Ünicode/%20?x=\\n",
  };
  {
    testing_support::Reaper reaper([held] { held->release(); });
    for (const auto& url : urls) platform->openUrl(url);  // each start is held
    EXPECT_FALSE(reaper.done()) << "openUrl waited for the opener to start";
  }
  ASSERT_TRUE(held->waitStarted(urls.size()));
  held->release();
  std::vector<std::vector<std::string>> expected;
  for (const auto& url : urls) expected.push_back({"xdg-open", url});
  std::lock_guard lock(held->mutex);
  auto started = held->started;
  std::sort(started.begin(), started.end());  // the starts run side by side
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(started, expected);
  for (auto id : held->threads) EXPECT_NE(id, std::this_thread::get_id());
}

// The process state letter of /proc/PID/stat ('Z' for a zombie), or none once it is gone.
std::optional<char> processState(pid_t pid) {
  // Read with read(2): the process may be reaped between the opening and the reading, which
  // then fails (a stream would throw).
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char buf[512];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  ::close(fd);
  if (n <= 0) return std::nullopt;
  const std::string text(buf, static_cast<size_t>(n));
  size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 >= text.size()) return std::nullopt;
  return text[close + 2];
}

// Waits, at most ten seconds, until the process is in a state `ok` accepts.
bool waitForState(pid_t pid, const std::function<bool(std::optional<char>)>& ok) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ok(processState(pid))) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(DesktopPlatform, TheOpenerRunsOnWithoutTheGameAndIsReapedWhenItEnds) {
  for (const bool threads : {true, false}) {
    SCOPED_TRACE(threads ? "waited for on a thread of its own" : "no thread can be started");
    TempDir dir;
    Report report(dir.path() / "report");
    const fs::path go = dir.path() / "go";
    ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
    // The opener says who it is and what it got, then waits until the test lets it go.
    writeFile(dir.path() / "bin" / "xdg-open",
              "#!/bin/sh\nprintf '%s %s\\n' \"$$\" \"$*\" > '" + report.path().string() + "'\nread line < '" +
                  go.string() + "'\n",
              /*executable=*/true);
    ScopedEnv path("PATH", (dir.path() / "bin").string() + ":/usr/bin:/bin");
    auto platform = engine::makeDesktopPlatform();
    auto letGo = [go] {
      int fd = ::open(go.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd >= 0) {
        (void)!::write(fd, "\n", 1);
        ::close(fd);
      }
    };
    const std::string url = "https://example.org/dev?x=1&y=\"two words\"";
    {
      testing_support::Reaper reaper(letGo);
      std::optional<testing_support::NoNewThreads> noThreads;
      if (!threads) noThreads.emplace();
      platform->openUrl(url);
      noThreads.reset();
      EXPECT_FALSE(reaper.done()) << "openUrl waited for the opener to end";
    }
    const std::string said = report.read();
    const size_t space = said.find(' ');
    ASSERT_NE(space, std::string::npos) << said;
    const pid_t opener = std::stoi(said.substr(0, space));
    EXPECT_EQ(said.substr(space + 1), url + "\n");
    EXPECT_TRUE(processState(opener).has_value()) << "the opener still runs";

    letGo();
    if (!threads) {
      ASSERT_TRUE(waitForState(opener, [](auto s) { return s == 'Z'; }));
      platform->openUrl("file:///not/opened");  // the next start reaps what has ended
      EXPECT_FALSE(processState(opener).has_value()) << "the opener is still a zombie";
    } else {
      EXPECT_TRUE(waitForState(opener, [](auto s) { return !s.has_value(); }))
          << "the opener stays a zombie: state " << processState(opener).value_or('?');
    }
  }
}

}  // namespace
