// Advertising start-up: TestReklam starts the advertising layer once and, when the layer's
// completion runs on the main loop, logs one line per configured mediation adapter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "services/ads.h"
#include "services_fixture.h"
#include "tests/support/test_runtime.h"

using testing_support::TestRuntime;

namespace {

// Runs the advertising component in a test runtime and compares what it logs, frame by frame.
// Settings go in first, then a scene that adds the component is registered and loaded, and only
// then are frames stepped. The helper keeps just the lines that begin with "Adapter: ", in their
// order, so other log output does not matter. The repeat checks rely on logLines handing over each
// line once.
std::vector<std::string> adapterLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.rfind("Adapter: ", 0) == 0) out.push_back(l);
  return out;
}

// The rows also fix some less obvious rules: without an application id even an adapter marked
// ready is reported as not ready, and of two entries with the same name the first one counts.
TEST(TestReklam, LogsEachAdaptersStateOnceWhenTheLayerCompletes) {
  struct Case {
    const char* what;
    nlohmann::json ads;
    std::vector<std::string> lines;
  } cases[] = {
      {"one ready, one not",
       {{"appId", "quillmere-desktop"},
        {"adapters", {{{"name", "LocalHouseAds"}, {"ready", true}}, {{"name", "OfflineNetwork"}, {"ready", false}}}}},
       {"Adapter: LocalHouseAds is initialized.", "Adapter: OfflineNetwork not ready."}},
      {"kept in the configured order",
       {{"appId", "x"},
        {"adapters",
         {{{"name", "Zeta"}, {"ready", false}},
          {{"name", "Alpha"}, {"ready", true}},
          {{"name", "Mid"}, {"ready", true}}}}},
       {"Adapter: Zeta not ready.", "Adapter: Alpha is initialized.", "Adapter: Mid is initialized."}},
      {"no application id: nothing can start",
       {{"adapters", {{{"name", "LocalHouseAds"}, {"ready", true}}}}},
       {"Adapter: LocalHouseAds not ready."}},
      {"broken entries and a repeated name are skipped",
       {{"appId", "x"},
        {"adapters",
         {{{"name", "Good"}, {"ready", true}},
          {{"name", ""}, {"ready", true}},
          {{"name", "NoState"}},
          {{"name", "Text"}, {"ready", "yes"}},
          "Bare",
          {{"name", "Good"}, {"ready", false}}}}},
       {"Adapter: Good is initialized."}},
      {"no adapters", {{"appId", "x"}, {"adapters", nlohmann::json::array()}}, {}},
      {"no advertising settings at all", nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh runtime for each row, so settings and log lines do not carry over.
    TestRuntime t;
    // A null row leaves "ads" unset, which is a different case from settings with an empty adapter
    // list.
    if (!c.ads.is_null()) t->settings().set("ads", c.ads);
    t->registerScene("Start", [](engine::Runtime& rt) { rt.create("Sistem").add<services::TestReklam>(); });
    t->loadScene("Start");
    // Nothing may be logged while the scene loads; the lines are due in the first frame after it.
    EXPECT_TRUE(adapterLines(t.logLines()).empty()) << "the completion ran inside the start step";
    t.frames(1);
    EXPECT_EQ(adapterLines(t.logLines()), c.lines);
    t.frames(30);
    EXPECT_TRUE(adapterLines(t.logLines()).empty()) << "the completion ran twice";
  }
}

TEST(TestReklam, TheShippedSettingsStartTheirTwoAdapters) {
  TestRuntime t;
  engine::Log log(false);
  // The merge has to succeed before the scene loads, because the component is created there.
  // ASSERT stops the test at once if the settings file cannot be read.
  ASSERT_TRUE(t->settings().mergeFile(t->assets().root() / "settings.json", log, false));
  t->registerScene("Start", [](engine::Runtime& rt) { rt.create("Sistem").add<services::TestReklam>(); });
  t->loadScene("Start");
  t.frames(1);
  EXPECT_EQ(adapterLines(t.logLines()),
            (std::vector<std::string>{"Adapter: LocalHouseAds is initialized.", "Adapter: OfflineNetwork not ready."}));
}

TEST(TestReklam, ACompletionDueAfterTheObjectIsGoneNeverRuns) {
  TestRuntime t;
  t->settings().set("ads", {{"appId", "x"}, {"adapters", {{{"name", "A"}, {"ready", true}}}}});
  // Filled in by the scene function during loadScene, so that the test can remove the object
  // afterwards.
  engine::Object* sistem = nullptr;
  t->registerScene("Start", [&](engine::Runtime& rt) {
    sistem = &rt.create("Sistem");
    sistem->add<services::TestReklam>();
  });
  t->loadScene("Start");
  // Removed before any frame has run, while the completion is still waiting.
  t->remove(*sistem);
  // The other tests see the lines after one frame; the second leaves room for a late completion.
  t.frames(2);
  EXPECT_TRUE(adapterLines(t.logLines()).empty());
}

}  // namespace
