// The level file: the first copy of the built-in table, the later reads, and the recovery when
// the file that "OrjinalVeri" promises is missing or unreadable.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/file_writer.h"
#include "keys/keys.h"
#include "progress/level.h"
#include "tests/progress/progress_fixture.h"
#include "tests/support/test_runtime.h"

namespace {

using progress_test::fs::path;
using testing_support::TestRuntime;

// Gives the built-in table in the exact bytes a first copy should have. Parsing as ordered_json
// keeps the keys in the order of the asset, and dump() without an indent drops all whitespace, so
// tests can compare file text directly. An asset that can't be read throws at value() instead of
// yielding an empty expectation.
std::string builtInCompact() {
  auto text = engine::readFile(path(QUILLMERE_ASSETS_DIR) / "Data" / "Leveller.json");
  return nlohmann::ordered_json::parse(text.value()).dump();
}

// GoogleTest builds a new fixture for each test, and the tests count on its data folder starting
// without a level file and with "OrjinalVeri" at 0.
struct LevelFileTest : ::testing::Test {
  TestRuntime t;
  path file() const { return t.dataDir() / "Leveller.json"; }
  // "<missing>" can't equal the JSON a test expects, so an absent file shows up as a readable
  // mismatch.
  std::string fileText() const { return engine::readFile(file()).value_or("<missing>"); }
};

TEST_F(LevelFileTest, FirstCopyIsTheBuiltInTableWrittenBackCompactly) {
  auto doc = progress::openLevelFile(t.rt());
  EXPECT_EQ(fileText(), builtInCompact());
  EXPECT_EQ(doc.dump(), builtInCompact());
  EXPECT_EQ(t->prefs().getInt(keys::OrjinalVeri), 1);
  EXPECT_EQ(fileText().find_first_of(" \n"), std::string::npos);
}

TEST_F(LevelFileTest, FirstCopyKeepsTheTablesOwnKeyOrderAndLaterWritesUseTheFixedOne) {
  // The keys stand in the reverse of the order levelsToJson writes, so the two writers can be told
  // apart. The folder is declared before the runtime that uses it and therefore outlives it.
  progress_test::LevelTableAssets assets(
      "[\n  {\"KapaliDurum\": false, \"DogruZor\": 1, \"DogruOrta\": 2, \"DogruKolay\": 3, \"LevelID\": 0}\n]\n");
  testing_support::TestRuntimeOptions o;
  o.assets = assets.path();
  TestRuntime own(std::move(o));
  progress::openLevelFile(own.rt());
  const path f = own.dataDir() / "Leveller.json";
  EXPECT_EQ(engine::readFile(f).value(),
            R"([{"KapaliDurum":false,"DogruZor":1,"DogruOrta":2,"DogruKolay":3,"LevelID":0}])");

  bool written = false;
  // The same values as the table's row (easy 3, medium 2, hard 1, open), so only the key order can
  // differ in the file.
  progress::saveLevelFile(own.rt(), progress::levelsToJson({progress::Level(0, 3, 2, 1, false)}),
                          [&](bool ok) { written = ok; });
  // With the default test options the write has finished and reported by the time saveLevelFile
  // returns; only a runtime given an engine::FileWriter needs a flush first.
  ASSERT_TRUE(written);
  EXPECT_EQ(engine::readFile(f).value(),
            R"([{"LevelID":0,"DogruKolay":3,"DogruOrta":2,"DogruZor":1,"KapaliDurum":false}])");
}

TEST_F(LevelFileTest, LaterOpeningsReadTheFileAndIgnoreTheTable) {
  // Sets "OrjinalVeri" to 1, so the second opening takes the ordinary path and not the one for a
  // lost flag, which logs a line.
  progress::openLevelFile(t.rt());
  const std::string saved = R"([{"LevelID":0,"DogruKolay":9,"DogruOrta":0,"DogruZor":0,"KapaliDurum":false}])";
  ASSERT_TRUE(engine::writeFileDurably(file(), saved));
  auto doc = progress::openLevelFile(t.rt());
  EXPECT_EQ(doc.dump(), saved);
  EXPECT_EQ(fileText(), saved);
  EXPECT_TRUE(t.logLines().empty());
}

TEST_F(LevelFileTest, AFileThatReadsWellIsKeptWhenThePreferencesLostTheirFlag) {
  // The preference file was damaged and set aside, so "OrjinalVeri" reads 0; the level
  // results beside it are the player's and stay as they are.
  const std::string saved = R"([{"LevelID":0,"DogruKolay":9,"DogruOrta":8,"DogruZor":7,"KapaliDurum":false}])";
  ASSERT_TRUE(engine::writeFileDurably(file(), saved));
  ASSERT_EQ(t->prefs().getInt(keys::OrjinalVeri), 0);
  auto doc = progress::openLevelFile(t.rt());
  EXPECT_EQ(doc.dump(), saved);
  EXPECT_EQ(fileText(), saved);
  // The flag is repaired along the way, so the next opening is an ordinary read.
  EXPECT_EQ(t->prefs().getInt(keys::OrjinalVeri), 1);
  EXPECT_EQ(t.logLines().size(), 1u);
  EXPECT_FALSE(progress_test::fs::exists(t.dataDir() / "Leveller.json.bad-1"));
}

TEST_F(LevelFileTest, AnUnreadableFileIsKeptAsideAlsoWhenThePreferencesLostTheirFlag) {
  // An array cut off after its first key: the flag is 0 as on a new installation, yet the file
  // must not simply be overwritten by a first copy.
  ASSERT_TRUE(engine::writeFileDurably(file(), "[{\"LevelID\":0,"));
  progress::openLevelFile(t.rt());
  EXPECT_EQ(fileText(), builtInCompact());
  EXPECT_EQ(engine::readFile(t.dataDir() / "Leveller.json.bad-1").value_or("<missing>"), "[{\"LevelID\":0,");
}

TEST_F(LevelFileTest, AMissingOrUnreadableFileIsRecreatedAndTheBadOneKeptAside) {
  struct Case {
    const char* name;
    // Missing and empty are different cases: an empty file exists and is set aside, a missing one
    // leaves nothing to keep.
    std::optional<std::string> content;  // none: the file is missing
  };
  // From the fourth case on the text is valid JSON of the wrong shape, and one bad element
  // condemns the whole file. 2147483648 is one above the largest 32-bit signed value, and a lock
  // of 0 does not pass for false. Counts that fit 32 bits but lie outside 0 to 10 are no reason
  // for recovery; the level screen limits those when it shows them.
  const Case cases[] = {
      {"missing", std::nullopt},
      {"empty", ""},
      {"not JSON", "[{\"LevelID\":0,"},
      {"not an array", R"({"LevelID":0})"},
      {"an element that is no object", "[1]"},
      {"a count as a string", R"([{"LevelID":0,"DogruKolay":"3","DogruOrta":0,"DogruZor":0,"KapaliDurum":false}])"},
      {"a count as a fraction", R"([{"LevelID":0,"DogruKolay":3.5,"DogruOrta":0,"DogruZor":0,"KapaliDurum":false}])"},
      {"a count beyond 32 bits",
       R"([{"LevelID":0,"DogruKolay":2147483648,"DogruOrta":0,"DogruZor":0,"KapaliDurum":false}])"},
      {"the lock as a number", R"([{"LevelID":0,"DogruKolay":0,"DogruOrta":0,"DogruZor":0,"KapaliDurum":0}])"},
      {"a key missing", R"([{"LevelID":0,"DogruKolay":0,"DogruOrta":0,"KapaliDurum":false}])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new runtime for each case keeps the name at "bad-1" and the log at one line.
    TestRuntime run;
    // With the flag at 1 a missing file counts as lost and is logged; at 0 it would be a silent
    // first copy.
    run->prefs().setInt(keys::OrjinalVeri, 1);
    const path f = run.dataDir() / "Leveller.json";
    if (c.content) {
      ASSERT_TRUE(engine::writeFileDurably(f, *c.content));
    }

    auto doc = progress::openLevelFile(run.rt());
    EXPECT_EQ(engine::readFile(f).value_or("<missing>"), builtInCompact());
    EXPECT_EQ(doc.dump(), builtInCompact());
    EXPECT_EQ(run->prefs().getInt(keys::OrjinalVeri), 1);
    auto lines = run.logLines();
    ASSERT_EQ(lines.size(), 1u);
    if (c.content) {
      EXPECT_EQ(engine::readFile(run.dataDir() / "Leveller.json.bad-1").value_or("<missing>"), *c.content);
      EXPECT_NE(lines[0].find("Leveller.json.bad-1"), std::string::npos) << lines[0];
    } else {
      EXPECT_FALSE(progress_test::fs::exists(run.dataDir() / "Leveller.json.bad-1"));
    }
  }
}

TEST_F(LevelFileTest, ASecondBadFileDoesNotReplaceTheFirstOneKeptAside) {
  t->prefs().setInt(keys::OrjinalVeri, 1);
  ASSERT_TRUE(engine::writeFileDurably(file(), "first bad"));
  progress::openLevelFile(t.rt());
  // The first recovery left a good file here. Since "bad-1" is taken, this text has to go to
  // "bad-2".
  ASSERT_TRUE(engine::writeFileDurably(file(), "second bad"));
  progress::openLevelFile(t.rt());
  EXPECT_EQ(engine::readFile(t.dataDir() / "Leveller.json.bad-1").value_or(""), "first bad");
  EXPECT_EQ(engine::readFile(t.dataDir() / "Leveller.json.bad-2").value_or(""), "second bad");
  EXPECT_EQ(fileText(), builtInCompact());
}

TEST_F(LevelFileTest, AnUnreadableBuiltInTableGivesNoLevelsAndWritesNothing) {
  progress_test::LevelTableAssets assets("not a table");
  testing_support::TestRuntimeOptions o;
  o.assets = assets.path();
  TestRuntime own(std::move(o));
  auto doc = progress::openLevelFile(own.rt());
  // A null document, not an empty array: callers have to allow for it before converting to levels.
  EXPECT_TRUE(doc.is_null());
  EXPECT_FALSE(progress_test::fs::exists(own.dataDir() / "Leveller.json"));
  EXPECT_EQ(own->prefs().getInt(keys::OrjinalVeri), 0);  // tried again at the next opening
  EXPECT_EQ(own.logLines().size(), 1u);
}

// The level file written at a game's end is read back by the next opening of the level screen
// before it reaches the disk, and the flag that a first copy exists is stored only once the
// copy is on disk, after it.
TEST(LevelFileWrites, AWriteNotYetOnDiskIsReadBackAndTheFirstCopysFlagFollowsIt) {
  testing_support::TestRuntimeOptions options;
  // A real FileWriter lets a write stay pending after the call returns, which the default options
  // don't show.
  options.files = std::make_unique<engine::FileWriter>();
  testing_support::TestRuntime t(std::move(options));
  auto first = progress::openLevelFile(t.rt());
  ASSERT_TRUE(first.is_array());
  EXPECT_EQ(t->prefs().getInt("OrjinalVeri"), 0) << "not before the copy is on disk";
  // After the flush the copy is on disk and the flag has followed. A flag stored ahead of the copy
  // could outlive an interrupted write, and the next run would then treat the file as lost.
  t->files().flush();
  EXPECT_EQ(t->prefs().getInt("OrjinalVeri"), 1);

  auto levels = progress::levelsFromJson(first).value();
  levels[0].DogruKolay = 7;
  progress::saveLevelFile(t.rt(), progress::levelsToJson(levels));
  // No flush comes before this opening, so the 7 has to come from the pending write; reading the
  // disk alone could return the old count.
  auto again = progress::levelsFromJson(progress::openLevelFile(t.rt())).value();
  EXPECT_EQ(again[0].DogruKolay, 7);
  t->files().flush();
  // Reading the pending text back must neither drop nor alter it: the same bytes still reach the
  // disk.
  EXPECT_EQ(engine::readFile(progress::levelFilePath(t.rt())).value_or("<missing>"), progress::levelsToJson(levels));
  EXPECT_TRUE(t.logLines().empty());
}

}  // namespace
