// Basit (see basit.h). The layer's callbacks capture this component: they run only while the
// layer's object, which is this component's object too, lives.
#include "services/basit.h"

#include "engine/object.h"
#include "engine/runtime.h"
#include "keys/keys.h"
#include "services/games_services.h"
#include "services/name_panel.h"

namespace services {

// Signs the player in through the games-services layer on the same object and passes scores and
// leaderboard requests to it. Start, a name change and a returning connection all go through
// LogIn, whose outcome signInResult turns into the shared KullaniciAdi. A failure while offline
// sets claimPending_, which onFrame watches. The upper bound of range is exclusive: User1 to
// User9999.
std::string madeUpName(engine::Random& random) { return "User" + std::to_string(random.range(1, 10000)); }

Basit::Basit() {
  expose("leaderboard", [this] { return leaderboard; });
  expose("KullaniciAdi", [] { return KullaniciAdi; });
  expose("playerName", [this] { return playerName(); });
  enableHook(Hook::Frame);  // watches for the connection a pending claim waits for
}

GamesServices* Basit::layer() {
  GamesServices* l = object().get<GamesServices>();
  if (!l) runtime().log().write("Basit: no games-services layer on " + object().name());
  return l;
}

void Basit::onCreate() { leaderboard = runtime().settings().getString("leaderboardId"); }

void Basit::onStart() {
  if (GamesServices* l = layer()) {
    l->setDebugLogging(true);
    l->activate();
  }
  // Taken before the first frame: the field starts as true, so after an offline start a connection
  // that returned before onFrame first ran would go unnoticed.
  wasOnline_ = runtime().online();
  LogIn();
}

std::string Basit::playerName() const {
  std::string name = runtime().prefs().getString(keys::PlayerName);
  if (name.empty()) name = runtime().settings().getString("accountName");
  return name;
}

void Basit::changeName(const std::string& name) {
  // Compared with the stored name, not playerName(), so a name known only from the setting gets
  // stored too. An unchanged name still signs in again.
  if (name != runtime().prefs().getString(keys::PlayerName)) {
    runtime().prefs().setString(keys::PlayerName, name);
    runtime().prefs().setInt(keys::TekSeferlikBilgi, 0);
  }
  LogIn();
}

void Basit::LogIn() {
  const std::string name = playerName();
  claimPending_ = false;
  if (GamesServices* l = layer()) l->authenticate(name, [this, name](bool success) { signInResult(success, name); });
  else signInResult(false, name);
}

void Basit::signInResult(bool success, const std::string& name) {
  GamesServices* l = object().get<GamesServices>();
  if (success && l) {
    KullaniciAdi = l->userName();
    runtime().prefs().setString(keys::SignedInName, KullaniciAdi);
    runtime().log().write("Login Sucess");
    return;
  }
  const bool taken = l && l->nameTaken();
  // With the name Ada and the server out of reach this gives Ada; with Ada taken, a name like
  // User42, which is not stored, so playerName() still returns Ada.
  KullaniciAdi = name.empty() || taken ? madeUpName(runtime().random()) : name;
  runtime().log().write("Login failed");
  if (!name.empty() && !taken && !runtime().online()) claimPending_ = true;
  NamePanel* panel = object().get<NamePanel>();
  if (!panel) return;
  // This installation's own account, signed in before, is held by another key: moved away with
  // its recovery code.
  const bool movedAway = taken && name == runtime().prefs().getString(keys::SignedInName);
  // A taken name implies a layer, so l is not null here.
  if (taken)
    panel->askAgain(name, l->offeredNames(), movedAway ? NamePanel::Refusal::MovedAway : NamePanel::Refusal::Taken);
  else if (name.empty()) panel->askFirstName();
}

void Basit::onFrame(double) {
  const bool online = runtime().online();
  // Only the step from offline to online counts, and LogIn clears the flag, so a returning
  // connection brings one try, not one per frame.
  if (claimPending_ && online && !wasOnline_) LogIn();
  wasOnline_ = online;
}

void Basit::OnAddScoreToLeaderBorad(int32_t value) {
  GamesServices* l = object().get<GamesServices>();
  if (!l || !l->isAuthenticated()) return;
  l->reportScore(value, leaderboard, [this](bool success) {
    runtime().log().write(success ? "Update Score Success" : "Update Score Fail");
  });
}

void Basit::OnShowLeaderBoard() {
  if (GamesServices* l = layer()) l->showLeaderboard(leaderboard);
}

bool Basit::CloseLeaderBoard() {
  GamesServices* l = layer();
  return l && l->hideLeaderboardIfShown();
}

void Basit::OnLogOut() {
  if (GamesServices* l = layer()) l->signOut();
}

}  // namespace services
