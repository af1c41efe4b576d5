// Damaged files: each file the game reads (the player's stores, the report counter and the
// catalogue cache in the data folder, and the
// question sets, text table, level table and settings among the assets) is cut short at every
// byte and has single bits flipped at random, one damage at a time. For each damaged copy the
// whole game is started as the executable starts it and every scene is entered and played for
// a while. Nothing may crash or hang; a store of the player's that the game refuses is kept
// aside byte for byte (never deleted), the refusal is told in one log line, and the game goes
// on from what it recreates.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "keys/keys.h"
#include "scenes/scenes.h"
#include "services/basit.h"
#include "tests/game/game_run.h"
#include "tests/support/test_runtime.h"

namespace fs = std::filesystem;
using game_test::everyScene;
using game_test::GameRun;
using testing_support::TempDir;

namespace {

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The assets folder with Data/ and settings.json copied (so that one of them can be damaged)
// and every other folder linked to the real one.
class AssetsCopy {
 public:
  AssetsCopy() {
    const fs::path real = QUILLMERE_ASSETS_DIR;
    for (const auto& entry : fs::directory_iterator(real)) {
      const fs::path to = dir_.path() / entry.path().filename();
      if (entry.path().filename() == "Data") fs::copy(entry.path(), to, fs::copy_options::recursive);
      else if (entry.is_regular_file()) fs::copy_file(entry.path(), to);
      else fs::create_directory_symlink(entry.path(), to);
    }
  }
  const fs::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};

// One damaged copy of a file and how it was made, for the failure message.
struct Damage {
  std::string how;
  std::string bytes;
};

// Every cut of `whole` (lengths 0 .. size-1) when it is at most `everyByteUpTo` long, else
// `cuts` lengths spread evenly over it (0 and size-1 among them), then `flips` copies with one
// random bit flipped each, from a generator seeded by the file's name so that a failure repeats.
std::vector<Damage> damagesOf(const std::string& name, const std::string& whole, size_t everyByteUpTo, size_t cuts,
                              int flips) {
  std::vector<Damage> out;
  const size_t n = whole.size();
  if (n <= everyByteUpTo) {
    for (size_t len = 0; len < n; ++len)
      out.push_back({"cut to " + std::to_string(len) + " bytes", whole.substr(0, len)});
  } else {
    for (size_t i = 0; i < cuts; ++i) {
      const size_t len = i * (n - 1) / (cuts - 1);
      out.push_back({"cut to " + std::to_string(len) + " bytes", whole.substr(0, len)});
    }
  }
  std::mt19937_64 gen(std::hash<std::string>{}(name));
  for (int i = 0; i < flips && n > 0; ++i) {
    const size_t at = gen() % n;
    const int bit = static_cast<int>(gen() % 8);
    std::string copy = whole;
    copy[at] = static_cast<char>(copy[at] ^ (1 << bit));
    out.push_back({"bit " + std::to_string(bit) + " of byte " + std::to_string(at) + " flipped", copy});
  }
  return out;
}

// The game server's catalogue, as the canned web client answers it: a first session keeps it
// as its cache, and a run whose cache was set aside writes it again.
constexpr const char* kCatalogue =
    R"([{"UygulamaID":1,"UygulamaAdi":"Wordweave Meadow","ResimURL":"http://game.test/img/1.png",)"
    R"("UygulamaURL":"https://store.test/details?id=org.quorvel.wordweave","PaketAdi":"org.quorvel.wordweave"},)"
    R"({"UygulamaID":2,"UygulamaAdi":"Memory Lanterns","ResimURL":"http://game.test/img/2.png",)"
    R"("UygulamaURL":"https://store.test/details?id=org.quorvel.lanterns","PaketAdi":"org.quorvel.lanterns"}])";

void answerCatalogue(GameRun& run) {
  run.t.fakeWeb()->answer("http://" + run.rt().settings().getString("serverBase") + "/OtherGames.json", kCatalogue);
}

// The game server's sign-in and score answers, so that a session signs in and a report reads
// and writes the report counter.
void answerGamesServices(GameRun& run) {
  const std::string base = "http://" + run.rt().settings().getString("serverBase");
  run.t.fakeWeb()->answer(base + "/games/signin", "ok;sweep;");
  run.t.fakeWeb()->answer(base + "/games/score", "ok;");
}

// A score report, as a new best does, with its counter taken and its answer in.
void reportAScore(GameRun& run) {
  run.rt().findByTag("DonTLoad")->get<services::Basit>()->OnAddScoreToLeaderBorad(10);
  run.rt().files().flush();
  run.t.frames(2);
}

// The files a first session leaves in the data folder, by name.
std::vector<std::pair<std::string, std::string>> healthyStores() {
  TempDir data;
  {
    GameRun run(QUILLMERE_ASSETS_DIR, data.path(), /*filePrefs=*/true);
    answerCatalogue(run);
    answerGamesServices(run);
    run.playEveryScene();
    reportAScore(run);
  }
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& entry : fs::directory_iterator(data.path()))
    if (entry.is_regular_file()) out.emplace_back(entry.path().filename().string(), readAll(entry.path()));
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> linesNaming(const std::vector<std::string>& log, const std::string& fileName) {
  std::vector<std::string> out;
  for (const auto& line : log)
    if (line.find(fileName) != std::string::npos) out.push_back(line);
  return out;
}

std::vector<fs::path> setAside(const fs::path& dir, const std::string& fileName) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind(fileName + ".bad-", 0) == 0) out.push_back(entry.path());
  return out;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out;
}

}  // namespace

