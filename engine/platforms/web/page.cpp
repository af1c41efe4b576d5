// The page's own events and services (see web_platform.h): the history's back step as the
// back key, the first gesture, addresses opened in new tabs, and the closing text that the
// page keeps once the game has quit. (The page's visibility reaches the game as the window
// hidden and shown: SDL's canvas window tells it.)
#include <emscripten.h>

#include <functional>
#include <utility>

#include "engine/input.h"
#include "engine/platforms/web/web_platform.h"
#include "engine/runtime.h"

namespace {

engine::Runtime* listening = nullptr;  // the runtime the page's events go to
std::function<void()> firstGesture;    // what waits for the player's first gesture

// The body is JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(void, awaitGesture, (), {
  if (typeof window === "undefined") return;
  const once = () => {
    for (const type of ["pointerdown", "touchend", "keydown"]) window.removeEventListener(type, once, true);
    Module._quillmere_gesture();
  };
  for (const type of ["pointerdown", "touchend", "keydown"]) window.addEventListener(type, once, true);
});
// clang-format on

// The page keeps one step of its own on the history, so that the back gesture stays in the
// game: each back step is taken back by a new one, and handed to _quillmere_back.
// The body is JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(void, keepBackStep, (), {
  if (typeof window === "undefined" || !window.history) return;
  history.pushState({quillmere: true}, "");
  window.addEventListener("popstate", () => {
    // Once the game has quit, the back step is the browser's again: it leaves the page.
    if (Module.quillmereLeft) return;
    history.pushState({quillmere: true}, "");
    Module._quillmere_back();
  });
});
// clang-format on

// The body is JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(void, openInNewTab, (const char* url), {
  if (typeof window !== "undefined") window.open(UTF8ToString(url), "_blank", "noopener");
});
// clang-format on

// The body is JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(void, showClosingText, (const char* text), {
  const words = UTF8ToString(text);
  Module.quillmereLeft = true;
  if (Module.quillmereQuit) { Module.quillmereQuit(words); return; }
  if (typeof document === "undefined") return;
  // The text alone, white on the game's navy, in the middle of the page.
  document.body.textContent = "";
  document.body.style.cssText = "margin:0;height:100vh;display:flex;align-items:center;justify-content:center;" +
                                "background:#14163a;color:#fff;font:600 1.5rem sans-serif;text-align:center";
  const line = document.createElement("p");
  line.textContent = words;
  line.className = "quillmere-closing";
  document.body.appendChild(line);
});
// clang-format on

// The body is JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(int, isBrowser, (), { return typeof window !== "undefined" && typeof document !== "undefined" ? 1 : 0; });
// clang-format on

class BrowserOpener final : public engine::Platform {
 public:
  void openUrl(const std::string& url) override {
    // Only web addresses: a catalogue's entry must not run script in the page.
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return;
    openInNewTab(url.c_str());
  }
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void quillmere_gesture() {
  if (auto first = std::exchange(firstGesture, {})) first();
}

extern "C" EMSCRIPTEN_KEEPALIVE void quillmere_back() {
  if (listening) listening->input().queueKey(engine::Key::Back);
}

namespace engine::web {

std::unique_ptr<Platform> makeBrowserOpener() { return std::make_unique<BrowserOpener>(); }

void listenToPage(Runtime& runtime) {
  const bool first = listening == nullptr;
  listening = &runtime;
  if (!first || !inBrowser()) return;
  keepBackStep();
}

void leavePage(const std::string& text) {
  listening = nullptr;
  showClosingText(text.c_str());
}

void onFirstGesture(std::function<void()> first) {
  if (!inBrowser()) return;
  firstGesture = std::move(first);
  awaitGesture();
}

bool inBrowser() { return isBrowser() != 0; }

}  // namespace engine::web
