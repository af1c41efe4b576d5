// The desktop's platform services behind the core's interfaces (engine/platform.h): opening
// web addresses with xdg-open and the installed-apps bridge over XDG desktop entries.
// Relies on: POSIX process calls (posix_spawn, waitpid), the XDG base-directory conventions.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform.h"

namespace engine {

// Opens addresses with xdg-open, detached from the game. Only http and https addresses are
// handed on (the opener would also open local files); without xdg-open nothing happens.
// openUrl() returns at once: the opener is looked for, started and waited for on a thread of
// its own (on the caller's when no thread can be started).
std::unique_ptr<Platform> makeDesktopPlatform();

// How a program is started: its file, its arguments (the first is its name) and its whole
// environment; the id of the child, which the caller waits for, or none when it did not start.
using ProgramStarter = std::function<std::optional<pid_t>(
    const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& env)>;
// The same opener starting xdg-open with `start` (tests hold it to see who waits for it).
std::unique_ptr<Platform> makeDesktopPlatform(ProgramStarter start);

// The desktop bridge: a sibling app counts as installed when `<package>.desktop` exists in one
// of the XDG applications folders ($XDG_DATA_HOME/applications, each $XDG_DATA_DIRS entry's
// applications); starting it runs that entry's Exec line with each extra passed on as an
// argument `--key=value` and an environment variable `key=value`.
std::unique_ptr<InstalledApps> makeDesktopApps();

// Keeps SDL's video from starting a D-Bus session bus on a desktop that has none. SDL opens the
// session bus for its desktop services (screen saver, input methods); with no bus address in
// the environment, libdbus "autolaunches" one: it forks the game and runs dbus-launch, which
// either leaves a bus daemon running that nobody asked for, or (not installed) costs a fork of
// the whole process and its failed execs on every start of the window. With no address set,
// the address becomes "disabled:" (no session bus: SDL goes without those services, as it
// would with a bus that has none of them); the programs the game starts get the environment
// as it was. To be called before any thread starts (the environment is not safe to change
// beside them).
void preventSessionBusLaunch();

// The words of a desktop entry's Exec value as written in the file: string escapes (\s, \\),
// then double quotes and their escapes; field codes (%u, %F, ...) dropped, %% kept as %.
// None when a quote is left open.
std::optional<std::vector<std::string>> parseDesktopExec(std::string_view exec);

}  // namespace engine
