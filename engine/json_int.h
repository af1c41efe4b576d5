// A JSON value read as a 32-bit integer, for the game's files and the settings. The JSON
// library keeps integers as int64 or, above int64's range, as uint64; both are checked here.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace engine {

// The value when it is a JSON integer between INT32_MIN and INT32_MAX; nothing for any other
// value (a float such as 1.0, a text, an integer out of range). Works for json and ordered_json.
template <class Json>
std::optional<int32_t> jsonInt32(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto u = value.template get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(u);
  }
  if (value.is_number_integer()) {
    const auto i = value.template get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return std::nullopt;
    return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

}  // namespace engine
