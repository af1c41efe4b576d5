// The window backend's start-up cost: how long it takes from creating the backend for a
// runtime that holds a few objects to its first presented frame, against a bare SDL2 program
// that opens a window of the same size and presents one empty frame. Both are measured in the
// same run, alternately, several times each; the medians and their ratio are printed.
// Needs a display: bench/window/run starts it under a virtual X server.
//
//   window_bench [--runs N] [--no-vsync]   the measurement
//   window_bench --shot FILE               opens the window with a few objects, presents a few
//                                          frames and writes a screenshot through the backend
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/sdl/window.h"
#include "engine/ui.h"

namespace {

using Clock = std::chrono::steady_clock;

// The services a runtime needs, doing nothing: the benchmark measures drawing only.
class NoWeb : public engine::WebClient {
 public:
  void send(engine::WebRequest, Completion done) override { done(engine::WebResponse{}); }
  void deliverCompleted() override {}
  bool waitIdle(double) override { return true; }
  int inFlight() const override { return 0; }
};

class NoAudio : public engine::AudioDevice {
 public:
  bool load(const std::string&) override { return true; }
  void play(const std::string&) override {}
};

std::unique_ptr<engine::Runtime> makeRuntime() {
  engine::Services s;
  s.log = std::make_unique<engine::Log>(false);
  s.prefs = std::make_unique<engine::MemoryPreferences>();
  s.assets = std::make_unique<engine::Assets>(QUILLMERE_ASSETS_DIR);
  s.web = std::make_unique<NoWeb>();
  s.audio = std::make_unique<NoAudio>();
  s.settings = std::make_unique<engine::Settings>();
  return std::make_unique<engine::Runtime>(std::move(s));
}

// A menu-like screen: a title, a panel with three answer buttons and their labels, a hidden
// popup.
void addObjects(engine::Runtime& rt) {
  auto& title = rt.create("Title");
  title.rect = {40, 80, 640, 160};
  title.add<engine::Text>("Quillmere", 72.0f).bold = true;

  auto& panel = rt.create("Panel");
  panel.rect = {60, 360, 600, 720};
  panel.add<engine::Image>("", engine::Color{0.18f, 0.2f, 0.45f, 1.0f});
  const char* answers[] = {"İstanbul", "¿Señor?", "Œuvre à Genève"};
  for (int i = 0; i < 3; ++i) {
    auto& b = panel.createChild("Answer#" + std::to_string(i));
    b.rect = {40, 60.0f + 200.0f * static_cast<float>(i), 520, 150};
    b.add<engine::Image>("", engine::Color{0.95f, 0.75f, 0.2f, 1.0f});
    b.add<engine::Button>();
    auto& l = b.createChild("Label");
    l.rect = {0, 0, 520, 150};
    l.add<engine::Text>(answers[i], 44.0f, engine::Color{0.1f, 0.1f, 0.2f, 1.0f});
  }

  auto& popup = rt.create("Popup");
  popup.rect = {0, 0, 720, 1280};
  popup.layer = 5;
  popup.add<engine::Image>("", engine::Color{0, 0, 0, 0.6f});
  popup.hide();
}

// What the bare program ran on, for the report.
std::string videoDriver = "?";
std::string rendererName = "?";

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double backendFirstFrame(bool vsync) {
  auto rt = makeRuntime();
  addObjects(*rt);
  const auto start = Clock::now();
  auto backend = engine::makeWindowBackend(*rt, {450, 800, vsync, "Quillmere"});
  if (!backend) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    std::exit(2);
  }
  backend->pollEvents(*rt);
  rt->tick(backend->frameSeconds());
  backend->present(*rt);
  const auto end = Clock::now();
  backend.reset();
  return ms(end - start);
}

double bareFirstFrame(bool vsync) {
  const auto start = Clock::now();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no window: %s\n", SDL_GetError());
    std::exit(2);
  }
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 450, 800,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, flags) : nullptr;
  if (!r) {
    std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
    std::exit(2);
  }
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) == 0 && info.name) rendererName = info.name;
  if (const char* d = SDL_GetCurrentVideoDriver()) videoDriver = d;
  SDL_SetRenderDrawColor(r, 0x14, 0x16, 0x3a, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  const auto end = Clock::now();
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return ms(end - start);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

int shot(const char* file) {
  auto rt = makeRuntime();
  addObjects(*rt);
  auto backend = engine::makeWindowBackend(*rt, {450, 800, true, "Quillmere"});
  if (!backend) return 2;
  for (int i = 0; i < 3; ++i) {
    backend->pollEvents(*rt);
    rt->tick(backend->frameSeconds());
    backend->present(*rt);
  }
  const bool ok = backend->writeScreenshot(*rt, file);
  for (const auto& line : rt->log().takeLines()) std::fprintf(stderr, "%s\n", line.c_str());
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 20;
  bool vsync = true;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--no-vsync")) {
      vsync = false;
    } else if (!std::strcmp(argv[i], "--shot") && i + 1 < argc) {
      return shot(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--no-vsync] | --shot FILE\n", argv[0]);
      return 2;
    }
  }

  // One of each first, not counted: the first window loads the display's libraries.
  bareFirstFrame(vsync);
  backendFirstFrame(vsync);

  std::vector<double> bare, backend;
  for (int i = 0; i < runs; ++i) {
    // Alternating which goes first keeps a slow drift of the machine out of the ratio.
    if (i % 2) {
      bare.push_back(bareFirstFrame(vsync));
      backend.push_back(backendFirstFrame(vsync));
    } else {
      backend.push_back(backendFirstFrame(vsync));
      bare.push_back(bareFirstFrame(vsync));
    }
  }

  const double b = median(bare), w = median(backend);
  std::printf("runs per program: %d, vsync: %s, video driver: %s, renderer: %s\n", runs, vsync ? "on" : "off",
              videoDriver.c_str(), rendererName.c_str());
  std::printf("bare SDL2 window, first frame:      median %8.2f ms  (min %.2f, max %.2f)\n", b,
              *std::min_element(bare.begin(), bare.end()), *std::max_element(bare.begin(), bare.end()));
  std::printf("window backend, first frame:        median %8.2f ms  (min %.2f, max %.2f)\n", w,
              *std::min_element(backend.begin(), backend.end()), *std::max_element(backend.begin(), backend.end()));
  std::printf("ratio backend / bare:               %.2fx\n", w / b);
  return 0;
}
