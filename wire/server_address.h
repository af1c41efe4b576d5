// The game server's root address from the game's setting "serverBase". The setting holds
// either a bare "host:port", which is asked over plain HTTP as the desktop game always has,
// or a whole origin ("https://games.example.org", "http://10.0.0.2:8380") whose scheme is
// kept: the web game sets its page's own origin there, so that a page served over https
// (behind a proxy) asks its server over https too. Every request address is this root
// followed by a path of paths.h.
#pragma once

#include <string>
#include <string_view>

namespace wire {

// "http://" + `base`, or `base` itself when it starts with "http://" or "https://" (in any
// case); a trailing "/" is dropped so that a path can follow. Empty for an empty `base`.
std::string serverRoot(std::string_view base);

}  // namespace wire
