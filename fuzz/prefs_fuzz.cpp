// libFuzzer target for the preference file's codec. Any input must decode or be refused
// without a crash; a refused input leaves the map empty; whatever decodes must encode and
// decode again to the same values (floats by their bits) and the same text. The input is
// also used as a string value and a float's bits, to drive the encoder through every byte.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/prefs.h"

namespace {

bool sameValues(const engine::PrefMap& a, const engine::PrefMap& b) {
  if (a.size() != b.size()) return false;
  for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
    if (ia->first != ib->first || ia->second.index() != ib->second.index()) return false;
    if (auto* fa = std::get_if<float>(&ia->second)) {
      if (std::bit_cast<uint32_t>(*fa) != std::bit_cast<uint32_t>(std::get<float>(ib->second))) return false;
    } else if (ia->second != ib->second) {
      return false;
    }
  }
  return true;
}

void roundTrip(const engine::PrefMap& values) {
  std::string text = engine::encodePreferences(values);
  engine::PrefMap again;
  if (!engine::decodePreferences(text, again)) std::abort();
  if (!sameValues(values, again)) std::abort();
  if (engine::encodePreferences(again) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);

  engine::PrefMap decoded{{"stale", int32_t{1}}};
  if (engine::decodePreferences(input, decoded)) roundTrip(decoded);
  else if (!decoded.empty()) std::abort();

  engine::PrefMap built{{"URL", std::string(input)}};
  if (size >= 4) {
    uint32_t bits;
    std::memcpy(&bits, data, 4);
    built.emplace("EnYuksekSkor", std::bit_cast<float>(bits));
    built.emplace("AltinDeger", static_cast<int32_t>(bits));
  }
  roundTrip(built);
  return 0;
}
