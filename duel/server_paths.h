// Where the game server answers: the paths the duel and the account test client use (one
// list shared with the server, wire/paths.h) and the address builder. The server's host and
// port, or its whole origin, is the setting "serverBase"; the same server also serves the
// other-games catalogue.
#pragma once

#include <string>
#include <string_view>

#include "wire/paths.h"

namespace engine {
class Settings;
}

namespace duel::paths {

using namespace wire::paths;

inline constexpr std::string_view kServerBaseSetting = "serverBase";

// The server's root from the setting "serverBase" (wire/server_address.h) + `path`.
std::string url(const engine::Settings& settings, std::string_view path);

}  // namespace duel::paths
