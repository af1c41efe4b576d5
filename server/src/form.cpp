// Form and query parsing; see form.h.
#include "form.h"

namespace quillmere::server {

namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit, so the caller must test the sign
// before shifting.
int hex_value(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> percent_decode(std::string_view text, PlusMeans plus) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '%') {
      // Both digits must lie inside the text: "%4" has size 2 and fails at i = 0, while "%41" has
      // size 3 and passes.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out.push_back(static_cast<char>((high << 4) | low));
      // With the loop's own step this skips the whole escape, so decoded output is never decoded
      // again: "%2541" becomes "%41".
      i += 2;
    } else if (ch == '+' && plus == PlusMeans::space) {
      out.push_back(' ');
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

std::optional<Form> parse_form(std::string_view text, std::string& error) {
  Form form;
  while (!text.empty()) {
    const std::size_t amp = text.find('&');
    const std::string_view piece = text.substr(0, amp);
    text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
    if (piece.empty()) continue;
    const std::size_t eq = piece.find('=');
    // Splitting comes before decoding, so an escaped "&" or "=" stays data. Only the first "="
    // divides: "a=b=c" gives the value "b=c".
    auto name = percent_decode(piece.substr(0, eq), PlusMeans::space);
    auto value = percent_decode(
        eq == std::string_view::npos ? std::string_view{} : piece.substr(eq + 1), PlusMeans::space);
    if (!name || !value) {
      error = "malformed percent escape in form";
      return std::nullopt;
    }
    form.push_back({std::move(*name), std::move(*value)});
  }
  return form;
}

std::optional<std::vector<std::string>> pick_fields(const Form& form,
                                                    std::initializer_list<std::string_view> names,
                                                    std::string& error) {
  std::vector<std::string> values;
  values.reserve(names.size());
  for (const std::string_view name : names) {
    const FormField* found = nullptr;
    for (const FormField& field : form) {
      if (field.name != name) continue;
      // The scan goes on after a match, since only a full pass can show that the name is not
      // repeated.
      if (found) {
        error = "repeated field " + std::string(name);
        return std::nullopt;
      }
      found = &field;
    }
    if (!found) {
      error = "missing field " + std::string(name);
      return std::nullopt;
    }
    // Copied, so the result does not depend on the form's lifetime.
    values.push_back(found->value);
  }
  return values;
}

}  // namespace quillmere::server
