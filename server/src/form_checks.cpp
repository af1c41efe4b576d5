// The checks on a form's fields (see form_checks.h).
#include "form_checks.h"

#include <limits>

#include "wire/forms.h"

namespace quillmere::server {

namespace {

constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

}  // namespace

Reply refuse(std::string reason) { return Reply::text(400, std::move(reason)); }

Reply forbid(std::string_view reason) {
  return Reply::text(403, std::string(wire::answers::kRefused) + std::string(reason));
}

Form read_form(std::string_view body) {
  std::string error;
  auto form = parse_form(body, error);
  if (!form) throw Refusal{error};
  return std::move(*form);
}

// A body that cannot be decoded throws inside read_form, before any field is picked, so `error`
// here only carries the reason from pick_fields.
std::vector<std::string> read_field_list(std::string_view body,
                                         std::initializer_list<std::string_view> names) {
  std::string error;
  auto values = pick_fields(read_form(body), names, error);
  if (!values) throw Refusal{error};
  return std::move(*values);
}

// Hands back the caller's own string, not a copy, so a check can stand inside an expression; the
// result is valid only as long as `value` is.
const std::string& checked_text(const std::string& value, std::string_view field,
                                std::size_t min_length, std::size_t max_length) {
  if (!is_clean_text(value, min_length, max_length)) {
    throw Refusal{"bad " + std::string(field) + ": must be " + std::to_string(min_length) + " to " +
                  std::to_string(max_length) +
                  " characters of UTF-8 without ';' or control characters"};
  }
  return value;
}

const std::string& checked_name(const std::string& value, std::string_view field) {
  return checked_text(value, field, 1, kNameMax);
}

// The same `min` and `max` go to the parser and into the reason, so the range a client is told is
// the one applied.
std::int64_t checked_number(const std::string& value, std::string_view field, Sign sign,
                            std::int64_t min, std::int64_t max) {
  const auto number = parse_decimal(value, sign, min, max);
  if (!number) {
    throw Refusal{"bad " + std::string(field) + ": must be a decimal number from " +
                  std::to_string(min) + " to " + std::to_string(max)};
  }
  return *number;
}

std::int32_t checked_int32(const std::string& value, std::string_view field, Sign sign) {
  // Without a minus sign the range starts at 0. Either way both bounds fit 32 bits, so the
  // narrowing below loses nothing.
  const std::int64_t min = sign == Sign::minus_allowed ? kInt32Min : 0;
  return static_cast<std::int32_t>(checked_number(value, field, sign, min, kInt32Max));
}

// Does not go through checked_number, whose signed 64-bit bounds end at about half the range of a
// counter.
std::uint64_t checked_counter(const std::string& value, std::string_view field) {
  const auto counter = parse_unsigned_decimal(value);
  // The null test must come first, as the second half reads the parsed value; zero and unparsable
  // text get the same reason.
  if (!counter || *counter == 0)
    throw Refusal{"bad " + std::string(field) + ": must be a decimal number of at least 1"};
  return *counter;
}

// Only the form is checked: the decoded bytes are dropped and the caller goes on with its text.
// `bytes` counts decoded bytes, so 32 asks for 64 digits.
void check_hex(const std::string& value, std::string_view field, std::size_t bytes) {
  if (!decode_lowercase_hex(value, bytes)) {
    throw Refusal{"bad " + std::string(field) + ": must be " + std::to_string(bytes * 2) +
                  " lowercase hex digits"};
  }
}

}  // namespace quillmere::server
