// Whole-process figures of the shipped game beside their anchors, taken in turns in one run.
// Each round starts, one after the other and in an order of its own (shuffled from a fixed seed):
//
//   game window     `quillmere --script S` with S = "frames 1", "scene": the real first
//                   scene (pictures, fonts, audio); the answer to `scene` comes right after
//                   the first present, so its arrival is "first present", and the end of the
//                   process "exit after frames 1";
//   bare window     bare_window: SDL2 video, the same window and renderer, one present;
//   bare + picture  bare_window --picture ui/background.png: the anchor of the window's
//                   peak memory (a bare window showing the game's background picture), and
//                   what one picture adds to a first present;
//   game headless   `quillmere --headless --script Q` with Q = "quit", in a fresh data folder;
//   read sets       read_sets: reads the four question sets with the same JSON library.
//
// Times run from just before fork() to the first line on standard output and to the reaped
// exit; peak memory is the child's maximum resident set size from wait4(). The medians of
// every figure and the ratios to the anchors are printed. Needs a display for the window
// programs: bench/window/run starts it under a virtual X server.
//
//   window_bench --game EXE --bare EXE --read-sets EXE --assets DIR [--runs N] [--other-game EXE]
//
// --other-game: another build of the game (an earlier one, for a before and after) is run in
// the same turns, its window and headless figures printed beside the anchors too.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
  double firstLineMs = -1;  // -1: the program printed nothing
  double exitMs = 0;
  long peakKiB = 0;
  bool ok = false;
};

double msSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Runs argv to its end, its standard output read through a pipe, its standard error silenced.
Sample runOnce(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return {};
  Sample s;
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (FILE* null = std::fopen("/dev/null", "w")) dup2(fileno(null), STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0)
    if (s.firstLineMs < 0 && std::memchr(buf, '\n', static_cast<size_t>(n))) s.firstLineMs = msSince(t0);
  close(out[0]);
  int status = 0;
  rusage use{};
  wait4(pid, &status, 0, &use);
  s.exitMs = msSince(t0);
  s.peakKiB = use.ru_maxrss;
  s.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return s;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

struct Program {
  const char* label;
  std::vector<std::string> args;
  bool freshDataDir = false;  // the last argument is replaced by a new empty folder each run
  std::vector<Sample> samples;
};

std::vector<double> pick(const Program& p, double Sample::*field) {
  std::vector<double> v;
  for (const auto& s : p.samples) v.push_back(s.*field);
  return v;
}

std::vector<double> peaksMiB(const Program& p) {
  std::vector<double> v;
  for (const auto& s : p.samples) v.push_back(static_cast<double>(s.peakKiB) / 1024.0);
  return v;
}

void row(const char* what, double game, double anchor, const char* unit) {
  std::printf("| %s | %.1f %s | %.1f %s | %.2fx |\n", what, game, unit, anchor, unit, anchor > 0 ? game / anchor : 0);
}

}  // namespace

