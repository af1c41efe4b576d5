// Whole-process figures of the shipped game beside their anchors, taken in turns in one run.
// Each round starts, one after the other and in an order of its own (shuffled from a fixed seed):
//
//   game window, a player's start   `quillmere` as a player starts it (no script, no seed), in
//                                   a player's data folder: the real first scene (pictures,
//                                   fonts, audio). Ended by SIGTERM, as a desktop ends it, once
//                                   its first present has returned; gives "first present";
//   game window, `frames 1`         the same with the script "frames 1": "exit after frames 1"
//                                   and the window's peak memory;
//   bare window                     bare_window: SDL2 alone, the same window and renderer, one
//                                   present;
//   bare window + picture           bare_window_picture ui/background.png: the anchor of the
//                                   window's peak memory, and what one picture adds to a first
//                                   present;
//   game headless, `quit`           `quillmere --headless --script Q`, Q = "quit", in a fresh
//                                   data folder: the start, which reads no question set;
//   game headless, bank loaded      the same with Q = "load Classic", "quit": the first question
//                                   of a classic game is asked, so the question bank is read;
//   game headless, bank loaded,     the same with the fresh data folder in memory (/dev/shm,
//     data folder in memory         where there is one): what the durable writes of the player's
//                                   files (each flushed to the disk with its folder) cost apart;
//   read sets                       read_sets: reads the four question sets with the same JSON
//                                   library.
//
// "First present" is the moment the first SDL_RenderPresent returns, in the game as in the bare
// window: the present hook (present_hook.cpp) is preloaded into every window program and writes
// the monotonic clock's time then. Times run from just before fork() on that clock to the
// present, to the first line on standard output and to the reaped exit; peak memory is the
// child's maximum resident set size from wait4(). The medians of every figure, the ratios to
// the anchors and the load average before and after are printed. Needs a display for the
// window programs: bench/window/run starts it under a virtual X server.
//
//   window_bench --game EXE --bare EXE --bare-picture EXE --hook LIB --read-sets EXE --assets DIR
//                [--runs N] [--other-game [NAME=]EXE]...
//
// --other-game: another build of the game (an earlier one, for a before and after, or one built
// without one of the start's measures, for what that measure gains) is run in the same turns,
// its window and headless figures printed beside the anchors too, under NAME (default "other
// game"); it may be given more than once.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A program that has not ended this long after its start is killed and its run counted failed.
constexpr int kRunTimeoutMs = 20000;

long long nowNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

double msBetween(long long fromNs, long long toNs) { return static_cast<double>(toNs - fromNs) / 1e6; }

struct Sample {
  double firstLineMs = -1;  // -1: the program printed nothing
  double presentMs = -1;    // -1: the program presented nothing
  double exitMs = 0;
  long peakKiB = 0;
  bool ok = false;
};

enum class Ending { Itself, TermAfterPresent };

struct Program {
  std::string label;
  std::vector<std::string> args;
  // The last argument is replaced by a new empty folder each run, under this parent (none: the
  // program keeps its arguments).
  std::string freshDataParent;
  bool hooked = false;  // the present hook is preloaded
  Ending ending = Ending::Itself;
  std::vector<Sample> samples;
};

