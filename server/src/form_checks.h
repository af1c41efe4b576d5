// The checks every endpoint makes on the fields of its form before it touches the store: the
// fields picked by name (a missing or repeated one refused), names and free text, numbers in
// their ranges, lowercase hex. A failed check throws Refusal, which GameService::handle turns
// into a 400 answer with the one-line reason; `refuse` and `forbid` build the answers a
// handler returns itself.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "form.h"
#include "reply.h"
#include "text.h"

namespace quillmere::server {

// Thrown inside a handler for a field that fails its check.
struct Refusal {
  std::string reason;
};

// 400 with `reason` as the body.
Reply refuse(std::string reason);
// 403 "refused;" + `reason`: a request that is well formed but not allowed.
Reply forbid(std::string_view reason);

// The fields of a form body.
Form read_form(std::string_view body);
std::vector<std::string> read_field_list(std::string_view body,
                                         std::initializer_list<std::string_view> names);

// The values of `names`, in that order.
template <std::size_t N>
std::array<std::string, N> read_fields(std::string_view body,
                                       std::initializer_list<std::string_view> names) {
  std::vector<std::string> values = read_field_list(body, names);
  std::array<std::string, N> out;
  for (std::size_t i = 0; i < N; ++i) out[i] = std::move(values[i]);
  return out;
}

// Clean text (text.h) of `min_length` to `max_length` characters.
const std::string& checked_text(const std::string& value, std::string_view field,
                                std::size_t min_length, std::size_t max_length);
// A name field: clean text of 1 to 32 characters.
inline constexpr std::size_t kNameMax = 32;
const std::string& checked_name(const std::string& value, std::string_view field);
std::int64_t checked_number(const std::string& value, std::string_view field, Sign sign,
                            std::int64_t min, std::int64_t max);
std::int32_t checked_int32(const std::string& value, std::string_view field, Sign sign);
// A report counter: a decimal number of at least 1 in the unsigned 64-bit range.
std::uint64_t checked_counter(const std::string& value, std::string_view field);
// Lowercase hex of exactly `bytes` bytes.
void check_hex(const std::string& value, std::string_view field, std::size_t bytes);

}  // namespace quillmere::server
