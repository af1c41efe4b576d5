// Desktop platform services (see desktop_platform.h): opening an address with xdg-open, and the
// installed-apps bridge over XDG desktop entries. Programs are started with posix_spawn (never
// through a shell), detached from the game in a session of their own, with their standard
// streams on /dev/null; a thread of their own waits for each to end, so none stays a zombie.
// Relies on: POSIX process calls; the XDG base-directory and desktop-entry conventions.
#include "engine/platforms/desktop/desktop_platform.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/assets.h"  // readFile

extern char** environ;

namespace engine {

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------
// [SECTION] Starting programs

// The program to run: a name with a slash is taken as it is, a bare name is looked up in the
// search path given ($PATH as the main thread read it: another thread does not read the
// environment, which is not safe to read beside a change).
std::optional<std::string> findProgram(const std::string& name, std::string_view path) {
  auto runnable = [](const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (runnable(name)) return name;
    return std::nullopt;
  }
  while (true) {
    size_t colon = path.find(':');
    std::string_view dir = path.substr(0, colon);
    if (!dir.empty()) {
      std::string candidate = std::string(dir) + "/" + name;
      if (runnable(candidate)) return candidate;
    }
    if (colon == std::string_view::npos) break;
    path.remove_prefix(colon + 1);
  }
  return std::nullopt;
}

std::string searchPath() {
  const char* env = std::getenv("PATH");
  return env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
}

// The session bus address that preventSessionBusLaunch() sets, which programs the game starts
// do not inherit.
constexpr const char* kSessionBusVariable = "DBUS_SESSION_BUS_ADDRESS";
constexpr const char* kNoSessionBus = "disabled:";
bool sessionBusDisabledHere = false;

std::vector<std::string> currentEnvironment() {
  std::vector<std::string> env;
  const std::string disabled = std::string(kSessionBusVariable) + "=" + kNoSessionBus;
  for (char** e = environ; e && *e; ++e)
    if (!sessionBusDisabledHere || *e != disabled) env.emplace_back(*e);
  return env;
}

// Starts the program in a session of its own, with its standard streams on /dev/null, no other
// descriptor of the game, no blocked or ignored signal. posix_spawn does not copy the game's
// memory map the way fork does (a copy of a large process takes milliseconds, and holds up
// the game's other threads while it is made), and it reports a failed execve itself. The
// child is the caller's: someone must wait for it (reapWhenEnded).
std::optional<pid_t> spawnDetached(const std::string& program, const std::vector<std::string>& args,
                                   const std::vector<std::string>& env) {
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (::posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
  if (::posix_spawnattr_init(&attributes) != 0) {
    ::posix_spawn_file_actions_destroy(&actions);
    return std::nullopt;
  }
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  bool ready =
      ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDWR, 0) == 0 &&
      ::posix_spawn_file_actions_adddup2(&actions, 0, 1) == 0 &&
      ::posix_spawn_file_actions_adddup2(&actions, 0, 2) == 0 &&
      ::posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0 &&
      ::posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
      ::posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
      ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  pid_t child = -1;
  if (ready) ready = ::posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0;
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (!ready) return std::nullopt;
  return child;
}

void waitFor(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

// Children that ended with no thread to wait for them are reaped by the next start on the
// main thread (reapEnded), so that none stays a zombie for long.
std::mutex unreapedMutex;
std::vector<pid_t> unreaped;

void reapEnded() {
  std::lock_guard lock(unreapedMutex);
  std::erase_if(unreaped, [](pid_t child) {
    int status = 0;
    pid_t r = ::waitpid(child, &status, WNOHANG);
    return r == child || (r < 0 && errno == ECHILD);
  });
}

void reapLater(pid_t child) {
  std::lock_guard lock(unreapedMutex);
  unreaped.push_back(child);
}

// Waits for the child on a thread of its own, which ends with it: the program may run for as
// long as it likes (a browser started by the opener), and the game never keeps a zombie. The
// thread touches nothing but the child's id, so it may still be waiting when the game ends.
void reapWhenEnded(pid_t child) {
  try {
    std::thread([child] { waitFor(child); }).detach();
  } catch (const std::system_error&) {
    reapLater(child);
  }
}

// ---------------------------------------------------------------------------------------
// [SECTION] Opening addresses

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

class DesktopPlatform final : public Platform {
 public:
  explicit DesktopPlatform(ProgramStarter start) : start_(std::move(start)) {}

  void openUrl(const std::string& url) override {
    reapEnded();
    // Addresses can come from the server's catalogue; only web addresses go to the opener,
    // which would otherwise also open local files and run desktop entries.
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) return;
    if (url.find('\0') != std::string::npos) return;
    // The search path and the environment are read here, where nothing changes them under
    // the reader; finding the opener, starting it and waiting for it to end happen on a
    // thread of its own, so that the press that opens the address returns at once.
    auto open = [start = start_, path = searchPath(), env = currentEnvironment(), url]() -> std::optional<pid_t> {
      auto opener = findProgram("xdg-open", path);
      if (!opener) return std::nullopt;  // no opener on this system: nothing to do
      return start(*opener, {"xdg-open", url}, env);
    };
    try {
      std::thread([open] {
        if (auto child = open()) waitFor(*child);
      }).detach();
    } catch (const std::system_error&) {
      // No thread can be started: the opener is started here (posix_spawn does not copy the
      // game's memory) and reaped by a later start once it has ended.
      if (auto child = open()) reapLater(*child);
    }
  }

 private:
  ProgramStarter start_;
};

// ---------------------------------------------------------------------------------------
// [SECTION] Installed apps

bool validPackageId(const std::string& id) {
  if (id.empty()) return false;
  for (char c : id) {
    bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// The XDG applications folders, most important first. Relative entries are ignored, as the
// base-directory rules ask.
std::vector<fs::path> applicationFolders() {
  std::vector<fs::path> folders;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/') {
    folders.emplace_back(fs::path(dataHome) / "applications");
  } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    folders.emplace_back(fs::path(home) / ".local/share/applications");
  }
  const char* env = std::getenv("XDG_DATA_DIRS");
  std::string_view dirs = env && *env ? env : "/usr/local/share:/usr/share";
  while (true) {
    size_t colon = dirs.find(':');
    std::string_view dir = dirs.substr(0, colon);
    if (!dir.empty() && dir.front() == '/') folders.emplace_back(fs::path(dir) / "applications");
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return folders;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The Exec value of the entry's [Desktop Entry] group, as written in the file.
std::optional<std::string> readExecLine(const fs::path& entry) {
  auto text = readFile(entry);
  if (!text) return std::nullopt;
  std::string_view rest = *text;
  bool inMainGroup = false;
  while (!rest.empty()) {
    size_t nl = rest.find('\n');
    std::string_view line = trim(rest.substr(0, nl));
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      inMainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inMainGroup) continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    if (trim(line.substr(0, eq)) == "Exec") return std::string(trim(line.substr(eq + 1)));
  }
  return std::nullopt;
}

class DesktopApps final : public InstalledApps {
 public:
  bool available() const override { return true; }

  std::optional<LaunchIntent> launchIntentFor(const std::string& package) const override {
    if (!validPackageId(package)) return std::nullopt;
    for (const auto& folder : applicationFolders()) {
      fs::path entry = folder / (package + ".desktop");
      std::error_code ec;
      if (fs::is_regular_file(entry, ec)) return LaunchIntent{package, entry.string(), {}};
    }
    return std::nullopt;
  }

  bool start(const LaunchIntent& intent) override {
    // The intent may have been put together by hand: it must still name a desktop entry of
    // a valid package id.
    if (!validPackageId(intent.package)) return false;
    fs::path entry(intent.entry);
    if (entry.filename() != intent.package + ".desktop") return false;
    auto exec = readExecLine(entry);
    if (!exec) return false;
    auto args = parseDesktopExec(*exec);
    if (!args || args->empty()) return false;
    auto program = findProgram(args->front(), searchPath());
    if (!program) return false;

    std::vector<std::string> env = currentEnvironment();
    for (const auto& [key, value] : intent.extras) {
      if (key.empty() || key.find_first_of(std::string_view("=\0", 2)) != std::string::npos ||
          value.find('\0') != std::string::npos)
        return false;
      args->push_back("--" + key + "=" + value);
      std::string prefix = key + "=";
      std::erase_if(env, [&](const std::string& e) { return e.starts_with(prefix); });
      env.push_back(prefix + value);
    }
    reapEnded();
    auto child = spawnDetached(*program, *args, env);
    if (!child) return false;
    reapWhenEnded(*child);
    return true;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// [SECTION] Exec lines

void preventSessionBusLaunch() {
  if (std::getenv(kSessionBusVariable)) return;  // a bus, or the user's own choice
  if (::setenv(kSessionBusVariable, kNoSessionBus, 1) == 0) sessionBusDisabledHere = true;
}

std::optional<std::vector<std::string>> parseDesktopExec(std::string_view exec) {
  // First the escapes that every desktop-entry string value has.
  std::string value;
  for (size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (c == '\\' && i + 1 < exec.size()) {
      char n = exec[++i];
      switch (n) {
        case 's':
          value += ' ';
          break;
        case 'n':
          value += '\n';
          break;
        case 't':
          value += '\t';
          break;
        case 'r':
          value += '\r';
          break;
        case '\\':
          value += '\\';
          break;
        default:  // not a string escape: left for the argument rules below
          value += '\\';
          value += n;
      }
    } else {
      value += c;
    }
  }

  // Then the argument rules: words split at blanks; a double-quoted part is one word, where
  // \" \` \$ \\ stand for the character; field codes (%u, %F, ...) are dropped, and a word
  // that was only a field code disappears; %% is a percent sign.
  std::vector<std::string> args;
  std::string word;
  bool inWord = false, quoted = false, hadField = false, inQuotes = false;
  auto endWord = [&] {
    if (inWord && !(word.empty() && hadField && !quoted)) args.push_back(word);
    word.clear();
    inWord = quoted = hadField = false;
  };
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (inQuotes) {
      if (c == '"') {
        inQuotes = false;
      } else if (c == '\\' && i + 1 < value.size() &&
                 std::string_view("\"`$\\").find(value[i + 1]) != std::string_view::npos) {
        word += value[++i];
      } else if (c == '%' && i + 1 < value.size()) {
        if (value[i + 1] == '%') word += '%';
        ++i;  // a field code inside quotes is not allowed; drop it like any other
      } else {
        word += c;
      }
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\n') {
      endWord();
      continue;
    }
    inWord = true;
    if (c == '"') {
      inQuotes = quoted = true;
    } else if (c == '\\' && i + 1 < value.size()) {
      word += value[++i];
    } else if (c == '%' && i + 1 < value.size()) {
      char code = value[++i];
      if (code == '%') {
        word += '%';
      } else if (std::string_view("fFuUdDnNickvm").find(code) != std::string_view::npos) {
        hadField = true;
      } else {
        word += '%';
        word += code;
      }
    } else {
      word += c;
    }
  }
  if (inQuotes) return std::nullopt;  // an unterminated quote: the line is broken
  endWord();
  return args;
}

std::unique_ptr<Platform> makeDesktopPlatform(ProgramStarter start) {
  return std::make_unique<DesktopPlatform>(std::move(start));
}
std::unique_ptr<Platform> makeDesktopPlatform() { return makeDesktopPlatform(spawnDetached); }
std::unique_ptr<InstalledApps> makeDesktopApps() { return std::make_unique<DesktopApps>(); }

}  // namespace engine