int main(int argc, char** argv) {
  std::string game, bare, readSets, assets, other;
  int runs = 15;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--game") game = argv[i + 1];
    else if (a == "--other-game") other = argv[i + 1];
    else if (a == "--bare") bare = argv[i + 1];
    else if (a == "--read-sets") readSets = argv[i + 1];
    else if (a == "--assets") assets = argv[i + 1];
    else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  if (game.empty() || bare.empty() || readSets.empty() || assets.empty()) {
    std::fprintf(stderr, "usage: %s --game EXE --bare EXE --read-sets EXE --assets DIR [--runs N] [--other-game EXE]\n",
                 argv[0]);
    return 2;
  }

  const fs::path work = fs::temp_directory_path() / ("window_bench." + std::to_string(getpid()));
  fs::create_directories(work / "player");
  std::ofstream(work / "window.script") << "frames 1\nscene\n";
  std::ofstream(work / "headless.script") << "quit\n";
  const std::string picture = assets + "/ui/background.png";

  std::vector<Program> programs = {
      {"game window", {game, "--assets", assets, "--seed", "1", "--data-dir", (work / "player").string(), "--script",
                       (work / "window.script").string()}, false, {}},
      {"bare window", {bare}, false, {}},
      {"bare window + picture", {bare, "--picture", picture}, false, {}},
      {"game headless", {game, "--headless", "--assets", assets, "--seed", "1", "--script",
                         (work / "headless.script").string(), "--data-dir", ""}, true, {}},
      {"read sets", {readSets, assets}, false, {}},
  };

  // Another build of the game (an earlier one, say), taken in the same turns.
  if (!other.empty()) {
    Program w = programs[0], h = programs[3];
    w.label = "other game window";
    w.args[0] = other;
    h.label = "other game headless";
    h.args[0] = other;
    programs.push_back(w);
    programs.push_back(h);
  }

  long fresh = 0;
  auto runProgram = [&](Program& p, bool keep) {
    if (p.freshDataDir) {
      const fs::path dir = work / ("fresh" + std::to_string(fresh++));
      fs::create_directories(dir);
      p.args.back() = dir.string();
    }
    Sample s = runOnce(p.args);
    if (!s.ok) std::fprintf(stderr, "window_bench: %s failed\n", p.label);
    if (keep) p.samples.push_back(s);
  };

  // One uncounted round first: the player's data folder is made, the files are in the cache.
  for (auto& p : programs) runProgram(p, false);
  // Each round in an order of its own, drawn from a fixed seed: a program gains or loses by
  // what ran just before it (a window after a window finds the display server busy), and a
  // fixed or alternating order gives the same programs the same neighbours every time.
  std::mt19937 shuffle(20261224);
  std::vector<size_t> order(programs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  for (int r = 0; r < runs; ++r) {
    std::shuffle(order.begin(), order.end(), shuffle);
    for (size_t i : order) runProgram(programs[i], true);
  }
  fs::remove_all(work);

  const Program &gw = programs[0], &bw = programs[1], &bp = programs[2], &gh = programs[3], &rs = programs[4];
  std::printf("runs: %d of each, interleaved; medians\n\n", runs);
  std::printf("| figure | game | anchor, same run | ratio |\n|---|---|---|---|\n");
  row("window: exec to first present (anchor: bare window)", median(pick(gw, &Sample::firstLineMs)),
      median(pick(bw, &Sample::firstLineMs)), "ms");
  row("window: exec to exit after `frames 1` (anchor: bare window)", median(pick(gw, &Sample::exitMs)),
      median(pick(bw, &Sample::exitMs)), "ms");
  row("headless: exec to exit of `quit`, fresh data folder (anchor: read sets)", median(pick(gh, &Sample::exitMs)),
      median(pick(rs, &Sample::exitMs)), "ms");
  row("peak memory, headless (anchor: read sets)", median(peaksMiB(gh)), median(peaksMiB(rs)), "MiB");
  row("peak memory, window (anchor: bare window + picture)", median(peaksMiB(gw)), median(peaksMiB(bp)), "MiB");
  if (!other.empty()) {
    const Program &ow = programs[5], &oh = programs[6];
    row("other game, window: exec to first present (anchor: bare window)", median(pick(ow, &Sample::firstLineMs)),
        median(pick(bw, &Sample::firstLineMs)), "ms");
    row("other game, window: exec to exit after `frames 1` (anchor: bare window)", median(pick(ow, &Sample::exitMs)),
        median(pick(bw, &Sample::exitMs)), "ms");
    row("other game, headless: exec to exit of `quit` (anchor: read sets)", median(pick(oh, &Sample::exitMs)),
        median(pick(rs, &Sample::exitMs)), "ms");
  }
  std::printf("\nbare window without the picture: peak %.1f MiB\n", median(peaksMiB(bw)));
  // What showing one picture costs a bare window (its upload and the renderer's first textured
  // draw): the part of the game's first present that any picture on screen pays.
  const double pictureFirst = median(pick(bp, &Sample::firstLineMs));
  std::printf("bare window + picture: first present %.1f ms; the game's first present is %.2fx that\n", pictureFirst,
              pictureFirst > 0 ? median(pick(gw, &Sample::firstLineMs)) / pictureFirst : 0);
  return 0;
}
