// Basit (see basit.h). The layer's callbacks capture this component: they run only while the
// layer's object, which is this component's object too, lives.
#include "services/basit.h"

#include "engine/object.h"
#include "engine/runtime.h"
#include "services/games_services.h"

namespace services {

std::string madeUpName(engine::Random& random) { return "User" + std::to_string(random.range(1, 10000)); }

Basit::Basit() {
  expose("leaderboard", [this] { return leaderboard; });
  expose("KullaniciAdi", [] { return KullaniciAdi; });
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
  LogIn();
}

void Basit::LogIn() {
  auto result = [this](bool success) {
    GamesServices* l = object().get<GamesServices>();
    if (success && l) {
      KullaniciAdi = l->userName();
      runtime().log().write("Login Sucess");
    } else {
      KullaniciAdi = madeUpName(runtime().random());
      runtime().log().write("Login failed");
    }
  };
  if (GamesServices* l = layer())
    l->authenticate(result);
  else
    result(false);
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
