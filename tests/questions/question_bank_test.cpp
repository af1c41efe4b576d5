// The question bank: lookups by number in the stored language, repeated numbers, a load that
// stops at a bad element, the sets read ahead of the bank's start, and the export operations
// with their files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets.h"
#include "engine/runtime.h"
#include "keys/keys.h"
#include "questions/json_data_oku.h"
#include "questions/set_reading.h"
#include "tests/support/no_new_threads.h"
#include "tests/support/test_runtime.h"

using questions::JsonDataOku;
using testing_support::TempDir;
using testing_support::TestRuntime;
using testing_support::TestRuntimeOptions;

namespace {

std::string q(int id, const std::string& text) {
  return R"({"SoruID":)" + std::to_string(id) + R"(,"SoruTxt":")" + text +
         R"(","DogruCevap":"right","YanlisCevapA":"a","YanlisCevapB":"b","YanlisCevapC":"c"})";
}

// A small assets folder whose four sets the test writes itself.
struct BankTest : ::testing::Test {
  TempDir assets;
  std::unique_ptr<TestRuntime> t;
  JsonDataOku* bank = nullptr;

  void writeSet(const char* lang, const std::string& json) {
    std::filesystem::create_directories(assets.path() / "Data");
    std::ofstream(assets.path() / "Data" / (std::string("Sorular") + lang + ".json")) << json;
  }
  // How the sets come to the bank: read in its start step; read ahead of it (a window run);
  // left to its first use (a headless run).
  enum class Sets { InStartStep, ReadAhead, AtFirstUse };
  static constexpr Sets kEveryWay[] = {Sets::InStartStep, Sets::ReadAhead, Sets::AtFirstUse};
  static const char* name(Sets way) {
    return way == Sets::InStartStep ? "in the start step" : way == Sets::ReadAhead ? "read ahead" : "at the first use";
  }

  void start(const std::string& en, const std::string& es = "[]", const std::string& fr = "[]",
             const std::string& tr = "[]", Sets way = Sets::InStartStep) {
    writeSet("EN", en);
    writeSet("ES", es);
    writeSet("FR", fr);
    writeSet("TR", tr);
    if (way == Sets::ReadAhead) questions::prefetchSets(engine::Assets(assets.path()));
    if (way == Sets::AtFirstUse) questions::deferSets(engine::Assets(assets.path()));
    TestRuntimeOptions o;
    o.assets = assets.path();
    t = std::make_unique<TestRuntime>(std::move(o));
    (*t)->registerScene("Bank", [&](engine::Runtime& rt) { bank = &rt.create("Sistem").add<JsonDataOku>(); });
    (*t)->loadScene("Bank");
  }
  void language(int lang) { (*t)->prefs().setInt(keys::DilDeger, lang); }
  // Sets read ahead are the first use's to take: until then nothing of them is in the bank or
  // the log.
  void firstUse() {
    EXPECT_TRUE(bank->SorularENlist.empty());
    EXPECT_TRUE(t->logLines().empty());
    bank->IdleBul(1);
  }
};

TEST_F(BankTest, LooksUpInTheStoredLanguageAtEveryCall) {
  start("[" + q(1, "en one") + "," + q(7, "only english") + "]", "[" + q(1, "es uno") + "]", "[" + q(1, "fr un") + "]",
        "[" + q(1, "tr bir") + "]");
  // No stored language: English.
  ASSERT_NE(bank->IdleBul(7), nullptr);
  EXPECT_EQ(bank->IdleBul(7)->SoruTxt, "only english");
  language(1);
  EXPECT_EQ(bank->IdleBul(7), nullptr);
  EXPECT_EQ(bank->IdleBul(1)->SoruTxt, "es uno");
  language(3);
  EXPECT_EQ(bank->IdleBul(1)->SoruTxt, "tr bir");
  // A stored value outside 0..3 (no control writes one) reads as English, so that questions
  // are never blank.
  for (int bad : {4, -1, 1000}) {
    language(bad);
    ASSERT_NE(bank->IdleBul(1), nullptr) << "language " << bad;
    EXPECT_EQ(bank->IdleBul(1)->SoruTxt, "en one") << "language " << bad;
  }
}

TEST_F(BankTest, TheFirstOfARepeatedNumberWinsAndIsTheListsOwnRecord) {
  start("[" + q(5, "first") + "," + q(5, "second") + "]");
  const questions::Sorular* found = bank->IdleBul(5);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->SoruTxt, "first");
  EXPECT_EQ(found, &bank->SorularENlist[0]);
  EXPECT_EQ(bank->SorularENlist.size(), 2u);
}

