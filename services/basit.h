// Basit: the sign-in component on the persistent object. At start it turns on the
// games-services layer's debug logging, makes the layer the active social platform and signs
// in; it reports each new best gold total to the game's leaderboard (the gold wallet on the
// same object calls it), shows the leaderboard screen and signs out. It relies on a
// GamesServices layer on its own object.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/random.h"
#include "progress/score_reporter.h"
#include "shell/leaderboard_screen.h"

namespace services {

class GamesServices;

// The name a failed sign-in makes up: "User" followed by a random number from 1 to 9999.
std::string madeUpName(engine::Random& random);

class Basit : public engine::Component, public progress::ScoreReporter, public shell::LeaderboardScreen {
 public:
  Basit();
  const char* typeName() const override { return "Basit"; }

  void onCreate() override;
  void onStart() override;

  // Signs in. Success: KullaniciAdi = the account's user name, "Login Sucess" in the log.
  // Failure: KullaniciAdi = "User" + a random number from 1 to 9999, "Login failed".
  void LogIn();
  // Reports `value` on `leaderboard` only while signed in, then logs "Update Score Success"
  // or "Update Score Fail"; while signed out it does nothing and keeps nothing for later.
  void OnAddScoreToLeaderBorad(int32_t value) override;
  void OnShowLeaderBoard() override;
  bool CloseLeaderBoard() override;
  void OnLogOut();

  // The game's leaderboard id (the setting "leaderboardId").
  std::string leaderboard;
  // The player's display name for the whole game (the duel reads it); empty until the first
  // sign-in result.
  inline static std::string KullaniciAdi;

 private:
  GamesServices* layer();
};

}  // namespace services
