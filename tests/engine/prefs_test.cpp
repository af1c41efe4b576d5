// Stored preferences: typed reads and their missing values, the file store across reopening,
// exact float and string round trips, what happens to a damaged store, and that a process
// killed in the middle of a burst of writes never leaves a damaged or half-written store.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets.h"
#include "engine/file_writer.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "tests/support/test_runtime.h"

namespace fs = std::filesystem;
using engine::FilePreferences;
using engine::Log;
using engine::MemoryPreferences;
using engine::Preferences;
using engine::PrefMap;

namespace {

using testing_support::TempDir;

void writeRaw(const fs::path& file, const std::string& content) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

uint32_t bitsOf(float f) { return std::bit_cast<uint32_t>(f); }

// ---------------------------------------------------------------------------------------
// Typed semantics, the same for the memory store and the file store (before and after the
// file is opened again).

enum class Store { Memory, File, FileReopened };

struct TypedCase {
  const char* name;
  std::function<void(Preferences&)> write;
  std::function<void(const Preferences&)> check;
};

const TypedCase kTypedCases[] = {
    {"NeverWrittenReadsMissingValues", [](Preferences&) {},
     [](const Preferences& p) {
       EXPECT_EQ(p.getInt("AltinDeger"), 0);
       EXPECT_EQ(bitsOf(p.getFloat("EnYuksekSkor")), bitsOf(0.0f));
       EXPECT_EQ(p.getString("URL"), "");
     }},
    {"IntReadWithOtherTypesIsMissing", [](Preferences& p) { p.setInt("k", 7); },
     [](const Preferences& p) {
       EXPECT_EQ(p.getInt("k"), 7);
       EXPECT_EQ(p.getFloat("k"), 0.0f);
       EXPECT_EQ(p.getString("k"), "");
     }},
    {"FloatReadWithOtherTypesIsMissing", [](Preferences& p) { p.setFloat("k", 2.5f); },
     [](const Preferences& p) {
       EXPECT_EQ(p.getFloat("k"), 2.5f);
       EXPECT_EQ(p.getInt("k"), 0);
       EXPECT_EQ(p.getString("k"), "");
     }},
    {"StringReadWithOtherTypesIsMissing", [](Preferences& p) { p.setString("k", "12"); },
     [](const Preferences& p) {
       EXPECT_EQ(p.getString("k"), "12");
       EXPECT_EQ(p.getInt("k"), 0);
       EXPECT_EQ(p.getFloat("k"), 0.0f);
     }},
    {"RewriteWithAnotherTypeReplacesTheValue",
     [](Preferences& p) {
       p.setInt("k", 5);
       p.setString("k", "five");
     },
     [](const Preferences& p) {
       EXPECT_EQ(p.getString("k"), "five");
       EXPECT_EQ(p.getInt("k"), 0);
     }},
    {"LastWriteWins",
     [](Preferences& p) {
       p.setInt("AltinDeger", 100);
       p.setInt("AltinDeger", 85);
       p.setInt("AltinDeger", 85);
     },
     [](const Preferences& p) { EXPECT_EQ(p.getInt("AltinDeger"), 85); }},
    {"KeysAreExactCaseIncluded",
     [](Preferences& p) {
       p.setInt("Tek", 1);
       p.setInt("tek", 2);
     },
     [](const Preferences& p) {
       EXPECT_EQ(p.getInt("Tek"), 1);
       EXPECT_EQ(p.getInt("tek"), 2);
       EXPECT_EQ(p.getInt("TEK"), 0);
       EXPECT_EQ(p.getInt("Tek "), 0);
     }},
    {"BestScoreOf101ReadsBackAs101", [](Preferences& p) { p.setFloat("EnYuksekSkor", 101); },
     [](const Preferences& p) { EXPECT_EQ(bitsOf(p.getFloat("EnYuksekSkor")), bitsOf(101.0f)); }},
    {"IntExtremes",
     [](Preferences& p) {
       p.setInt("min", std::numeric_limits<int32_t>::min());
       p.setInt("max", std::numeric_limits<int32_t>::max());
     },
     [](const Preferences& p) {
       EXPECT_EQ(p.getInt("min"), std::numeric_limits<int32_t>::min());
       EXPECT_EQ(p.getInt("max"), std::numeric_limits<int32_t>::max());
     }},
};

class TypedSemantics : public testing::TestWithParam<std::tuple<Store, size_t>> {};

TEST_P(TypedSemantics, HoldsForEveryStore) {
  auto [store, index] = GetParam();
  const TypedCase& c = kTypedCases[index];
  TempDir dir;
  Log log(false);
  if (store == Store::Memory) {
    MemoryPreferences p;
    c.write(p);
    c.check(p);
    return;
  }
  {
    FilePreferences p(dir.path() / "prefs.json", log);
    c.write(p);
    if (store == Store::File) c.check(p);
  }
  if (store == Store::FileReopened) {
    FilePreferences again(dir.path() / "prefs.json", log);
    c.check(again);
  }
  EXPECT_TRUE(log.takeLines().empty());
}

std::string typedCaseName(const testing::TestParamInfo<std::tuple<Store, size_t>>& info) {
  static const char* const kKinds[] = {"Memory", "File", "FileReopened"};
  return std::string(kKinds[static_cast<int>(std::get<0>(info.param))]) + "_" +
         kTypedCases[std::get<1>(info.param)].name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedSemantics,
                         testing::Combine(testing::Values(Store::Memory, Store::File, Store::FileReopened),
                                          testing::Range<size_t>(0, std::size(kTypedCases))),
                         typedCaseName);

// ---------------------------------------------------------------------------------------
// The file store

TEST(FilePreferences, EveryWriteIsInTheFileBeforeTheCallReturns) {
  TempDir dir;
  Log log(false);
  FilePreferences p(dir.path() / "prefs.json", log);
  p.setInt("DilDeger", 3);
  p.setString("URL", "https://example.org/a?b=c");

  // Read the file behind the store's back while it is still open.
  auto text = engine::readFile(dir.path() / "prefs.json");
  ASSERT_TRUE(text);
  PrefMap onDisk;
  ASSERT_TRUE(engine::decodePreferences(*text, onDisk));
  EXPECT_EQ(onDisk, (PrefMap{{"DilDeger", int32_t{3}}, {"URL", std::string("https://example.org/a?b=c")}}));

  // The file is plain JSON naming each key's type.
  auto doc = nlohmann::json::parse(*text);
  EXPECT_EQ(doc["DilDeger"], (nlohmann::json{{"type", "int"}, {"value", 3}}));
}

// A file store that counts its durable writes.
class CountingFilePreferences : public FilePreferences {
 public:
  using FilePreferences::FilePreferences;
  int writes = 0;

