// The gold wallet: the first-run default, the write operation as the only way gold changes, the
// strictly-greater float comparison with the stored best, and the report that comes before the
// best is stored.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "keys/keys.h"
#include "progress/altin_veri.h"
#include "progress/score_reporter.h"
#include "tests/support/test_runtime.h"

namespace {

using progress::AltinVeri;
using testing_support::TestRuntime;

// Stands in for the sign-in component: records each report and the best score stored at the
// moment of the report.
class FakeReporter : public engine::Component, public progress::ScoreReporter {
 public:
  const char* typeName() const override { return "FakeReporter"; }
  void OnAddScoreToLeaderBorad(int32_t value) override {
    reports.push_back(value);
    storedBestAtReport.push_back(runtime().prefs().getFloat(keys::EnYuksekSkor));
  }
  std::vector<int32_t> reports;
  std::vector<float> storedBestAtReport;
};

struct Stored {
  int32_t tek = 0, gold = 0;
  float best = 0.0f;
};

struct WalletTest : ::testing::Test {
  std::unique_ptr<TestRuntime> t;
  AltinVeri* wallet = nullptr;
  FakeReporter* reporter = nullptr;
  engine::Text* text = nullptr;

  // Starts a run over the stored values; the wallet and the reporter sit on one object, the
  // reporter added after the wallet (creation order is not relied on).
  void start(Stored s, bool withReporter = true) {
    auto prefs = std::make_unique<engine::MemoryPreferences>();
    if (s.tek) prefs->setInt(keys::Tek, s.tek);
    if (s.gold) prefs->setInt(keys::AltinDeger, s.gold);
    if (s.best != 0.0f) prefs->setFloat(keys::EnYuksekSkor, s.best);
    testing_support::TestRuntimeOptions o;
    o.prefs = std::move(prefs);
    t = std::make_unique<TestRuntime>(std::move(o));
    (*t)->registerScene("Cuzdan", [&, withReporter](engine::Runtime& rt) {
      engine::Object& sistem = rt.create("Sistem");
      text = &sistem.createChild("AltinTxt").add<engine::Text>("designed");
      wallet = &sistem.add<AltinVeri>();
      wallet->AltinTxt = text;
      reporter = withReporter ? &sistem.add<FakeReporter>() : nullptr;
    });
    (*t)->loadScene("Cuzdan");
  }
  engine::Preferences& prefs() { return (*t)->prefs(); }
};

TEST_F(WalletTest, FirstRunGivesHundredGoldAndMakesItTheBestWithOneReport) {
  start({});
  EXPECT_EQ(wallet->Tek, 0);  // as read at creation
  EXPECT_EQ(prefs().getInt(keys::Tek), 1);
  EXPECT_EQ(prefs().getInt(keys::AltinDeger), 100);
  EXPECT_EQ(wallet->Altin(), 100);
  EXPECT_EQ(text->text, "100");
  EXPECT_EQ(prefs().getFloat(keys::EnYuksekSkor), 100.0f);
  EXPECT_EQ(reporter->reports, std::vector<int32_t>{100});
  // The report comes before the new best is stored.
  EXPECT_EQ(reporter->storedBestAtReport, std::vector<float>{0.0f});
}

TEST_F(WalletTest, LaterRunsKeepTheStoredGold) {
  struct Case {
    const char* name;
    Stored stored;
    int32_t gold;
    std::vector<int32_t> reports;
    float best;
  };
  const Case cases[] = {
      {"all gold spent stays spent", {1, 0, 100.0f}, 0, {}, 100.0f},
      {"below the best: no report", {1, 80, 120.0f}, 80, {}, 120.0f},
      {"above the best: reported at creation", {1, 150, 120.0f}, 150, {150}, 150.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.stored);
    EXPECT_EQ(wallet->Tek, 1);
    EXPECT_EQ(wallet->Altin(), c.gold);
    EXPECT_EQ(prefs().getInt(keys::AltinDeger), c.gold);
    EXPECT_EQ(text->text, std::to_string(c.gold));
    EXPECT_EQ(reporter->reports, c.reports);
    EXPECT_EQ(prefs().getFloat(keys::EnYuksekSkor), c.best);
  }
}

TEST_F(WalletTest, WritesChangeGoldAndReportOnlyAStrictlyHigherBest) {
  struct Case {
    const char* name;
    Stored stored;
    std::vector<int32_t> writes;
    std::vector<int32_t> reports;
    float best;
  };
  const Case cases[] = {
      {"spend 30 of 100, then earn 2", {1, 100, 100.0f}, {70, 72}, {}, 100.0f},
      {"101 over a best of 100", {1, 100, 100.0f}, {101}, {101}, 101.0f},
      {"equal to the best", {1, 90, 100.0f}, {100}, {}, 100.0f},
      {"down, then past the best", {1, 100, 100.0f}, {40, 100, 102, 101, 103}, {102, 103}, 103.0f},
      // Compared as floats: 16777217 rounds to 16777216.0f, which is not greater.
      {"beyond float precision", {1, 16777216, 16777216.0f}, {16777217}, {}, 16777216.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start(c.stored);
    ASSERT_TRUE(reporter->reports.empty());
    for (int32_t v : c.writes) {
      wallet->Altin(v);
      EXPECT_EQ(wallet->Altin(), v);
      EXPECT_EQ(wallet->AldinMiktar, v);
      EXPECT_EQ(prefs().getInt(keys::AltinDeger), v);
      EXPECT_EQ(text->text, std::to_string(v));
    }
    EXPECT_EQ(reporter->reports, c.reports);
    EXPECT_EQ(prefs().getFloat(keys::EnYuksekSkor), c.best);
    for (size_t i = 0; i < reporter->storedBestAtReport.size(); ++i)
      EXPECT_LT(reporter->storedBestAtReport[i], static_cast<float>(reporter->reports[i]));
  }
}

TEST_F(WalletTest, WithoutALeaderboardComponentTheBestIsStillStoredAndOneLineLogged) {
  start({1, 100, 100.0f}, /*withReporter=*/false);
  t->logLines();
  wallet->Altin(120);
  wallet->Altin(130);
  EXPECT_EQ(prefs().getFloat(keys::EnYuksekSkor), 130.0f);
  auto lines = t->logLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no leaderboard component"), std::string::npos);
}

}  // namespace
