// The hosts' shared step (see host.h).
#include "engine/host.h"

#include <cstdio>
#include <system_error>

namespace engine {

std::filesystem::path makeDataFolder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!ec) return dir;
  std::fprintf(stderr, "quillmere: cannot create the data folder %s: %s\n", dir.c_str(), ec.message().c_str());
  return {};
}

}  // namespace engine
