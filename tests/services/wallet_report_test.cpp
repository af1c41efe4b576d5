// The gold wallet and the sign-in component together on the persistent object: a new best
// reached while signed out is stored by the wallet but never reaches the leaderboard, even
// after a later sign-in; only a still higher total is reported then.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "keys/keys.h"
#include "progress/altin_veri.h"
#include "services_fixture.h"
#include "tests/support/test_runtime.h"

using namespace services_test;
using testing_support::TestRuntime;

namespace {

TEST(WalletAndSignIn, ABestReachedWhileSignedOutIsNeverReportedLater) {
  TestRuntime t;
  services::Basit::KullaniciAdi.clear();
  useSettings(t.rt(), "game.test:8380", "alice");
  auto made = std::make_shared<engine::Object*>(nullptr);
  t->registerScene("Start", [made](engine::Runtime& rt) {
    engine::Object& sistem = rt.create("Sistem");
    sistem.keepAcrossLoads();
    sistem.add<progress::AltinVeri>();
    scenes::addServicesParts(sistem);
    *made = &sistem;
  });
  t->loadScene("Start");  // first run: the wallet's creation step reports 100 before sign-in
  engine::Object& sistem = **made;
  auto& wallet = *sistem.get<progress::AltinVeri>();
  t.frames(1);  // no server: sign-in fails
  EXPECT_EQ(gameLines(t.logLines()), std::vector<std::string>{"Login failed"});

  wallet.Altin(wallet.Altin() + 20);  // 120, a new best while signed out
  t.frames(2);
  EXPECT_FLOAT_EQ(t->prefs().getFloat(keys::EnYuksekSkor), 120.0f);
  auto scores = [&] { return requestsTo(t.fakeWeb()->sent, "/games/score"); };
  EXPECT_TRUE(scores().empty());

  t.fakeWeb()->answer(kSignIn, "ok;alice;");
  t.fakeWeb()->answer(kScore, "ok;");
  basit(sistem).LogIn();
  t.frames(1);
  EXPECT_EQ(gameLines(t.logLines()), std::vector<std::string>{"Login Sucess"});

  wallet.Altin(wallet.Altin() - 30);  // 90: spending never reports
  wallet.Altin(wallet.Altin() + 30);  // 120: equal to the best, no report
  t.frames(2);
  EXPECT_TRUE(scores().empty()) << "the best reached while signed out went out later";

  wallet.Altin(wallet.Altin() + 2);  // 122: a still higher total
  t.frames(1);
  ASSERT_EQ(scores().size(), 1u);
  EXPECT_EQ(field(scores()[0], "score"), "122");
  EXPECT_EQ(gameLines(t.logLines()), std::vector<std::string>{"Update Score Success"});
  EXPECT_EQ(wallet.Altin(), 122);
}

}  // namespace
