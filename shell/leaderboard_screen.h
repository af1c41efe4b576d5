// What the shell needs of the sign-in component: its leaderboard screen. The sign-in
// component (services/basit.h) implements it on the persistent object, so that the shell's
// menu operations and back key reach it without depending on the services.
#pragma once

namespace shell {

class LeaderboardScreen {
 public:
  virtual ~LeaderboardScreen() = default;
  virtual void OnShowLeaderBoard() = 0;
  // Closes the leaderboard screen when it shows; false when it was not showing. The back key
  // closes a showing leaderboard and does nothing else, as it would close a system screen
  // shown over the game.
  virtual bool CloseLeaderBoard() = 0;
};

}  // namespace shell
