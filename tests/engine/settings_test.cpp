// Settings: files merged in order (objects key by key, everything else replaced), single
// values over them, what a missing or broken file does, and the typed getters' fallbacks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/log.h"
#include "engine/settings.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Drives the settings object with real files in a temporary folder that the fixture makes for each
// test and deletes afterwards. file() writes a text there and returns its path, mergeFile() reads
// it into the settings, and the getters show what the merge left. The log gathers what the merge
// reports, so a test can tell a silent skip from a reported one.
class SettingsTest : public testing::Test {
 protected:
  SettingsTest() {
    std::string pattern = (fs::temp_directory_path() / "quillmere-settings-XXXXXX").string();
    // mkdtemp() writes the folder's final name over the six X's, so the pattern must be a writable
    // string. Throwing from the constructor means the destructor never runs with an empty path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
  }
  ~SettingsTest() override {
    // With an error code, a failed removal doesn't throw, which would end the program from a
    // destructor.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path file(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(p) << text;
    return p;
  }

  fs::path dir;
  engine::Log log{false};
  engine::Settings settings;
};

TEST_F(SettingsTest, LaterSourcesWinAndObjectsMergeKeyByKey) {
  auto defaults = file("defaults.json", R"({
    "serverBase": "127.0.0.1:8380", "packageId": "org.example.game", "leaderboardId": "LB1",
    "ads": {"appId": "default-app", "adapters": [{"name": "A"}, {"name": "B"}], "test": {"on": true, "n": 1}},
    "otherGames": ["a", "b", "c"]})");
  auto user = file("user.json", R"({"serverBase": "10.0.0.2:9000",
    "ads": {"appId": "user-app", "test": {"n": 2}}, "otherGames": ["z"]})");
  auto given = file("given.json", R"({"leaderboardId": "LB2", "ads": {"adapters": []}})");

  EXPECT_TRUE(settings.mergeFile(defaults, log, false));
  EXPECT_TRUE(settings.mergeFile(user, log, true));
  EXPECT_TRUE(settings.mergeFile(given, log, false));
  settings.set("serverBase", "127.0.0.1:5555");

  EXPECT_EQ(settings.getString("serverBase"), "127.0.0.1:5555");
  EXPECT_EQ(settings.getString("packageId"), "org.example.game");
  EXPECT_EQ(settings.getString("leaderboardId"), "LB2");
  // The adapters come out empty because a list is replaced, while "on" survives from the defaults
  // because the user's "test" object names just "n".
  EXPECT_EQ(settings.get("ads"), json::parse(R"({"appId": "user-app", "adapters": [],
                                                 "test": {"on": true, "n": 2}})"));
  EXPECT_EQ(settings.get("otherGames"), json::parse(R"(["z"])"));  // lists are replaced whole
  EXPECT_TRUE(log.takeLines().empty());
}

TEST_F(SettingsTest, MissingAndBrokenFilesAreSkipped) {
  settings.set("serverBase", "kept");
  struct Case {
    const char* name;
    fs::path path;
    bool optional;
    size_t lines;  // log lines expected
  };
  // The optional flag silences a missing file and nothing else: the list, the folder and the clash
  // are optional too, yet each must log a line. In the clash "other" is a valid key beside a bad
  // one, which shows whether a merge is all or nothing.
  const Case cases[] = {
      {"missing optional", dir / "absent.json", true, 0},
      {"missing required", dir / "absent.json", false, 1},
      {"not JSON", file("broken.json", R"({"serverBase": "changed",)"), false, 1},
      {"not an object", file("array.json", R"(["serverBase"])"), true, 1},
      {"a folder", dir, true, 1},
      {"an object over a text", file("clash.json", R"({"other": 1, "serverBase": {"host": "changed"}})"), true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(settings.mergeFile(c.path, log, c.optional));
    // Taken in each round, so that the count belongs to this case alone.
    auto lines = log.takeLines();
    ASSERT_EQ(lines.size(), c.lines);
    if (c.lines) {
      EXPECT_NE(lines[0].find(c.path.string()), std::string::npos) << lines[0];
    }
    EXPECT_EQ(settings.getString("serverBase"), "kept");
    EXPECT_TRUE(settings.get("other").is_null()) << "nothing of a skipped file is kept";
  }
}

TEST_F(SettingsTest, TypedGettersFallBackOnAbsentOrOtherTypes) {
  settings = engine::Settings(json::parse(R"({"s": "text", "i": 42, "neg": -7, "big": 4294967296,
                                             "f": 1.5, "b": true, "n": null, "o": {"i": 1}})"));
  EXPECT_EQ(settings.getString("s", "fb"), "text");
  EXPECT_EQ(settings.getString("i", "fb"), "fb");
  EXPECT_EQ(settings.getString("absent", "fb"), "fb");
  EXPECT_EQ(settings.getString("absent"), "");
  EXPECT_EQ(settings.getInt("i", -1), 42);
  EXPECT_EQ(settings.getInt("neg", -1), -7);
  // 4294967296 is 2^32; cut to 32 bits it would read as 0, so the fallback -1 shows it was
  // rejected.
  EXPECT_EQ(settings.getInt("big", -1), -1);
  EXPECT_EQ(settings.getInt("f", -1), -1);
  EXPECT_EQ(settings.getInt("s", -1), -1);
  EXPECT_EQ(settings.getInt("absent"), 0);
  EXPECT_TRUE(settings.getBool("b"));
  EXPECT_TRUE(settings.getBool("i", true));
  EXPECT_FALSE(settings.getBool("absent"));
  EXPECT_TRUE(settings.get("n").is_null());
  EXPECT_TRUE(settings.get("absent").is_null());
  EXPECT_EQ(settings.get("o")["i"], 1);
}

}  // namespace
