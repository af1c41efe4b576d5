// Desktop platform services (see desktop_platform.h): opening an address with xdg-open, and the
// installed-apps bridge over XDG desktop entries. Programs are started with fork and execve
// (never through a shell), detached from the game in a session of their own, with their
// standard streams on /dev/null.
// Relies on: POSIX process calls; the XDG base-directory and desktop-entry conventions.
#include "engine/desktop/desktop_platform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/assets.h"  // readFile


extern char** environ;

namespace engine {

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------------------------------
// [SECTION] Starting programs

// The program to run: a name with a slash is taken as it is, a bare name is looked up in
// $PATH. Done before forking, since the child may only make async-signal-safe calls.
std::optional<std::string> findProgram(const std::string& name) {
  auto runnable = [](const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string::npos) {
    if (runnable(name)) return name;
    return std::nullopt;
  }
  const char* env = std::getenv("PATH");
  std::string_view path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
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

// The child side of spawnDetached: only async-signal-safe calls from fork to execve.
[[noreturn]] void becomeProgram(const char* program, char* const* argv, char* const* envp,
                                int reportFd) {
  int err = 0;
  ::setsid();
  pid_t grandchild = ::fork();
  if (grandchild < 0) {
    err = errno;
    (void)!::write(reportFd, &err, sizeof err);
    ::_exit(1);
  }
  if (grandchild > 0) ::_exit(0);  // the program is adopted by init: no zombie for the game

  int null = ::open("/dev/null", O_RDWR);
  if (null >= 0) {
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    if (null > 2) ::close(null);
  }
  // Nothing of the game's leaks into the program: no open descriptors (the report pipe
  // closes at execve), no blocked or ignored signals.
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);

  ::execve(program, argv, envp);
  err = errno;
  (void)!::write(reportFd, &err, sizeof err);
  ::_exit(127);
}

// Starts the program detached; true once execve has succeeded in the child.
bool spawnDetached(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env) {
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return false;
  pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (child == 0) {
    ::close(report[0]);
    becomeProgram(program.c_str(), argv.data(), envp.data(), report[1]);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The pipe closes without a word when execve succeeds; an errno arrives when it fails.
  int err = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  return n == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
  void openUrl(const std::string& url) override {
    // Addresses can come from the server's catalogue; only web addresses go to the opener,
    // which would otherwise also open local files and run desktop entries.
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) return;
    if (url.find('\0') != std::string::npos) return;
    auto opener = findProgram("xdg-open");
    if (!opener) return;  // no opener on this system: nothing to do
    spawnDetached(*opener, {"xdg-open", url}, currentEnvironment());
  }
};

// ---------------------------------------------------------------------------------------
// [SECTION] Installed apps

bool validPackageId(const std::string& id) {
  if (id.empty()) return false;
  for (char c : id) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '.' || c == '_' || c == '-';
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
    auto program = findProgram(args->front());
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
    return spawnDetached(*program, *args, env);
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
        case 's': value += ' '; break;
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case 'r': value += '\r'; break;
        case '\\': value += '\\'; break;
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

std::unique_ptr<Platform> makeDesktopPlatform() { return std::make_unique<DesktopPlatform>(); }
std::unique_ptr<InstalledApps> makeDesktopApps() { return std::make_unique<DesktopApps>(); }

}  // namespace engine
