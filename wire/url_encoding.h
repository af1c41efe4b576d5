// Form and URL encoding as the game sends it and the server reads it:
// application/x-www-form-urlencoded with the fields in the caller's order, and every byte
// outside RFC 3986's unreserved set written as %XX (uppercase hex; a space is %20).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wire {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// One value (or name) of a query string or form.
std::string urlEncode(std::string_view text);
// "name=value&name=value", in the given order.
std::string encodeForm(const FormFields& fields);

}  // namespace wire
