// libFuzzer target for the level file "Leveller.json". Whatever reads as a level list must be
// written back by the game's writer and read again to the same records; what does not read
// is refused without a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "progress/level.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto doc = nlohmann::ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return 0;
  const auto levels = progress::levelsFromJson(doc);
  if (!levels) return 0;
  const std::string written = progress::levelsToJson(*levels);
  const auto again = progress::levelsFromJson(nlohmann::ordered_json::parse(written));
  if (!again || *again != *levels) std::abort();
  for (const progress::Level& level : *levels) (void)level.toplam();  // the total must not overflow
  return 0;
}