 protected:
  void changed() override {
    ++writes;
    FilePreferences::changed();
  }
};

// Stores three values when it starts, and one more in each frame.
class StoresDefaults : public engine::Component {
 public:
  StoresDefaults() { enableHook(Hook::Frame); }
  const char* typeName() const override { return "StoresDefaults"; }
  void onStart() override {
    auto& p = runtime().prefs();
    p.setInt("AltinDeger", 100);
    p.setFloat("EnYuksekSkor", 100.0f);
    if (p.getInt("AltinDeger") == 100) p.setInt("Tek", 1);  // reads see held writes
  }
  void onFrame(double) override { runtime().prefs().setInt("Kare", ++frames); }
  int frames = 0;
};

// What a scene load stores reaches the file in one write when the load is done (before the
// scene's first frame); a write in a frame is in the file before the call returns.
TEST(FilePreferences, ASceneLoadsWritesReachTheFileOnceWhenTheLoadIsDone) {
  TempDir dir;
  Log log(false);  // outlives the runtime that owns the store
  auto owned = std::make_unique<CountingFilePreferences>(dir.path() / "prefs.json", log);
  CountingFilePreferences& p = *owned;
  testing_support::TestRuntimeOptions options;
  options.prefs = std::move(owned);
  testing_support::TestRuntime t(std::move(options));
  t->registerScene("First", [](engine::Runtime& rt) { rt.create("holder").add<StoresDefaults>(); });
  auto onDisk = [&] {
    PrefMap m;
    auto text = engine::readFile(dir.path() / "prefs.json");
    if (text) engine::decodePreferences(*text, m);
    return m;
  };

  t->loadScene("First");
  EXPECT_EQ(p.writes, 1);
  EXPECT_EQ(onDisk(), (PrefMap{{"AltinDeger", int32_t{100}}, {"EnYuksekSkor", 100.0f}, {"Tek", int32_t{1}}}));

  t.frames(1);
  EXPECT_EQ(p.writes, 2);
  EXPECT_EQ(std::get<int32_t>(onDisk().at("Kare")), 1);

  t->loadScene("First");  // the same defaults again change nothing; the frame's key is kept
  EXPECT_EQ(p.writes, 2);
  p.holdWrites();
  p.holdWrites();
  p.setInt("Kare", 7);
  p.releaseWrites();
  EXPECT_EQ(p.writes, 2) << "an inner release writes nothing";
  p.releaseWrites();
  EXPECT_EQ(p.writes, 3);
  EXPECT_EQ(std::get<int32_t>(onDisk().at("Kare")), 7);
}

TEST(FilePreferences, EveryFloatAndStringSurvivesTheFile) {
  const float floats[] = {101.0f,
                          0.1f,
                          1.0f / 3.0f,
                          -0.0f,
                          FLT_MIN,
                          FLT_MAX,
                          -FLT_MAX,
                          std::numeric_limits<float>::denorm_min(),
                          std::nextafter(1.0f, 2.0f),
                          16777217.0f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          std::bit_cast<float>(uint32_t{0xffc01234})};
  const std::string strings[] = {"",
                                 "plain",
                                 "quote \" backslash \\ slash / tab \t newline \n",
                                 "Türkçe ğüşiöç — 日本語 😀",
                                 std::string("nul\0inside", 10),
                                 "\xff\xfe not UTF-8 \xc3",
                                 "\x01\x1f control"};
  TempDir dir;
  Log log(false);
  {
    FilePreferences p(dir.path() / "prefs.json", log);
    for (size_t i = 0; i < std::size(floats); ++i) p.setFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < std::size(strings); ++i) p.setString("s" + std::to_string(i), strings[i]);
  }
  FilePreferences again(dir.path() / "prefs.json", log);
  for (size_t i = 0; i < std::size(floats); ++i)
    EXPECT_EQ(bitsOf(again.getFloat("f" + std::to_string(i))), bitsOf(floats[i])) << "float " << i;
  for (size_t i = 0; i < std::size(strings); ++i)
    EXPECT_EQ(again.getString("s" + std::to_string(i)), strings[i]) << "string " << i;
  EXPECT_TRUE(log.takeLines().empty());
}

