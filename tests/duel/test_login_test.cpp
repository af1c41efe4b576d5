// TestLogin on canned answers: the query when its scene starts, one score save per press of
// the space key, and answers kept piece by piece.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/server_paths.h"
#include "duel/test_login.h"
#include "engine/runtime.h"
#include "tests/support/test_runtime.h"

namespace {

using duel::TestLogin;
using testing_support::TestRuntime;
using Pieces = std::vector<std::string>;

constexpr const char* kBase = "game.test:8380";

// Builds the address a request is expected to go to; kBase carries no scheme, so it is added here.
std::string url(std::string_view path) { return "http://" + std::string(kBase) + std::string(path); }

struct TestLoginTest : ::testing::Test {
  TestRuntime t;
  TestLogin* login = nullptr;

  // The base address has to be set before a scene loads, because the component sends its query
  // during the load.
  TestLoginTest() { t->settings().set("serverBase", kBase); }

  // Loads a scene that carries the component; its start step runs in the load.
  void openScene() {
    // The builder runs inside loadScene and hands the new component to the fixture; until then
    // login is null.
    t->registerScene("Hesap", [this](engine::Runtime& rt) { login = &rt.create("TestLogin").add<TestLogin>(); });
    t->loadScene("Hesap");
    ASSERT_NE(login, nullptr);
  }
  std::vector<std::string> sentUrls() {
    std::vector<std::string> urls;
    for (const auto& request : t.fakeWeb()->sent) urls.push_back(request.url);
    return urls;
  }
  // Matches the save address exactly, so the query sent at the scene's start isn't counted.
  int saves() {
    int n = 0;
    for (const auto& request : t.fakeWeb()->sent) n += request.url == url(duel::paths::kSaveAccount);
    return n;
  }
};

TEST_F(TestLoginTest, TheSceneStartQueriesAndTheAnswerIsKeptWithItsEmptyLastPiece) {
  // The canned answer must be in place before the scene opens, since opening it already sends the
  // query.
  t.fakeWeb()->answer(url(duel::paths::kQueryAccount), "velto;120;");
  openScene();
  // The request leaves during the load, but its answer is taken in only with the next frame.
  EXPECT_TRUE(login->informations.empty());
  ASSERT_EQ(t.fakeWeb()->sent.size(), 1u);
  EXPECT_EQ(t.fakeWeb()->sent[0].url, "http://game.test:8380/Deneme.php");
  EXPECT_EQ(t.fakeWeb()->sent[0].method, engine::WebRequest::Method::Post);
  EXPECT_EQ(t.fakeWeb()->sent[0].form, (engine::FormFields{{"OdaAdi", "velto"}}));
  t.frames(1);
  EXPECT_EQ(login->informations, (Pieces{"velto", "120", ""}));
  EXPECT_EQ(login->field("informations"), nlohmann::json({"velto", "120", ""}));
}

TEST_F(TestLoginTest, AFailedConnectionLeavesOneEmptyPieceAndAnErrorStatusIsStillAnAnswer) {
  // With no answer the pieces become one empty string rather than an empty list, which tells a
  // failed query from one still under way.
  openScene();  // nothing answers the query
  t.frames(1);
  EXPECT_EQ(login->informations, Pieces{""});

  // The body of a 400 is split like that of a success, and its pieces replace the earlier ones.
  t.fakeWeb()->answer(url(duel::paths::kSaveAccount), "refused;", 400);
  t->input().queueKey(engine::Key::Space);
  t.frames(1);
  EXPECT_EQ(login->informations, (Pieces{"refused", ""}));
}

TEST_F(TestLoginTest, HoldingSpaceStartsOneSaveAndEachNewPressAnother) {
  t.fakeWeb()->answer(url(duel::paths::kSaveAccount), "saved;");
  openScene();
  // Lets the start query finish first, so that the pieces checked later can only come from the
  // save.
  t.frames(1);
  EXPECT_EQ(saves(), 0);

  // The key goes down once and stays down: one request however many frames pass.
  t->input().queueKey(engine::Key::Space);
  t.frames(120);
  EXPECT_EQ(saves(), 1);
  EXPECT_EQ(login->informations, (Pieces{"saved", ""}));
  const auto& save = t.fakeWeb()->sent.back();
  EXPECT_EQ(save.url, "http://game.test:8380/SaveData.php");
  EXPECT_EQ(save.form, (engine::FormFields{{"KullaniciAdi", "denemede"}, {"Skor", "50000"}}));

  // Two more presses in two frames: two more requests.
  t->input().queueKey(engine::Key::Space);
  // Each press gets a frame of its own; with the held press before them the count goes from 1 to
  // 3.
  t.frames(1);
  t->input().queueKey(engine::Key::Space);
  t.frames(1);
  EXPECT_EQ(saves(), 3);
}

TEST_F(TestLoginTest, TheAccountCreationIsStartedByNothingButWorksWhenStarted) {
  t.fakeWeb()->answer(url(duel::paths::kCreateAccount), "created;Velto;0;");
  openScene();
  // Many frames without input show that neither the start nor the passing of time creates an
  // account: the start query stays the only request.
  t.frames(300);
  EXPECT_EQ(sentUrls(), std::vector<std::string>{url(duel::paths::kQueryAccount)});

  // The test starts the routine by hand, as nothing in the scene has done so. Its request is the
  // second one sent, after the start query.
  login->startRoutine(login->Insert_data());
  t.frames(1);
  ASSERT_EQ(t.fakeWeb()->sent.size(), 2u);
  EXPECT_EQ(t.fakeWeb()->sent[1].url, "http://game.test:8380/OlusturData.php");
  EXPECT_EQ(t.fakeWeb()->sent[1].form, (engine::FormFields{{"KullaniciAdi", "Velto"}, {"Skor", "0"}}));
  // Three separators give four pieces, and they replace the single empty piece left by the
  // unanswered query.
  EXPECT_EQ(login->informations, (Pieces{"created", "Velto", "0", ""}));
}

}  // namespace
