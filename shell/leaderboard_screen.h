// What the menus need of the sign-in component: its leaderboard screen. The sign-in
// component (services/basit.h) implements it on the persistent object, so that the shell's
// menu operations reach it without depending on the services.
#pragma once

namespace shell {

class LeaderboardScreen {
 public:
  virtual ~LeaderboardScreen() = default;
  virtual void OnShowLeaderBoard() = 0;
};

}  // namespace shell
