// The GL driver opened ahead: a window run opens the driver file its GL library will load, on a
// thread of its own, while the main thread starts SDL's video and makes the window. The GL
// library's own opening of the driver (a large file that brings its code generator and their
// libraries, about 12 to 14 ms to map and set up) then finds it mapped and set up: the dynamic
// loader knows a file it has open by its device and inode, under whatever name. Nothing else
// changes: the GL library still picks its driver itself, by its own rules.
#pragma once

#include <filesystem>
#include <optional>

namespace engine {
class Settings;
}

namespace engine {

// The driver file to open ahead, or none. The setting "glDriver" names it (an empty value: none);
// without it, the software driver in the first folder of LIBGL_DRIVERS_PATH, else in the
// system's driver folder, which the GL library falls back to and which, as packaged, is one
// file with every hardware driver of the folder. None where the renderer is told not to be a
// GL one (SDL_RENDER_DRIVER "software"), where the GL library is to use another vendor's
// driver (__GLX_VENDOR_LIBRARY_NAME, or a proprietary kernel driver loaded), or where the file
// is not there.
std::optional<std::filesystem::path> glDriverToOpen(const engine::Settings& settings);

// Opens the file on a thread of its own, and keeps it open for the rest of the run. Quietly
// nothing when no thread can be started or the file cannot be opened: the GL library opens
// its driver itself as it always does.
void openGlDriverAhead(const std::filesystem::path& file);

}  // namespace engine
