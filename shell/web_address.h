// The web addresses the game hands to the system to open: only absolute http and https
// addresses with a host, so that an address from a setting or from the game server can never
// open a local file or another program's scheme.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Runtime;
}

namespace shell {

// http:// or https:// (either case), a host, and no spaces or control characters.
bool isWebAddress(std::string_view url);

// Has the system open `url` when it is a web address; otherwise only logs, as `who`, that it
// was not opened.
void openWebAddress(engine::Runtime& rt, const std::string& url, std::string_view who);

// The app store's details page of a package: the setting "storeUrl" followed by
// "/store/apps/details?id=" and the package id.
std::string storeDetailsPage(engine::Runtime& rt, std::string_view package);

}  // namespace shell
