// libFuzzer target for the UI text table: any bytes as "Data/Diller". Whatever the bytes, each
// row kept has a text for every language and none for an index outside them, and every row
// skipped is told once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/oyun_dil_ayar.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<shell::Diller> rows;
  size_t problems = 0;
  const auto doc = shell::parseTextTable(text, rows, [&](const std::string&) { ++problems; });
  if (!doc.is_array()) {
    check(rows.empty() && problems == 1);
    return 0;
  }
  check(rows.size() + problems == doc.size());
  for (const auto& row : rows) {
    for (int32_t language = 0; language < shell::kLanguageCount; ++language) check(row.textFor(language) != nullptr);
    check(row.textFor(-1) == nullptr && row.textFor(shell::kLanguageCount) == nullptr);
  }
  return 0;
}