// A damaged store: the game starts with the missing values, one line names the file, and
// the damaged file is kept aside untouched.
struct DamagedCase {
  const char* name;
  std::string content;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedStore : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedStore, StartsEmptyLogsOnceAndKeepsTheFileAside) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.json";
  const std::string bad = GetParam().content;
  writeRaw(file, bad);
  // An earlier damaged file already set aside must not be overwritten.
  writeRaw(dir.path() / "prefs.json.bad-1", "older damage");

  Log log(false);
  FilePreferences p(file, log);
  EXPECT_EQ(p.getInt("AltinDeger"), 0);
  EXPECT_EQ(p.getFloat("EnYuksekSkor"), 0.0f);
  EXPECT_EQ(p.getString("URL"), "");

  auto lines = log.takeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
  EXPECT_EQ(engine::readFile(dir.path() / "prefs.json.bad-1"), "older damage");
  EXPECT_EQ(engine::readFile(dir.path() / "prefs.json.bad-2"), bad);
  EXPECT_FALSE(fs::exists(file));

  // The store works from there on, and the next run opens it without complaint.
  p.setInt("AltinDeger", 100);
  FilePreferences again(file, log);
  EXPECT_EQ(again.getInt("AltinDeger"), 100);
  EXPECT_TRUE(log.takeLines().empty());
  EXPECT_EQ(engine::readFile(dir.path() / "prefs.json.bad-2"), bad);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStore,
    testing::Values(DamagedCase{"Garbage", std::string("\x00\xff\x13garbage", 10)}, DamagedCase{"Empty", ""},
                    DamagedCase{"TruncatedJson", R"({"AltinDeger": {"type": "int", "val)"},
                    DamagedCase{"TopLevelArray", R"([{"type": "int", "value": 1}])"},
                    DamagedCase{"IntHoldingAString", R"({"AltinDeger": {"type": "int", "value": "100"}})"},
                    DamagedCase{"IntWithAFraction", R"({"AltinDeger": {"type": "int", "value": 1.5}})"},
                    DamagedCase{"IntOutOfRange", R"({"AltinDeger": {"type": "int", "value": 2147483648}})"},
                    DamagedCase{"FloatOutOfRange", R"({"EnYuksekSkor": {"type": "float", "value": 1e300}})"},
                    DamagedCase{"UnknownType", R"({"AltinDeger": {"type": "bool", "value": true}})"},
                    DamagedCase{"EntryNotAnObject", R"({"AltinDeger": 100})"},
                    DamagedCase{"BadFloatBits", R"({"f": {"type": "float", "bits": "7fc0000"}})"},
                    DamagedCase{"OneGoodOneBadEntry",
                                R"({"Tek": {"type": "int", "value": 1}, "URL": {"type": "string", "value": 3}})"}),
    [](const auto& info) { return std::string(info.param.name); });

