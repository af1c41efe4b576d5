// libFuzzer target for the game server's form reader (request bodies and query strings).
// Whatever parses must encode again, every byte escaped, and parse back to the same fields
// in the same order; a percent-decoded text must encode and decode back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "form.h"

namespace {

using quillmere::server::PlusMeans;

void check(bool holds) {
  if (!holds) std::abort();
}

std::string escapeAll(std::string_view text) {
  std::string out;
  char hex[4];
  for (unsigned char c : text) {
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    out += hex;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (PlusMeans plus : {PlusMeans::plus, PlusMeans::space}) {
    if (const auto decoded = quillmere::server::percent_decode(text, plus)) {
      const auto again = quillmere::server::percent_decode(escapeAll(*decoded), plus);
      check(again && *again == *decoded);
    }
  }

  std::string error;
  const auto form = quillmere::server::parse_form(text, error);
  if (!form) {
    check(!error.empty());
    return 0;
  }
  std::string encoded;
  for (const auto& field : *form) {
    if (!encoded.empty()) encoded += '&';
    encoded += escapeAll(field.name) + "=" + escapeAll(field.value);
  }
  const auto reread = quillmere::server::parse_form(encoded, error);
  check(reread.has_value() && reread->size() == form->size());
  for (std::size_t i = 0; i < form->size(); ++i)
    check((*reread)[i].name == (*form)[i].name && (*reread)[i].value == (*form)[i].value);
  return 0;
}
