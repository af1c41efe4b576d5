// Which addresses the game opens (see web_address.h).
#include "shell/web_address.h"

#include <cctype>
#include <string>

#include "engine/runtime.h"
#include "wire/url_encoding.h"

namespace shell {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool isWebAddress(std::string_view url) {
  std::string_view rest;
  if (startsWithNoCase(url, "https://")) rest = url.substr(8);
  else if (startsWithNoCase(url, "http://")) rest = url.substr(7);
  else return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  // The host comes before the path; a user part ("name@host") is not taken.
  const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
  return !host.empty() && host.front() != ':' && host.find('@') == std::string_view::npos;
}

void openWebAddress(engine::Runtime& rt, const std::string& url, std::string_view who) {
  if (!isWebAddress(url)) {
    // The address is a setting or comes from the game server; it is not repeated in the log.
    rt.log().write(std::string(who) + ": not an http or https address; nothing is opened");
    return;
  }
  rt.openUrl(url);
}

std::string storeDetailsPage(engine::Runtime& rt, std::string_view package) {
  return rt.settings().getString("storeUrl") + "/store/apps/details?id=" + wire::urlEncode(package);
}

}  // namespace shell