TEST_F(BankTest, ABadElementStopsTheLoadThereAndIsLogged) {
  struct Case {
    const char* name;
    std::string bad;
    std::string logged;
  };
  const Case cases[] = {
      {"string id",
       R"({"SoruID":"3","SoruTxt":"x","DogruCevap":"r","YanlisCevapA":"a","YanlisCevapB":"b","YanlisCevapC":"c"})",
       "Data/SorularES: element 1: SoruID is not an integer"},
      {"fraction id",
       R"({"SoruID":3.5,"SoruTxt":"x","DogruCevap":"r","YanlisCevapA":"a","YanlisCevapB":"b","YanlisCevapC":"c"})",
       "Data/SorularES: element 1: SoruID is not an integer"},
      {"missing member", R"({"SoruID":3,"SoruTxt":"x","DogruCevap":"r","YanlisCevapA":"a","YanlisCevapB":"b"})",
       "Data/SorularES: element 1: YanlisCevapC is missing"},
      {"number text",
       R"({"SoruID":3,"SoruTxt":4,"DogruCevap":"r","YanlisCevapA":"a","YanlisCevapB":"b","YanlisCevapC":"c"})",
       "Data/SorularES: element 1: SoruTxt is not a string"},
  };
  for (const auto& c : cases) {
    for (Sets way : kEveryWay) {
      SCOPED_TRACE(std::string(c.name) + ", " + name(way));
      start("[" + q(1, "en") + "]", "[" + q(1, "es") + "," + c.bad + "," + q(2, "never") + "]", "[" + q(1, "fr") + "]",
            "[]", way);
      if (way != Sets::InStartStep) firstUse();
      EXPECT_EQ(bank->SorularENlist.size(), 1u);
      EXPECT_EQ(bank->SorularESlist.size(), 1u);  // kept what came before the bad element
      EXPECT_TRUE(bank->SorularFRlist.empty());   // the load stopped there
      auto lines = t->logLines();
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.logged), lines.end());
    }
  }
}

TEST_F(BankTest, ASetThatIsNotJsonStopsTheLoadBeforeAnyList) {
  struct Case {
    const char* name;
    std::string es;
    std::string logged;  // the start of the one log line
  };
  const Case cases[] = {
      {"cut short", "[" + q(1, "es") + ",", "Data/SorularES: not valid JSON at byte"},
      // Too large for a double: the JSON library refuses it with another kind of error.
      {"number out of range", "[" + q(1, "es") + ",1e999]", "Data/SorularES: not valid JSON: a number is out of range"},
  };
  for (const auto& c : cases) {
    for (Sets way : kEveryWay) {
      SCOPED_TRACE(std::string(c.name) + ", " + name(way));
      start("[" + q(1, "en") + "]", c.es, "[" + q(1, "fr") + "]", "[]", way);
      if (way != Sets::InStartStep) firstUse();
      EXPECT_TRUE(bank->SorularENlist.empty());
      EXPECT_TRUE(bank->SorularFRlist.empty());
      auto lines = t->logLines();
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].rfind(c.logged, 0), 0u) << lines[0];
      EXPECT_EQ(bank->field("ItemDataEN"), nlohmann::json::parse("[" + q(1, "en") + "]"));
      EXPECT_TRUE(bank->field("ItemDataFR").is_null()) << "the load did not get to it";
    }
  }
}

// The bank takes the sets that were read ahead for its own assets folder, once, at its first
// use; a reading for another folder is left to that folder, and a missing set is told as
// before, at that first use.
TEST_F(BankTest, TakesTheSetsReadAheadForItsOwnAssetsOnce) {
  TempDir other;
  std::filesystem::create_directories(other.path() / "Data");
  for (const char* lang : {"EN", "ES", "FR", "TR"})
    std::ofstream(other.path() / "Data" / (std::string("Sorular") + lang + ".json")) << "[" + q(9, "other") + "]";
  questions::prefetchSets(engine::Assets(other.path()));
  start("[" + q(1, "en") + "]", "[" + q(1, "es") + "]", "[" + q(1, "fr") + "]", "[" + q(1, "tr") + "]");
  ASSERT_EQ(bank->SorularENlist.size(), 1u);
  EXPECT_EQ(bank->SorularENlist[0].SoruTxt, "en");
  const auto ahead = questions::takePrefetchedSets(engine::Assets(other.path()));
  ASSERT_TRUE(ahead);
  ASSERT_EQ((*ahead)[3].questions.size(), 1u);
  EXPECT_EQ((*ahead)[3].questions[0].SoruTxt, "other");
  EXPECT_FALSE(questions::takePrefetchedSets(engine::Assets(other.path()))) << "taken once";

  start("[" + q(2, "two") + "]", "[" + q(2, "dos") + "]", "[" + q(2, "deux") + "]", "[" + q(2, "iki") + "]",
        Sets::ReadAhead);
  EXPECT_EQ(bank->IdleBul(2)->SoruTxt, "two");
  language(3);
  EXPECT_EQ(bank->IdleBul(2)->SoruTxt, "iki");
  EXPECT_FALSE(questions::takePrefetchedSets(engine::Assets(assets.path()))) << "the bank took them";

  std::filesystem::remove(assets.path() / "Data" / "SorularFR.json");
  questions::prefetchSets(engine::Assets(assets.path()));
  TestRuntimeOptions o;
  o.assets = assets.path();
  t = std::make_unique<TestRuntime>(std::move(o));
  (*t)->registerScene("Bank", [&](engine::Runtime& rt) { bank = &rt.create("Sistem").add<JsonDataOku>(); });
  (*t)->loadScene("Bank");
  firstUse();
  EXPECT_EQ(t->logLines(), std::vector<std::string>{"Data/SorularFR: the question set cannot be read"});
  EXPECT_TRUE(bank->SorularENlist.empty());
  EXPECT_EQ(bank->IdleBul(1), nullptr);
}

