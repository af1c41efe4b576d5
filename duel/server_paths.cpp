// The address builder of server_paths.h.
#include "duel/server_paths.h"

#include "engine/settings.h"

namespace duel::paths {

std::string url(const engine::Settings& settings, std::string_view path) {
  std::string out = "http://";
  out += settings.getString(kServerBaseSetting);
  out += path;
  return out;
}

}  // namespace duel::paths