// The first session must leave the stores this sweep damages; a game that stopped writing one
// would otherwise shrink the sweep without a word.
TEST(DamagedFiles, AFirstSessionLeavesThePlayersStores) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : healthyStores()) names.push_back(name);
  for (const char* expected :
       {"prefs.json", "Leveller.json", "games-key", "games-key.copy", "OtherGames.json", "games-counter"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected << " was not written";
}

// A catalogue cache nested 32,000 levels deep, within its size limit, as a hostile server's
// answer kept by an older game would be: refused as it is read (no tree is built whose copies
// recurse that deep), set aside with one log line, and written again from the download.
TEST(DamagedFiles, ANestedCatalogueCacheIsSetAsideAndWrittenAgain) {
  const std::string nested = std::string(32000, '[') + std::string(32000, ']');
  TempDir data;
  for (const auto& [name, bytes] : healthyStores())
    writeAll(data.path() / name, name == "OtherGames.json" ? nested : bytes);
  GameRun run(QUILLMERE_ASSETS_DIR, data.path(), /*filePrefs=*/true);
  answerCatalogue(run);
  run.playEveryScene();
  EXPECT_EQ(run.reached, everyScene());
  const auto aside = setAside(data.path(), "OtherGames.json");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(readAll(aside[0]), nested);
  const auto told = linesNaming(run.log, "catalogue cache");
  ASSERT_EQ(told.size(), 1u) << joined(told);
  EXPECT_NE(told[0].find("nests deeper than 3 levels"), std::string::npos) << told[0];
  EXPECT_EQ(readAll(data.path() / "OtherGames.json"), nlohmann::json::parse(kCatalogue).dump());
}

// A write cut short by a crash leaves its temporary file beside the store (".NAME.tmp-PID-N",
// the key's holding the secret). Each store's first read removes those of a writer that no
// longer runs, and leaves those of one that still does (here: process 1).
TEST(DamagedFiles, EveryStoreRemovesTheTemporariesOfAWriteCutShort) {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  const std::vector<std::string> stores = {"prefs.json",     "Leveller.json",   "games-key",
                                           "games-key.copy", "OtherGames.json", "games-counter"};
  TempDir data;
  for (const auto& [name, bytes] : healthyStores()) writeAll(data.path() / name, bytes);
  for (const std::string& name : stores) {
    writeAll(data.path() / ("." + name + ".tmp-" + std::to_string(gone) + "-0"), "cut short");
    writeAll(data.path() / ("." + name + ".tmp-1-0"), "being written");
  }
  GameRun run(QUILLMERE_ASSETS_DIR, data.path(), /*filePrefs=*/true);
  answerCatalogue(run);
  answerGamesServices(run);
  run.playEveryScene();
  reportAScore(run);  // reads the counter
  ASSERT_TRUE(fs::exists(data.path() / "games-counter")) << "no score was reported";
  for (const std::string& name : stores) {
    EXPECT_FALSE(fs::exists(data.path() / ("." + name + ".tmp-" + std::to_string(gone) + "-0"))) << name;
    EXPECT_TRUE(fs::exists(data.path() / ("." + name + ".tmp-1-0"))) << name;
  }
}

// Each store is damaged on its own while the others stay as a first session left them.
// `told` is what the log line about that store says of it.
struct StoreCase {
  const char* name;
  const char* told;
};

class DamagedStore : public ::testing::TestWithParam<StoreCase> {};

TEST_P(DamagedStore, RefusedIsKeptAsideWithOneLogLineAndTheGameGoesOn) {
  const std::string name = GetParam().name;
  const std::string told = GetParam().told;
  const auto healthy = healthyStores();
  const auto it = std::find_if(healthy.begin(), healthy.end(), [&](const auto& f) { return f.first == name; });
  ASSERT_NE(it, healthy.end()) << name << " was not written by a first session";
  int refused = 0;
  for (const auto& damage : damagesOf(name, it->second, 4096, 400, 64)) {
    SCOPED_TRACE(name + " " + damage.how);
    TempDir data;
    for (const auto& [other, bytes] : healthy) writeAll(data.path() / other, other == name ? damage.bytes : bytes);
    GameRun run(QUILLMERE_ASSETS_DIR, data.path(), /*filePrefs=*/true);
    answerCatalogue(run);
    answerGamesServices(run);
    run.playEveryScene();
    reportAScore(run);
    EXPECT_EQ(run.reached, everyScene());

    const auto aside = setAside(data.path(), name);
    const bool stillThere = fs::exists(data.path() / name) && readAll(data.path() / name) == damage.bytes;
    ASSERT_LE(aside.size(), 1u) << "one damage set aside more than once";
    if (!aside.empty()) {
      // Refused: kept aside as it was, told once, and the game went on without it.
      ++refused;
      EXPECT_EQ(readAll(aside[0]), damage.bytes) << "the copy set aside is not the damaged file";
      EXPECT_EQ(linesNaming(run.log, told).size(), 1u) << joined(linesNaming(run.log, told));
    } else if (!stillThere) {
      // Neither set aside nor in place: it was read as good and written over since, which the
      // game may do only without having called it damaged.
      EXPECT_TRUE(linesNaming(run.log, told).empty()) << "refused but lost:" << joined(linesNaming(run.log, told));
    }
  }
  // Cut to nothing or to its first byte, no store reads as good; a sweep that never saw a
  // refusal would have tested nothing.
  EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, DamagedStore,
    ::testing::Values(StoreCase{"prefs.json", "prefs.json"}, StoreCase{"Leveller.json", "Leveller.json"},
                      StoreCase{"games-key", "games key"}, StoreCase{"games-key.copy", "games key"},
                      StoreCase{"OtherGames.json", "catalogue cache"}, StoreCase{"games-counter", "report counter"}),
    [](const auto& info) {
      std::string n = info.param.name;
      std::replace_if(
          n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
      return n;
    });

// The built-in files cannot be recreated: the game must only go on, whatever they hold.
// A question set is played in its own language, the text table in one that is not the first.
struct AssetCase {
  const char* file;
  int language;  // 0 English, 1 Spanish, 2 French, 3 Turkish
};

class DamagedAsset : public ::testing::TestWithParam<AssetCase> {};

TEST_P(DamagedAsset, NeitherCrashesNorHangsTheGame) {
  const AssetCase c = GetParam();
  AssetsCopy assets;
  const fs::path path = assets.path() / c.file;
  const std::string whole = readAll(path);
  ASSERT_FALSE(whole.empty()) << c.file;
  for (const auto& damage : damagesOf(c.file, whole, 4096, 160, 48)) {
    SCOPED_TRACE(std::string(c.file) + " " + damage.how);
    writeAll(path, damage.bytes);
    TempDir data;
    GameRun run(assets.path(), data.path(), /*filePrefs=*/false);
    run.rt().prefs().setInt(keys::DilDeger, c.language);
    run.playEveryScene();
    EXPECT_EQ(run.reached, everyScene());
  }
}

INSTANTIATE_TEST_SUITE_P(Assets, DamagedAsset,
                         ::testing::Values(AssetCase{"Data/SorularEN.json", 0}, AssetCase{"Data/SorularES.json", 1},
                                           AssetCase{"Data/SorularFR.json", 2}, AssetCase{"Data/SorularTR.json", 3},
                                           AssetCase{"Data/Diller.json", 3}, AssetCase{"Data/Leveller.json", 0},
                                           AssetCase{"settings.json", 0}),
                         [](const auto& info) {
                           std::string n = info.param.file;
                           std::replace_if(
                               n.begin(), n.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                               '_');
                           return n;
                         });