// When no thread can be started to read the sets ahead (a browser's single-threaded build),
// they are left to the bank's first use, as in a headless run: its start step does not wait for
// them.
TEST_F(BankTest, LeavesTheSetsToItsFirstUseWhenNoThreadCanStartToReadThemAhead) {
  writeSet("EN", "[" + q(1, "en") + "]");
  {
    testing_support::NoNewThreads noThreads;
    questions::prefetchSets(engine::Assets(assets.path()));
  }
  start("[" + q(1, "en") + "]", "[" + q(1, "es") + "]", "[" + q(1, "fr") + "]", "[" + q(1, "tr") + "]");
  firstUse();
  EXPECT_TRUE(t->logLines().empty());
  EXPECT_EQ(bank->IdleBul(1)->SoruTxt, "en");
  language(3);
  EXPECT_EQ(bank->IdleBul(1)->SoruTxt, "tr");
}

TEST_F(BankTest, ExportsAppendToTheirFilesAndReadBackToTheLog) {
  start("[" + q(1, "one") + "," + q(2, "two") + "]");
  const auto dir = t->dataDir();
  bank->TekrarTextdenOku();  // no file yet: only a log line
  EXPECT_EQ(t->logLines().size(), 1u);

  bank->SadeceSorulariVer();
  bank->SadeceSorulariVer();
  bank->SorulariTxtTeYaz();
  EXPECT_EQ(*engine::readFile(dir / "SadeceSorular.txt"), "one\ntwo\none\ntwo\n");
  EXPECT_EQ(*engine::readFile(dir / "DogruCevapTxt.txt"), "right\nright\nright\nright\n");
  bank->SorulariTxtTeYaz();  // appends again
  EXPECT_EQ(engine::readFile(dir / "SadeceSorular.txt")->size(), 2 * std::string("one\ntwo\none\ntwo\n").size());

  t->logLines();
  bank->TekrarTextdenOku();
  EXPECT_EQ(t->logLines().size(), 8u);

  bank->SoruluGunclleTekrar();
  bank->SoruluGunclleTekrar();  // replaces, not appends
  // The English set written back as compact JSON, its members in the set's own order.
  EXPECT_EQ(*engine::readFile(dir / "TekraraDusenKelimeSS.json"), "[" + q(1, "one") + "," + q(2, "two") + "]");
}

// The driver's `field JsonDataOku.SorularENlist` shows the lists themselves, record by record;
// the parsed sets and the export lists are fields too.
TEST_F(BankTest, DriverFieldsShowTheListsRecordByRecord) {
  start("[" + q(3, "three") + "," + q(1, "one") + "]", "[" + q(1, "uno") + "]");
  const nlohmann::json en = bank->field("SorularENlist");
  ASSERT_TRUE(en.is_array()) << en.dump();
  ASSERT_EQ(en.size(), 2u);
  EXPECT_EQ(en[0], (nlohmann::json{{"SoruID", 3},
                                   {"SoruTxt", "three"},
                                   {"DogruCevap", "right"},
                                   {"YanlisCevapA", "a"},
                                   {"YanlisCevapB", "b"},
                                   {"YanlisCevapC", "c"}}));
  EXPECT_EQ(en[1]["SoruID"], 1);
  const nlohmann::json uno = {{"SoruID", 1},         {"SoruTxt", "uno"},    {"DogruCevap", "right"},
                              {"YanlisCevapA", "a"}, {"YanlisCevapB", "b"}, {"YanlisCevapC", "c"}};
  EXPECT_EQ(bank->field("SorularESlist"), nlohmann::json::array({uno}));
  EXPECT_EQ(bank->field("SorularFRlist"), nlohmann::json::array());
  // The parsed sets as they were read, whatever the lists took from them.
  EXPECT_EQ(bank->field("ItemDataEN"), nlohmann::json::parse("[" + q(3, "three") + "," + q(1, "one") + "]"));
  EXPECT_EQ(bank->field("ItemDataTR"), nlohmann::json::array());
  EXPECT_EQ(bank->field("SadeceSoruList"), nlohmann::json::array());
  bank->SadeceSorulariVer();
  EXPECT_EQ(bank->field("SadeceSoruList"), (nlohmann::json{"three", "one"}));
}

TEST(BuiltInBank, IsFullBeforeTheFirstFrameOfTheFirstScene) {
  TestRuntime t;
  JsonDataOku* bank = nullptr;
  t->registerScene("Bank", [&](engine::Runtime& rt) { bank = &rt.create("Sistem").add<JsonDataOku>(); });
  t->loadScene("Bank");
  for (auto* list : {&bank->SorularENlist, &bank->SorularESlist, &bank->SorularFRlist, &bank->SorularTRlist})
    EXPECT_EQ(list->size(), 250u);
  EXPECT_TRUE(t.logLines().empty());
}

}  // namespace
