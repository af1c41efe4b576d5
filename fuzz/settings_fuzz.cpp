// libFuzzer target for the settings file: any bytes as the user's settings file merged over
// the built-in defaults. A file that is refused changes nothing; one that merges gives every
// top-level value it holds (objects merged member by member), and the typed getters answer
// for every key without a crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/settings.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

const std::filesystem::path& scratchFile() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("settings_fuzz." + std::to_string(getpid()) + ".json");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  {
    std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const nlohmann::json defaults = {{"serverBase", "127.0.0.1:8380"}, {"ads", {{"appId", "x"}}}, {"limit", 3}};
  engine::Settings settings(defaults);
  engine::Log log(false);
  const bool merged = settings.mergeFile(scratchFile(), log, /*optional=*/true);
  if (!merged) {
    check(settings.all() == defaults);
    return 0;
  }
  const auto doc = nlohmann::json::parse(std::string(reinterpret_cast<const char*>(data), size));
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const nlohmann::json& value = settings.get(it.key());
    if (!it.value().is_object()) check(value == it.value());
    (void)settings.getString(it.key());
    (void)settings.getInt(it.key());
    (void)settings.getBool(it.key());
  }
  return 0;
}