// The file store writing at once, and through a writer thread (the game's way), which is
// flushed where a test looks at the disk or the log.
enum class Writing { AtOnce, ThroughWriter };

struct WritingStore {
  WritingStore(Writing writing, const fs::path& file, Log& log)
      : writer(writing == Writing::ThroughWriter ? std::make_unique<engine::FileWriter>() : nullptr),
        store(file, log, writer.get()) {}
  void settle() {
    if (writer) writer->flush();
  }
  std::unique_ptr<engine::FileWriter> writer;
  FilePreferences store;
};

struct FailingWrites : testing::TestWithParam<Writing> {};
INSTANTIATE_TEST_SUITE_P(BothWays, FailingWrites, testing::Values(Writing::AtOnce, Writing::ThroughWriter),
                         [](const auto& info) { return info.param == Writing::AtOnce ? "AtOnce" : "ThroughWriter"; });

TEST_P(FailingWrites, AFailingWriteIsLoggedOnceAndTheValueStaysReadable) {
  TempDir dir;
  Log log(false);
  WritingStore w(GetParam(), dir.path() / "no-such-folder" / "prefs.json", log);
  FilePreferences& p = w.store;
  p.setInt("Tek", 1);
  w.settle();
  p.setInt("AltinDeger", 100);
  w.settle();
  EXPECT_EQ(p.getInt("AltinDeger"), 100);
  auto lines = log.takeLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("prefs.json"), std::string::npos);

  fs::create_directory(dir.path() / "no-such-folder");
  p.setInt("AltinDeger", 90);
  w.settle();
  EXPECT_EQ(log.takeLines().size(), 1u);  // it works again
  FilePreferences again(dir.path() / "no-such-folder" / "prefs.json", log);
  EXPECT_EQ(again.getInt("Tek"), 1);
  EXPECT_EQ(again.getInt("AltinDeger"), 90);
}

// After a failed write, writing the same value again is a write like any other: it reaches
// the file, although the value in memory did not change.
TEST_P(FailingWrites, TheSameValueWrittenAgainAfterAFailureReachesTheFile) {
  TempDir dir;
  Log log(false);
  const fs::path folder = dir.path() / "later";
  WritingStore w(GetParam(), folder / "prefs.json", log);
  FilePreferences& p = w.store;
  p.setInt("Tek", 1);
  p.setFloat("EnYuksekSkor", 100.0f);
  p.setString("URL", "https://example.org");
  w.settle();
  ASSERT_EQ(log.takeLines().size(), 1u);  // the folder is missing: nothing reached the file

  fs::create_directory(folder);
  p.setInt("Tek", 1);
  w.settle();
  FilePreferences again(folder / "prefs.json", log);
  EXPECT_EQ(again.getInt("Tek"), 1);
  EXPECT_EQ(again.getFloat("EnYuksekSkor"), 100.0f);
  EXPECT_EQ(again.getString("URL"), "https://example.org");
  EXPECT_EQ(log.takeLines().size(), 1u);  // "works again"
}