// Runs argv to its end, its standard output read through a pipe, its standard error silenced;
// with `hook`, that library preloaded and its report read through a second pipe.
Sample runOnce(const std::vector<std::string>& args, const std::string& hook, Ending ending) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int out[2], presented[2] = {-1, -1};
  if (pipe(out) != 0) return {};
  if (!hook.empty() && pipe(presented) != 0) {
    close(out[0]);
    close(out[1]);
    return {};
  }
  Sample s;
  const long long t0 = nowNs();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), STDERR_FILENO);
    if (!hook.empty()) {
      close(presented[0]);
      setenv("LD_PRELOAD", hook.c_str(), 1);
      setenv("PRESENT_HOOK_FD", std::to_string(presented[1]).c_str(), 1);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  if (presented[1] >= 0) close(presented[1]);

  pollfd fds[2] = {{out[0], POLLIN, 0}, {presented[0], POLLIN, 0}};
  std::string presentLine;
  bool killed = false;
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    const int left = kRunTimeoutMs - static_cast<int>(msBetween(t0, nowNs()));
    if (left <= 0 || poll(fds, 2, left) == 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    char buf[4096];
    if (fds[0].fd >= 0 && fds[0].revents) {
      const ssize_t n = read(fds[0].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[0].fd);
        fds[0].fd = -1;
      } else if (s.firstLineMs < 0 && std::memchr(buf, '\n', static_cast<size_t>(n))) {
        s.firstLineMs = msBetween(t0, nowNs());
      }
    }
    if (fds[1].fd >= 0 && fds[1].revents) {
      const ssize_t n = read(fds[1].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[1].fd);
        fds[1].fd = -1;
      } else {
        presentLine.append(buf, static_cast<size_t>(n));
        if (s.presentMs < 0 && presentLine.find('\n') != std::string::npos) {
          s.presentMs = msBetween(t0, std::atoll(presentLine.c_str()));
          if (ending == Ending::TermAfterPresent) kill(pid, SIGTERM);
        }
      }
    }
  }
  for (const pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  rusage use{};
  wait4(pid, &status, 0, &use);
  s.exitMs = msBetween(t0, nowNs());
  s.peakKiB = use.ru_maxrss;
  const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const bool ended = ending == Ending::TermAfterPresent && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
  s.ok = !killed && (exited || ended) && (ending != Ending::TermAfterPresent || s.presentMs >= 0);
  return s;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The field of every sample that has it (a program that presented nothing has no present).
std::vector<double> pick(const Program& p, double Sample::*field) {
  std::vector<double> v;
  for (const auto& s : p.samples)
    if (s.*field >= 0) v.push_back(s.*field);
  return v;
}

std::vector<double> peaksMiB(const Program& p) {
  std::vector<double> v;
  for (const auto& s : p.samples) v.push_back(static_cast<double>(s.peakKiB) / 1024.0);
  return v;
}

void row(const std::string& what, double game, double anchor, const char* unit) {
  std::printf("| %s | %.1f %s | %.1f %s | %.2fx |\n", what.c_str(), game, unit, anchor, unit,
              anchor > 0 ? game / anchor : 0);
}

std::string loadAverage() {
  std::ifstream in("/proc/loadavg");
  double one = 0, five = 0, fifteen = 0;
  in >> one >> five >> fifteen;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", one, five, fifteen);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string game, bare, barePicture, hook, readSets, assets;
  std::vector<std::pair<std::string, std::string>> others;  // name, executable
  int runs = 15;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--game") game = argv[i + 1];
    else if (a == "--other-game") {
      const std::string v = argv[i + 1];
      const size_t eq = v.find('=');
      if (eq == std::string::npos) others.emplace_back("other game", v);
      else others.emplace_back(v.substr(0, eq), v.substr(eq + 1));
    } else if (a == "--bare") bare = argv[i + 1];
    else if (a == "--bare-picture") barePicture = argv[i + 1];
    else if (a == "--hook") hook = fs::absolute(argv[i + 1]).string();
    else if (a == "--read-sets") readSets = argv[i + 1];
    else if (a == "--assets") assets = argv[i + 1];
    else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  if (game.empty() || bare.empty() || barePicture.empty() || hook.empty() || readSets.empty() || assets.empty()) {
    std::fprintf(stderr,
                 "usage: %s --game EXE --bare EXE --bare-picture EXE --hook LIB --read-sets EXE --assets DIR "
                 "[--runs N] [--other-game [NAME=]EXE]...\n",
                 argv[0]);
    return 2;
  }

  const fs::path work = fs::temp_directory_path() / ("window_bench." + std::to_string(getpid()));
  fs::create_directories(work / "player");
  std::ofstream(work / "window.script") << "frames 1\n";
  std::ofstream(work / "quit.script") << "quit\n";
  std::ofstream(work / "bank.script") << "load Classic\nquit\n";
  const std::string player = (work / "player").string();
  // Fresh data folders on the disk of the temporary folder, as a player's are on theirs; and, to
  // tell what the disk's flushes cost, in memory where the system has a folder there.
  const std::string onDisk = work.string();
  const fs::path memoryRoot = "/dev/shm";
  const fs::path inMemory = memoryRoot / ("window_bench." + std::to_string(getpid()));
  const bool haveMemory = fs::is_directory(memoryRoot) && fs::create_directories(inMemory);

  auto gamePrograms = [&](const std::string& exe, const std::string& name) {
    auto label = [&](const char* what) { return name + ", " + what; };
    return std::vector<Program>{
        {label("window, a player's start"),
         {exe, "--assets", assets, "--data-dir", player},
         "",
         true,
         Ending::TermAfterPresent,
         {}},
        {label("window, `frames 1`"),
         {exe, "--assets", assets, "--data-dir", player, "--script", (work / "window.script").string()},
         "",
         true,
         Ending::Itself,
         {}},
        {label("headless, `quit`"),
         {exe, "--headless", "--assets", assets, "--script", (work / "quit.script").string(), "--data-dir", ""},
         onDisk,
         false,
         Ending::Itself,
         {}},
        {label("headless, bank loaded"),
         {exe, "--headless", "--assets", assets, "--script", (work / "bank.script").string(), "--data-dir", ""},
         onDisk,
         false,
         Ending::Itself,
         {}},
        {label("headless, bank loaded, data folder in memory"),
         {exe, "--headless", "--assets", assets, "--script", (work / "bank.script").string(), "--data-dir", ""},
         haveMemory ? inMemory.string() : onDisk,
         false,
         Ending::Itself,
         {}},
    };
  };
  std::vector<Program> programs = gamePrograms(game, "game");
  const size_t perGame = programs.size();
  const size_t anchors = programs.size();
  programs.push_back({"bare window", {bare}, "", true, Ending::Itself, {}});
  programs.push_back(
      {"bare window + picture", {barePicture, assets + "/ui/background.png"}, "", true, Ending::Itself, {}});
  programs.push_back({"read sets", {readSets, assets}, "", false, Ending::Itself, {}});
  for (const auto& [name, exe] : others)
    for (Program& p : gamePrograms(exe, name)) programs.push_back(std::move(p));

  long fresh = 0;
  std::vector<int> failures(programs.size(), 0);
  auto runProgram = [&](size_t i, bool keep) {
    Program& p = programs[i];
    if (!p.freshDataParent.empty()) {
      const fs::path dir = fs::path(p.freshDataParent) / ("fresh" + std::to_string(fresh++));
      fs::create_directories(dir);
      p.args.back() = dir.string();
    }
    Sample s = runOnce(p.args, p.hooked ? hook : std::string(), p.ending);
    if (!s.ok) {
      std::fprintf(stderr, "window_bench: %s failed\n", p.label.c_str());
      ++failures[i];
    }
    if (keep) p.samples.push_back(s);
  };

  const std::string loadBefore = loadAverage();
  // One uncounted round first: the player's data folder is made, the files are in the cache.
  for (size_t i = 0; i < programs.size(); ++i) runProgram(i, false);
  // Each round in an order of its own, drawn from a fixed seed: a program gains or loses by
  // what ran just before it (a window after a window finds the display server busy), and a
  // fixed or alternating order gives the same programs the same neighbours every time.
  std::mt19937 shuffle(20261224);
  std::vector<size_t> order(programs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (int r = 0; r < runs; ++r) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (size_t i : order) runProgram(i, true);
  }
  fs::remove_all(work);
  if (haveMemory) fs::remove_all(inMemory);

  std::printf("runs: %d of each, interleaved; medians; load average %s before, %s after\n", runs, loadBefore.c_str(),
              loadAverage().c_str());
  std::printf(
      "the game runs as shipped but for: a data folder of its own (the player's start and `frames 1` "
      "share one, made by an uncounted round; headless runs get a fresh one), and the present hook "
      "preloaded into every window program, the bare windows too\n\n");
  const Program &bw = programs[anchors], &bp = programs[anchors + 1], &rs = programs[anchors + 2];
  std::printf("| figure | game | anchor, same run | ratio |\n|---|---|---|---|\n");
  auto gameRows = [&](size_t first, const std::string& name) {
    const Program &start = programs[first], &frames1 = programs[first + 1], &quit = programs[first + 2],
                  &bank = programs[first + 3], &bankInMemory = programs[first + 4];
    row(name + " window: exec to first present, a player's start (anchor: bare window)",
        median(pick(start, &Sample::presentMs)), median(pick(bw, &Sample::presentMs)), "ms");
    row(name + " window: exec to first present, `frames 1` (anchor: bare window)",
        median(pick(frames1, &Sample::presentMs)), median(pick(bw, &Sample::presentMs)), "ms");
    row(name + " window: exec to exit after `frames 1` (anchor: bare window)", median(pick(frames1, &Sample::exitMs)),
        median(pick(bw, &Sample::exitMs)), "ms");
    row(name + " headless: exec to exit of `quit`, fresh data folder (anchor: read sets)",
        median(pick(quit, &Sample::exitMs)), median(pick(rs, &Sample::exitMs)), "ms");
    row(name + " headless: exec to exit with the bank loaded, fresh data folder (anchor: read sets)",
        median(pick(bank, &Sample::exitMs)), median(pick(rs, &Sample::exitMs)), "ms");
    row(name + " headless: the same, the data folder in memory" + (haveMemory ? "" : " (none here: on disk)") +
            " (anchor: read sets)",
        median(pick(bankInMemory, &Sample::exitMs)), median(pick(rs, &Sample::exitMs)), "ms");
    row(name + " peak memory, headless `quit` (anchor: read sets)", median(peaksMiB(quit)), median(peaksMiB(rs)),
        "MiB");
    row(name + " peak memory, headless, bank loaded (anchor: read sets)", median(peaksMiB(bank)), median(peaksMiB(rs)),
        "MiB");
    row(name + " peak memory, window `frames 1` (anchor: bare window + picture)", median(peaksMiB(frames1)),
        median(peaksMiB(bp)), "MiB");
    const size_t blank = frames1.samples.size() - pick(frames1, &Sample::presentMs).size();
    if (blank)
      std::printf("| %s window, `frames 1`: runs whose frame 1 presented nothing | %zu of %zu | | |\n", name.c_str(),
                  blank, frames1.samples.size());
  };
  gameRows(0, "game");
  for (size_t k = 0; k < others.size(); ++k) gameRows(anchors + 3 + k * perGame, others[k].first);

  std::printf("\nbare window without the picture: peak %.1f MiB\n", median(peaksMiB(bw)));
  // What showing one picture costs a bare window (its upload and the renderer's first textured
  // draw): the part of the game's first present that any picture on screen pays.
  const double pictureFirst = median(pick(bp, &Sample::presentMs));
  std::printf("bare window + picture: first present %.1f ms; the game's (a player's start) is %.2fx that\n",
              pictureFirst, pictureFirst > 0 ? median(pick(programs[0], &Sample::presentMs)) / pictureFirst : 0);
  int failed = 0;
  for (size_t i = 0; i < programs.size(); ++i)
    if (failures[i]) {
      std::printf("failed runs of %s: %d\n", programs[i].label.c_str(), failures[i]);
      failed += failures[i];
    }
  return failed ? 1 : 0;
}
