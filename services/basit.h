// Basit: the sign-in component on the persistent object. At start it turns on the
// games-services layer's debug logging, makes the layer the active social platform and signs
// in under the player's name; it reports each new best gold total to the game's leaderboard
// (the gold wallet on the same object calls it), shows the leaderboard screen and signs out.
// It relies on a GamesServices layer on its own object, and on the name panel (NamePanel)
// there to ask for a name when there is none or the server says another player has it.
//
// The player's name is the stored "PlayerName" (chosen on the name panel), else the setting
// "accountName" (a name an operator fixes for an installation), else none yet. A sign-in
// that fails for want of a connection is tried again when the connection comes back, so that
// a name chosen offline is claimed at the first connection.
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

  // Signs in under the player's name. Success: KullaniciAdi = that name, "Login Sucess" in
  // the log. Failure: "Login failed"; KullaniciAdi = the player's name when it is theirs to
  // use (the sign-in only could not reach the server), else "User" + a random number from 1
  // to 9999; a name the server gives to another player is asked for again.
  void LogIn();
  // Reports `value` on `leaderboard` only while signed in, then logs "Update Score Success"
  // or "Update Score Fail"; while signed out it does nothing and keeps nothing for later.
  void OnAddScoreToLeaderBorad(int32_t value) override;
  void OnShowLeaderBoard() override;
  bool CloseLeaderBoard() override;
  void OnLogOut();

  // The player's name as it stands (stored, else the setting); empty when none is chosen yet.
  std::string playerName() const;
  // Makes `name` (checked by the caller) the player's name: stores it and signs in under it.
  // A new name also has the duel register a room under it at its next opening.
  void changeName(const std::string& name);

  // The game's leaderboard id (the setting "leaderboardId").
  std::string leaderboard;
  // The player's display name for the whole game (the duel reads it); empty until the first
  // sign-in result.
  inline static std::string KullaniciAdi;

 protected:
  void onFrame(double dt) override;

 private:
  GamesServices* layer();
  void signInResult(bool success, const std::string& name);

  bool claimPending_ = false;  // the last sign-in found the platform offline
  bool wasOnline_ = true;
};

}  // namespace services
