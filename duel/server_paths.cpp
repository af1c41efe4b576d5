// The address builder of server_paths.h.
#include "duel/server_paths.h"

#include "engine/settings.h"
#include "wire/server_address.h"

namespace duel::paths {

std::string url(const engine::Settings& settings, std::string_view path) {
  return wire::serverRoot(settings.getString(kServerBaseSetting)) + std::string(path);
}

}  // namespace duel::paths