// ---------------------------------------------------------------------------------------
// The codec

TEST(PreferenceCodec, RejectedInputLeavesTheMapEmpty) {
  PrefMap out{{"stale", int32_t{1}}};
  EXPECT_FALSE(engine::decodePreferences(R"({"a": {"type": "int", "value": 1}, "b": 2})", out));
  EXPECT_TRUE(out.empty());
  out = {{"stale", int32_t{1}}};
  EXPECT_FALSE(engine::decodePreferences(std::string(5000, '[') + std::string(5000, ']'), out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(engine::decodePreferences(R"({"a": {"type": "int", "value": 1, "extra": 0}})", out));
  EXPECT_TRUE(out.empty());
}

TEST(PreferenceCodec, AnEmptyStoreAndHandWrittenNumbersDecode) {
  PrefMap out;
  EXPECT_TRUE(engine::decodePreferences(engine::encodePreferences({}), out));
  EXPECT_TRUE(out.empty());
  // A float written without a fraction is still a float; an int with an exponent is not an int.
  ASSERT_TRUE(engine::decodePreferences(R"({"f": {"type": "float", "value": 101}})", out));
  EXPECT_EQ(out, (PrefMap{{"f", 101.0f}}));
  EXPECT_FALSE(engine::decodePreferences(R"({"i": {"type": "int", "value": 1e2}})", out));
}

// ---------------------------------------------------------------------------------------
// Reliability: a process killed with SIGKILL in the middle of a burst of writes. Each round a
// child opens the store and writes a long, known sequence of values, reporting each finished
// write through a pipe; the parent kills it once it has seen a number of reports chosen by a
// seeded generator (and a seeded amount of its own busy work after the last one). The store must then open cleanly and
// hold exactly the state after some whole number of writes, at least as many as were reported: every key holds its old
// or its new value, and nothing that was reported written is lost.

constexpr int kKeys = 12;
constexpr int kWritesPerRound = 5000;

// Write number i of round r: which key gets which value.
void applyWrite(Preferences& p, int round, int i) {
  int k = i % kKeys;
  std::string key = "key" + std::to_string(k);
  int32_t n = round * 100000 + i;
  if (k % 3 == 0) p.setInt(key, n);
  else if (k % 3 == 1) p.setFloat(key, static_cast<float>(n) + 0.5f);
  else  // long enough that a write takes more than one system call's worth of time
    p.setString(key, "round " + std::to_string(round) + " write " + std::to_string(i) + std::string(300, 'x'));
}

// A memory store that starts from a given state and shows its values.
struct Replay : MemoryPreferences {
  explicit Replay(PrefMap start) { values_ = std::move(start); }
  const PrefMap& values() const { return values_; }
};

// The child: never returns into the test framework. Writing at once, every write is reported
// when its call returns; through a writer, the writes since the last report are reported
// each time the writer has been flushed (every few writes, so that the kill also lands while
// several wait in the writer's queue).
[[noreturn]] void writeBurst(const fs::path& file, int round, int progressFd, Writing writing) {
  Log log(false);
  WritingStore w(writing, file, log);
  int unreported = 0;
  for (int i = 0; i < kWritesPerRound; ++i) {
    applyWrite(w.store, round, i);
    ++unreported;
    if (writing == Writing::ThroughWriter && i % 5 != 4) continue;
    w.settle();
    const std::string ticks(static_cast<size_t>(std::exchange(unreported, 0)), '\1');
    if (::write(progressFd, ticks.data(), ticks.size()) != static_cast<ssize_t>(ticks.size())) ::_exit(3);
  }
  // Finished before the kill: wait for it, so that the parent can tell this apart.
  for (;;) ::pause();
}

struct FilePreferencesReliability : testing::TestWithParam<Writing> {};
INSTANTIATE_TEST_SUITE_P(BothWays, FilePreferencesReliability, testing::Values(Writing::AtOnce, Writing::ThroughWriter),
                         [](const auto& info) { return info.param == Writing::AtOnce ? "AtOnce" : "ThroughWriter"; });

TEST_P(FilePreferencesReliability, SurvivesSigkillInTheMiddleOfWrites) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.json";
  std::mt19937 gen(20240611);
  std::uniform_int_distribution<int> killAfter(0, 400);
  std::uniform_int_distribution<int> busyWork(0, 2000000);
  PrefMap before;  // the state the store had before the round
  size_t temporariesSeen = 0;

  // Twenty rounds at least, and more until one kill has landed inside a write: on a slow or
  // loaded machine the kills can miss the writes many rounds in a row. At most 160 rounds, so
  // that the numbers written still fit a float exactly.
  for (int round = 1; round <= 160 && (round <= 20 || temporariesSeen == 0); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int target = killAfter(gen);
    int progress[2];
    ASSERT_EQ(::pipe(progress), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(progress[0]);
      writeBurst(file, round, progress[1], GetParam());
    }
    ::close(progress[1]);

    int reported = 0;
    bool timedOut = false;
    while (reported < target) {
      pollfd pfd{progress[0], POLLIN, 0};
      if (::poll(&pfd, 1, 10000) <= 0) {
        timedOut = true;
        break;
      }
      char buf[64];
      ssize_t n = ::read(progress[0], buf, std::min<size_t>(sizeof buf, target - reported));
      if (n <= 0) break;
      reported += static_cast<int>(n);
    }
    // A seeded amount of busy work moves the kill to different points inside the write that
    // follows the last report (encoding, the temporary file, the rename).
    [[maybe_unused]] volatile int sink = 0;
    for (int i = busyWork(gen); i > 0; --i) sink = i;
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(progress[0]);
    ASSERT_FALSE(timedOut) << "the child stopped reporting progress";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child failed on its own";

    // The store is whole and opens without complaint...
    PrefMap onDisk;
    if (fs::exists(file)) {
      auto text = engine::readFile(file);
      ASSERT_TRUE(text);
      ASSERT_TRUE(engine::decodePreferences(*text, onDisk)) << *text;
    }
    // A write the kill interrupted leaves its temporary file; reopening removes it.
    size_t leftBefore = 0;
    for (const auto& e : fs::directory_iterator(dir.path()))
      leftBefore += e.path().filename().string().rfind(".prefs.json.tmp-", 0) == 0;
    Log log(false);
    { FilePreferences reopened(file, log); }
    const auto lines = log.takeLines();
    EXPECT_EQ(lines.size(), leftBefore > 0 ? 1u : 0u);
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_NE(e.path().filename().string().rfind(".prefs.json.tmp-", 0), 0u) << e.path() << " was left behind";
    temporariesSeen += leftBefore;

    // ...and holds the state after some whole number of writes, no fewer than reported.
    Replay replay(before);
    int matched = -1;
    for (int k = 0; k <= kWritesPerRound; ++k) {
      if (k >= reported && replay.values() == onDisk) {
        matched = k;
        break;
      }
      if (k < kWritesPerRound) applyWrite(replay, round, k);
    }
    ASSERT_GE(matched, 0) << "the store holds a state that no sequence of whole writes gives";
    ASSERT_LT(matched, kWritesPerRound) << "the child finished before the kill; the round tested nothing";
    before = onDisk;  // the next round starts from what is on disk
  }
  EXPECT_GT(temporariesSeen, 0u) << "no kill landed inside a write; the clean-up went untested";
}

TEST(FilePreferences, OpeningLeavesTheTemporariesOfARunningWriterAndOtherFilesAlone) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.json";
  const std::string own = ".prefs.json.tmp-" + std::to_string(::getpid()) + "-7";
  const char* others[] = {".prefs.json.tmp-x-1", "prefs.json.tmp-1-1", ".Leveller.json.tmp-999999999-1",
                          ".prefs.json.tmp-1-"};
  std::ofstream(dir.path() / own) << "being written";
  for (const char* name : others) std::ofstream(dir.path() / name) << "not ours";
  Log log(false);
  { FilePreferences opened(file, log); }
  EXPECT_TRUE(fs::exists(dir.path() / own));
  for (const char* name : others) EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
  EXPECT_TRUE(log.takeLines().empty());
}

}  // namespace
