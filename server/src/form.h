// Parsing of application/x-www-form-urlencoded bodies and URL query strings.
// Fields keep the order in which they arrived; picking the fields an endpoint needs
// refuses a missing or a repeated one.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmere::server {

struct FormField {
  std::string name;
  std::string value;
};

using Form = std::vector<FormField>;

// Decodes "%XX" escapes (hex digits of either case) and, when `plus` is
// PlusMeans::space, "+" as a blank. Nothing when an escape is malformed.
enum class PlusMeans { plus, space };
std::optional<std::string> percent_decode(std::string_view text, PlusMeans plus);

// Splits "a=1&b=2" into fields in arrival order. An empty text is an empty form; empty
// pieces between "&" are skipped; a piece without "=" is a field with an empty value.
// `error` receives a one-line reason when a piece cannot be decoded.
std::optional<Form> parse_form(std::string_view text, std::string& error);

// The values of `names`, in that order. Fields not named are ignored. Nothing, with a
// reason in `error`, when one of `names` is missing or given more than once.
std::optional<std::vector<std::string>> pick_fields(const Form& form,
                                                    std::initializer_list<std::string_view> names,
                                                    std::string& error);

}  // namespace quillmere::server
