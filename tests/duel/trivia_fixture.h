// The scene "Trivia" in a test: the game's scenes registered, the first scene entered (so the
// real persistent object with the question bank, the wallet and the effects exists), a signed-in
// name, canned answers for the server, and helpers that play the lobby up to the first question
// in game time, pressing controls the way a tap does.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "duel/online_mod.h"
#include "duel/server_paths.h"
#include "engine/runtime.h"
#include "engine/ui.h"
#include "keys/keys.h"
#include "scenes/scenes.h"
#include "services/basit.h"
#include "tests/support/test_runtime.h"
#include "wire/duel_record.h"
#include "wire/paths.h"

namespace duel_test {

inline constexpr const char* kBase = "game.test:8380";
inline constexpr const char* kName = "Ada";

struct TriviaFixture : ::testing::Test {
  testing_support::TestRuntime t;

  TriviaFixture() : TriviaFixture(testing_support::TestRuntimeOptions{}, kBase) {}
  TriviaFixture(testing_support::TestRuntimeOptions options, const std::string& base) : t(std::move(options)) {
    t->settings().set("serverBase", base);
    scenes::registerAll(t.rt());
    // With the fake web, the server is up: it refuses the sign-in (so the name is the test's),
    // takes the one-time registration (its answer is not read), lists no player until a test
    // says otherwise, has no recorded game to offer and no result of the player's own, and has
    // no catalogue for "Mod".
    if (auto* web = t.fakeWeb()) {
      web->answer("http://" + base + std::string(wire::paths::kSignIn), "", 403);
      web->answer(url(duel::paths::kRegisterRoom), "");
      web->answer(url(duel::paths::kPlayerList), "");
      web->answer(url(wire::paths::kDuelOpponent), std::string(wire::duel::kNoOpponent));
      web->answer(url(wire::paths::kDuelResults), "");
      web->answer(url(wire::paths::kOtherGames), "", 404);
    }
    t->prefs().setInt(keys::NasilOynanir, 15);  // every mode's "how to play" card seen before
    t->loadScene("Apps");
    t.frames(3);
    services::Basit::KullaniciAdi = kName;
  }

  static std::string url(std::string_view path) { return "http://" + std::string(kBase) + std::string(path); }
  void playerList(std::string body) { t.fakeWeb()->answer(url(duel::paths::kPlayerList), std::move(body)); }

  // Opens the duel scene and runs the frame in which the requests of the opening are answered.
  void open() {
    t->loadScene("Trivia");
    t.frames(1);
    t.logLines();
  }

  duel::OnlineMod& mod() {
    auto* m = t->find<duel::OnlineMod>();
    if (!m) throw std::runtime_error("no OnlineMod in the scene");
    return *m;
  }
  engine::Object& obj(const std::string& name) { return t.object(name); }
  bool shown(const std::string& name) { return obj(name).shown(); }
  std::string text(const std::string& name) { return obj(name).get<engine::Text>()->text; }
  std::string sprite(const std::string& name) { return obj(name).get<engine::Image>()->sprite; }
  bool usable(const std::string& name) { return obj(name).get<engine::Button>()->usable; }

  // A tap on the control: only a shown, usable button takes it; the tap lands in one frame.
  void press(const std::string& name) {
    engine::Object& o = obj(name);
    ASSERT_TRUE(o.shown()) << name << " is hidden";
    ASSERT_TRUE(o.get<engine::Button>() && o.get<engine::Button>()->usable) << name << " is not usable";
    t->input().queuePress(&o);
    t.frames(1);
  }

  // Runs frames until `done` holds, at most `seconds` of game time; false when it never did.
  template <class F>
  bool runUntil(F done, double seconds) {
    const double end = t->time() + seconds;
    while (!done()) {
      if (t->time() > end) return false;
      t.frames(1);
    }
    return true;
  }
  // Runs frames until the game time is at least `moment`.
  void runTo(double moment) {
    while (t->time() < moment - 1e-9) t.frames(1);
  }

  // From the selection panel to the first question: the play control, the search (3 to 11 s),
  // the countdown (6 s). Returns the moment the first question was shown.
  double playToFirstQuestion() {
    press("InternetKonturol");
    EXPECT_TRUE(runUntil([&] { return !obj("AramaEfektBul").shownSelf(); }, 12.0)) << "the opponent never showed";
    return reachFirstQuestion();
  }
  double reachFirstQuestion() {
    EXPECT_TRUE(runUntil([&] { return shown("SoruSistemi"); }, 6.5)) << "the first question never showed";
    return t->time();
  }
};

}  // namespace duel_test
