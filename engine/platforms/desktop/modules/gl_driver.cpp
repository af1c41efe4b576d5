// Opening the GL driver ahead of the GL library (see gl_driver.h).
#include "engine/platforms/desktop/modules/gl_driver.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/settings.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// The driver that the GL library loads for software rendering, the one it falls back to.
constexpr const char* kSoftwareDriver = "swrast_dri.so";

std::string_view env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The thread opening the driver. The run never waits for it: the GL library's own opening
// waits on the dynamic loader if it comes first. A build that takes the run apart at its end
// joins it then.
struct Opener {
  std::thread thread;
  ~Opener() {
    if (thread.joinable()) thread.join();
  }
} opener;

// Whether the GL library will draw with a driver of another vendor: the one the GL dispatch is
// told to use, or a proprietary kernel driver's. Opening this folder's driver there would only
// load a large library that nothing uses, and hold up the threads the window starts meanwhile.
bool otherVendor() {
  const std::string_view vendor = env("__GLX_VENDOR_LIBRARY_NAME");
  if (!vendor.empty() && vendor != "mesa") return true;
  std::error_code ec;
  return fs::exists("/proc/driver/nvidia", ec);
}

}  // namespace

std::optional<fs::path> glDriverToOpen(const engine::Settings& settings) {
  if (env("SDL_RENDER_DRIVER") == "software" || otherVendor()) return std::nullopt;
  fs::path file;
  if (!settings.get("glDriver").is_null()) {
    file = settings.getString("glDriver");
    if (file.empty()) return std::nullopt;
  } else {
    // The GL library's own search: the folders of LIBGL_DRIVERS_PATH, else the system's.
    const std::string_view folders = env("LIBGL_DRIVERS_PATH");
    const std::string_view first = folders.substr(0, folders.find(':'));
    file = fs::path(first.empty() ? QUILLMERE_GL_DRIVER_DIR : std::string(first)) / kSoftwareDriver;
  }
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

void openGlDriverAhead(const fs::path& file) {
  if (opener.thread.joinable()) return;
  try {
    // Bound lazily and kept to itself, as the GL library opens it: the handle is never closed,
    // so the file stays mapped for the GL library's own opening.
    opener.thread = std::thread([file] { dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL); });
  } catch (const std::system_error&) {
    // No thread to spare: the GL library opens its driver itself, on the main thread.
  }
}

}  // namespace engine
