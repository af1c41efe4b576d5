// The server's root address: the desktop's bare host keeps plain HTTP, a whole origin keeps
// its scheme (the web game behind an https proxy), and a path can always follow.
#include <gtest/gtest.h>

#include <string>

#include "wire/server_address.h"

namespace {

TEST(ServerRoot, KeepsTheSchemeOfAnOriginAndGivesABareHostPlainHttp) {
  struct Case {
    std::string base, root;
  };
  const Case cases[] = {
      {"127.0.0.1:8380", "http://127.0.0.1:8380"},
      {"game.test:8380", "http://game.test:8380"},
      {"[::1]:8380", "http://[::1]:8380"},
      {"https://games.example.org", "https://games.example.org"},
      {"HTTPS://games.example.org:8443", "HTTPS://games.example.org:8443"},
      {"http://10.0.0.2:8380", "http://10.0.0.2:8380"},
      {"https://games.example.org/", "https://games.example.org"},
      {"127.0.0.1:8380/", "http://127.0.0.1:8380"},
      {"", ""},
      {"/", ""},
      // Not a scheme this game speaks: treated as a host, which the request then fails on.
      {"httpsx://a", "http://httpsx://a"},
  };
  for (const Case& c : cases) EXPECT_EQ(wire::serverRoot(c.base), c.root) << c.base;
}

}  // namespace
