// Sign-in and score reports through Basit and the games-services layer, with canned server
// answers: what a failed sign-in names the player, when reports go out and when they do not,
// what is logged, how reports are signed and numbered, and where the private key stays.
#include <gtest/gtest.h>

#include <sodium.h>
#include <sys/stat.h>
#include <functional>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/random.h"
#include "services/signing_key.h"
#include "services_fixture.h"
#include "tests/support/test_runtime.h"

namespace fs = std::filesystem;
using namespace services_test;
using testing_support::TestRuntime;
using testing_support::TestRuntimeOptions;

namespace {

// Runs the real sign-in and scoring object against a fake web client, then compares requests, log
// lines and files with exact expectations. Building the object sends the sign-in, and a later
// t.frames() call delivers the answer, so checks placed between the two see the request still
// open. Two records behave differently: t.logLines() hands over the lines gathered since its last
// call, while the fake client's list of sent requests keeps growing for the whole test. The
// player's name is static and outlives every runtime, so it is cleared before a new one is used.
// The last tests leave the object out and open SigningKey directly on temporary folders.
constexpr const char* kBase = "game.test:8380";

// Fixing the seed lets a test build a second generator with the same seed and work out which
// number the game must have drawn.
TestRuntimeOptions seeded(uint64_t seed) {
  TestRuntimeOptions o;
  o.seed = seed;
  return o;
}

struct SignInTest : ::testing::Test {
  TestRuntime t;
  void SetUp() override {
    // The name is a static member, so without this a name left by one test would still be there
    // when the next one starts.
    services::Basit::KullaniciAdi.clear();
    useSettings(t.rt(), kBase, "alice");
  }
  // Builds the persistent object (its start step signs in) and delivers the answer.
  engine::Object& startSignedIn() {
    // The name in the answer has to equal the accountName set in SetUp. An ok for a different name
    // counts as a failed sign-in, and the check below would then fail.
    t.fakeWeb()->answer(kSignIn, "ok;alice;");
    engine::Object& s = buildSistem(t.rt());
    t.frames(1);
    EXPECT_TRUE(layer(s).isAuthenticated());
    return s;
  }
  // Counts every score report since the runtime was built, because the sent list is not emptied.
  // Tests therefore compare with an earlier size or take back() for the newest.
  std::vector<engine::WebRequest> scoreRequests() { return requestsTo(t.fakeWeb()->sent, "/games/score"); }
};

// ---- sign-in

struct FailureCase {
  const char* what;
  const char* name;  // the setting "accountName"
  const char* body;  // nullptr: no server answers
  long status;
  bool requestSent;
  bool keepsName;  // the name stays the player's: only the server could not be asked
};

TEST(SignInFailure, KeepsThePlayersNameOrMakesUpUserAndARandomNumberAndLogsLoginFailed) {
  // Only two of the seven rows lose the name: the empty one, where no request goes out, and the
  // 403 refusal. A 400, a 500, silence and an unusable answer with status 200 all leave "alice" in
  // place.
  const FailureCase cases[] = {
      {"no account name", "", "ok;;", 200, false, false},
      {"name bound to another key", "alice", "refused;name bound to another key;alice2;", 403, true, false},
      {"malformed form", "alice", "bad key: must be 64 lowercase hex digits", 400, true, true},
      {"server error", "alice", "", 500, true, true},
      {"no server", "alice", nullptr, 0, true, true},
      {"an ok for another name", "alice", "ok;bob;", 200, true, true},
      {"an answer that is not ok", "alice", "ok", 200, true, true},
  };
  uint64_t seed = 11;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    services::Basit::KullaniciAdi.clear();
    // A runtime per case starts with an empty log and no sent requests, so the exact comparisons
    // below concern this case alone. It shadows nothing, since this test does not use the fixture.
    TestRuntime t(seeded(seed));
    useSettings(t.rt(), kBase, c.name);
    // A null body registers no answer at all, which the fake client reports as an unreachable
    // server. That differs from the "server error" row, which has an empty body but status 500.
    if (c.body) t.fakeWeb()->answer(kSignIn, c.body, c.status);
    engine::Object& s = buildSistem(t.rt());
    t.frames(2);

    // The increment comes after the value is used, so this generator gets the seed that the case's
    // runtime had: 11 for both in the first case, 12 for both in the second. Stepping the seed
    // earlier would make the two draw different numbers.
    engine::Random same(seed++);
    // The upper bound is exclusive, so the highest possible name is "User9999". The match also
    // requires the name's number to be the first draw from the runtime's generator; another draw
    // before it would shift the result.
    const int n = same.range(1, 10000);
    EXPECT_EQ(services::Basit::KullaniciAdi, c.keepsName ? std::string(c.name) : "User" + std::to_string(n));
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 9999);
    EXPECT_EQ(gameLines(t.logLines()), std::vector<std::string>{"Login failed"});
    EXPECT_FALSE(layer(s).isAuthenticated());
    // The layer's account name stays empty even in the rows where the player's own name is kept,
    // so the two must not be taken for the same value.
    EXPECT_EQ(layer(s).userName(), "");
    EXPECT_EQ(requestsTo(t.fakeWeb()->sent, "/games/signin").size(), c.requestSent ? 1u : 0u);
  }
}

TEST_F(SignInTest, SuccessNamesThePlayerAfterTheAccountAndRegistersASignedPublicKey) {
  engine::Object& s = startSignedIn();
  EXPECT_EQ(services::Basit::KullaniciAdi, "alice");
  EXPECT_EQ(layer(s).userName(), "alice");
  EXPECT_EQ(gameLines(t.logLines()), std::vector<std::string>{"Login Sucess"});

  auto sent = requestsTo(t.fakeWeb()->sent, "/games/signin");
  ASSERT_EQ(sent.size(), 1u);
  const auto& r = sent[0];
  EXPECT_EQ(r.method, engine::WebRequest::Method::Post);
  ASSERT_EQ(r.form.size(), 3u);
  EXPECT_EQ(r.form[0], (std::pair<std::string, std::string>{"name", "alice"}));
  EXPECT_EQ(r.form[1].first, "key");
  EXPECT_EQ(r.form[2].first, "sig");
  const std::string key = r.form[1].second;
  EXPECT_EQ(key.size(), 64u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The signed text is a fixed heading, the account name and the public key in hex, joined by line
  // breaks. Changing the order or the separators in the signing code breaks this check.
  EXPECT_TRUE(verifies("quillmere-signin\nalice\n" + key, r.form[2].second, key));
  // The same signature must fail for another name. This shows that the name is part of what is
  // signed, and that verifies() does not simply accept everything.
  EXPECT_FALSE(verifies("quillmere-signin\nmallory\n" + key, r.form[2].second, key));
}

TEST_F(SignInTest, TheLastOfTwoFailedSignInsWithoutANameGivesTheName) {
  // Replaces the "alice" from SetUp. It must happen before the object is built, because building
  // it already attempts the sign-in.
  t.rt().settings().set("accountName", "");
  engine::Object& s = buildSistem(t.rt());  // no name chosen yet
  t.frames(1);
  const std::string first = services::Basit::KullaniciAdi;
  basit(s).LogIn();
  t.frames(1);
  // The fixture's runtime uses default options, and this replay relies on their seed being 1. A
  // different default would break the test without any change in the sign-in code.
  engine::Random same(1);
  // The draws must be repeated in the order the game made them: a belongs to the sign-in at start,
  // b to the explicit LogIn(). Each failed attempt takes exactly one number, and the later one
  // overwrites the name.
  const int a = same.range(1, 10000);
  const int b = same.range(1, 10000);
  EXPECT_EQ(first, "User" + std::to_string(a));
  EXPECT_EQ(services::Basit::KullaniciAdi, "User" + std::to_string(b));
  EXPECT_EQ(gameLines(t.logLines()), (std::vector<std::string>{"Login failed", "Login failed"}));
}

TEST_F(SignInTest, SigningOutWhileTheSignInIsOnItsWayLeavesThePlayerSignedOut) {
  t.fakeWeb()->answer(kSignIn, "ok;alice;");
  engine::Object& s = buildSistem(t.rt());  // the request is out, its answer comes next frame
  // Signing out comes before the frame that delivers "ok;alice;". The late ok must not sign the
  // player in again, and the attempt ends with a single "Login failed" line.
  basit(s).OnLogOut();
  t.frames(1);
  EXPECT_FALSE(layer(s).isAuthenticated());
  EXPECT_EQ(gameLines(t.logLines()), std::vector<std::string>{"Login failed"});
  basit(s).OnAddScoreToLeaderBorad(500);
  t.frames(2);
  EXPECT_TRUE(scoreRequests().empty());
}

TEST_F(SignInTest, StartTurnsOnDebugLoggingAndMakesTheLayerTheActivePlatform) {
  engine::Object& s = startSignedIn();
  EXPECT_TRUE(layer(s).debugLogging());
  EXPECT_TRUE(layer(s).active());
  EXPECT_EQ(basit(s).leaderboard, kBoard);
  // Reads the same values by their text names through field(), which has to agree with the members
  // themselves, also for the static one.
  EXPECT_EQ(basit(s).field("KullaniciAdi"), "alice");
  EXPECT_EQ(basit(s).field("leaderboard"), kBoard);
}

// ---- score reports

TEST_F(SignInTest, ReportsWhileSignedOutAreNeitherSentNorKeptForALaterSignIn) {
  engine::Object& s = buildSistem(t.rt());
  // The wallet's creation step reports before the sign-in answer is in.
  basit(s).OnAddScoreToLeaderBorad(100);
  t.frames(1);  // sign-in fails: no server
  basit(s).OnAddScoreToLeaderBorad(150);
  t.frames(2);
  EXPECT_TRUE(scoreRequests().empty());
  EXPECT_EQ(gameLines(t.logLines()), std::vector<std::string>{"Login failed"});

  t.fakeWeb()->answer(kSignIn, "ok;alice;");
  t.fakeWeb()->answer(kScore, "ok;");
  // From here the server would accept both the sign-in and a score. The three frames after it give
  // a wrongly kept report time to go out, so an empty list means that 100 and 150 were really
  // dropped.
  basit(s).LogIn();
  t.frames(3);
  EXPECT_TRUE(scoreRequests().empty()) << "a report made while signed out was sent later";
  EXPECT_EQ(gameLines(t.logLines()), std::vector<std::string>{"Login Sucess"});

  // A fresh report must get through now. Without this step, the empty lists above could also come
  // from reporting that does not work at all.
  basit(s).OnAddScoreToLeaderBorad(151);
  t.frames(1);
  auto sent = scoreRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(field(sent[0], "score"), "151");
  EXPECT_EQ(gameLines(t.logLines()), std::vector<std::string>{"Update Score Success"});
}

TEST_F(SignInTest, AfterLogOutNothingIsReported) {
  engine::Object& s = startSignedIn();
  // The server is ready to accept a score, so the missing request below is the client's own
  // decision and not the result of a failing server.
  t.fakeWeb()->answer(kScore, "ok;");
  // Takes out the sign-in lines, so that the final check sees only what is logged from the log-out
  // on.
  t.logLines();
  basit(s).OnLogOut();
  EXPECT_FALSE(layer(s).isAuthenticated());
  basit(s).OnAddScoreToLeaderBorad(300);
  t.frames(2);
  EXPECT_TRUE(scoreRequests().empty());
  EXPECT_TRUE(gameLines(t.logLines()).empty());
}

TEST_F(SignInTest, EachReportLogsTheServersVerdict) {
  struct Case {
    const char* what;
    const char* body;  // nullptr: no server answers
    long status;
    const char* line;
  } cases[] = {
      {"accepted", "ok;", 200, "Update Score Success"},
      {"replay refused", "refused;counter not above the last accepted report", 403, "Update Score Fail"},
      {"bad form", "bad score: must be a decimal number", 400, "Update Score Fail"},
      {"200 without ok", "maybe", 200, "Update Score Fail"},
      {"no server", nullptr, 0, "Update Score Fail"},
  };
  engine::Object& s = startSignedIn();
  // Empties the log of the sign-in lines, since each case expects no lines before its answer and
  // exactly one after it.
  t.logLines();
  int i = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case talks to a server of its own, so the canned answers do not mix.
    const std::string base = "case" + std::to_string(i++) + ".test:80";
    t->settings().set("serverBase", base);
    if (c.body) t.fakeWeb()->answer("http://" + base + "/games/score", c.body, c.status);
    basit(s).OnAddScoreToLeaderBorad(1000);
    EXPECT_TRUE(gameLines(t.logLines()).empty()) << "the verdict came before the answer";
    t.frames(1);
    EXPECT_EQ(gameLines(t.logLines()), std::vector<std::string>{c.line});
  }
  // All five reports left the client, whatever the verdict. The requests are found by their path,
  // so the different hosts are counted together.
  EXPECT_EQ(scoreRequests().size(), std::size(cases));
}

TEST_F(SignInTest, ReportsAreSignedAndNumberedAndTheNumberIsStoredBeforeTheyLeave) {
  engine::Object& s = startSignedIn();
  t.fakeWeb()->answer(kScore, "ok;");
  // The public key announced at sign-in is the one that has to verify the signatures of the
  // reports below.
  const std::string key = *field(requestsTo(t.fakeWeb()->sent, "/games/signin")[0], "key");
  const fs::path counterFile = t.dataDir() / services::GamesServices::kCounterFile;

  std::vector<std::string> counters;
  for (int score : {101, 102, 250}) {
    basit(s).OnAddScoreToLeaderBorad(score);
    auto sent = scoreRequests();
    // The request is recorded during the call, before any frame passes. The first round expects
    // one request, the second two, as counters grows by one at the end of each round.
    ASSERT_EQ(sent.size(), counters.size() + 1);
    const auto& r = sent.back();
    ASSERT_EQ(r.form.size(), 5u);
    const std::string counter = *field(r, "counter");
    // On disk already when the request leaves.
    EXPECT_EQ(engine::readFile(counterFile), counter);
    EXPECT_EQ(field(r, "board"), kBoard);
    EXPECT_EQ(field(r, "name"), "alice");
    EXPECT_EQ(field(r, "score"), std::to_string(score));
    // Board, name, score and counter are all covered by the signature, each on a line of its own.
    // For the first report the third and fourth lines after the heading are 101 and its counter.
    EXPECT_TRUE(
        verifies("quillmere-score\n" + std::string(kBoard) + "\nalice\n" + std::to_string(score) + "\n" + counter,
                 *field(r, "sig"), key));
    if (!counters.empty()) {
      // The counters are compared as numbers, because as text "10" would sort before "9". Only a
      // strict rise is required, not steps of one.
      EXPECT_GT(std::stoull(counter), std::stoull(counters.back()));
    }
    counters.push_back(counter);
    t.frames(1);
  }

  // The game starts again on the same data folder: same key, and the count goes on.
  t->remove(s);
  t.frames(1);
  // The runtime is the same, so the new object finds the key and counter files that the removed
  // one left in the data folder.
  engine::Object& again = buildSistem(t.rt(), "Again");
  t.frames(1);
  ASSERT_TRUE(layer(again).isAuthenticated());
  auto signIns = requestsTo(t.fakeWeb()->sent, "/games/signin");
  EXPECT_EQ(field(signIns.back(), "key"), key);
  basit(again).OnAddScoreToLeaderBorad(300);
  // The count has to go on from the stored number. Starting again from 1 would fall below counters
  // the server has already accepted, and its replay check would refuse the report.
  EXPECT_GT(std::stoull(*field(scoreRequests().back(), "counter")), std::stoull(counters.back()));
}

// A counter file that does not read as a counter is set aside byte for byte and counting
// starts again (the server's refusal then says where to go on from); one that cannot be read
// at all (a folder in its place) stops the report, since it might hold a higher counter.
TEST_F(SignInTest, ADamagedCounterIsSetAsideAndOneThatCannotBeReadStopsTheReport) {
  struct Case {
    const char* what;
    // A plain function pointer is enough here, but it accepts only lambdas that capture nothing.
    // The file to spoil therefore arrives as the argument.
    void (*spoil)(const fs::path& counterFile);
    bool sent;
  } cases[] = {
      {"damaged counter", [](const fs::path& f) { std::ofstream(f) << "12x"; }, true},
      {"empty counter", [](const fs::path& f) { std::ofstream{f}; }, true},
      {"counter is a folder", [](const fs::path& f) { fs::create_directory(f); }, false},
  };
  engine::Object& s = startSignedIn();
  t.fakeWeb()->answer(kScore, "ok;");
  const fs::path counterFile = t.dataDir() / services::GamesServices::kCounterFile;
  t.logLines();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's counter, and the loop below removes its set-aside copies.
    // Otherwise the second damaged file could not take the name games-counter.bad-1, which is
    // checked further down.
    fs::remove_all(counterFile);
    for (const auto& entry : fs::directory_iterator(t.dataDir()))
      if (entry.path().filename().string().rfind("games-counter.bad-", 0) == 0) fs::remove(entry.path());
    c.spoil(counterFile);
    // A folder has no bytes to read, so before stays empty for it. The value is used only in the
    // branch where a report is sent.
    const auto before = fs::is_regular_file(counterFile) ? engine::readFile(counterFile) : std::nullopt;
    const size_t sentBefore = scoreRequests().size();
    basit(s).OnAddScoreToLeaderBorad(777);
    t.frames(1);
    const auto lines = t.logLines();
    if (c.sent) {
      ASSERT_EQ(scoreRequests().size(), sentBefore + 1);
      // Damaged content is not read in part: "12x" does not count as 12, so the next counter is 1
      // and not 13. The empty file leads to the same result.
      EXPECT_EQ(field(scoreRequests().back(), "counter"), "1");
      EXPECT_EQ(gameLines(lines), std::vector<std::string>{"Update Score Success"});
      EXPECT_EQ(engine::readFile(t.dataDir() / "games-counter.bad-1"), before) << "not kept as it was";
      EXPECT_EQ(engine::readFile(counterFile), "1");
    } else {
      EXPECT_EQ(scoreRequests().size(), sentBefore);
      // The player gets the same failure line as for a refusal by the server, although no request
      // went out.
      EXPECT_EQ(gameLines(lines), std::vector<std::string>{"Update Score Fail"});
      EXPECT_TRUE(fs::is_directory(counterFile)) << "what stands in the counter's place was touched";
    }
  }
}

// True when `text` is well-formed UTF-8 (no cut or stray sequence).
bool wellFormedUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the first byte give the length of the sequence. 0xE5 shifted right by 4 is
    // 0xE, so three bytes belong together; 0x90 matches no pattern, gives 0 and is reported as a
    // stray continuation byte.
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    // Also catches a letter cut at the end of the text: with only 0xE5 0x90 left, three bytes are
    // needed and two remain. Checking this first keeps the loop below inside the string.
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

TEST_F(SignInTest, ALongAnswerCutForTheLogNeverSplitsALetter) {
  // 30 three-byte letters: a name the server takes, whose answer is longer than a log line
  // shows of it.
  std::string name;
  // Makes 90 bytes of name, so the answer "ok;" + name + ";" has 94. With three bytes to a letter,
  // a cut at a fixed byte count can easily land inside one.
  for (int i = 0; i < 30; ++i) name += "\xE5\x90\x8D";
  useSettings(t.rt(), kBase, name);
  t.fakeWeb()->answer(kSignIn, "ok;" + name + ";");
  engine::Object& s = buildSistem(t.rt());
  t.frames(1);
  ASSERT_TRUE(layer(s).isAuthenticated());
  const auto lines = t.logLines();
  const auto answer = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.rfind("games: sign-in: status 200 ", 0) == 0; });
  ASSERT_NE(answer, lines.end());
  EXPECT_TRUE(endsWith(*answer, "...")) << "the answer was not cut, so the check proves little";
  for (const auto& l : lines) EXPECT_TRUE(wellFormedUtf8(l)) << l;
}

// ---- the private key

TEST_F(SignInTest, ThePrivateKeyIsOwnerOnlyAndNeverInARequestOrALogLine) {
  engine::Object& s = startSignedIn();
  t.fakeWeb()->answer(kScore, "ok;");
  t.fakeWeb()->answer("http://game.test:8380/games/leaderboard?board=QMLBgoldBest000001&name=alice",
                      R"({"board":"QMLBgoldBest000001","top":[],"own":null})");
  basit(s).OnAddScoreToLeaderBorad(120);
  basit(s).OnShowLeaderBoard();
  t.frames(1);
  // Signing out and in again produces a second sign-in request, which is compared with the first
  // to show that the key is reused.
  basit(s).OnLogOut();
  basit(s).LogIn();
  t.frames(1);
  // Taken once, at the end, so the lines cover the whole session from the first sign-in to the
  // second.
  const auto lines = t.logLines();

  const fs::path keyFile = t.dataDir() / services::GamesServices::kKeyFile;
  struct stat st {};
  ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  // The mask keeps the permission bits and drops the file type, which st_mode holds as well. 0600
  // means that the owner can read and write and nobody else has access.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string stored = *engine::readFile(keyFile);
  ASSERT_EQ(stored.size(), 64u);  // the seed, then the public key it gives
  const std::string seed = stored.substr(0, 32);

  // The file really is the key the requests were signed with.
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  // sodium_init() returns 1 when the library is already initialised, as it may be after the
  // signing above, and -1 on failure. That is why the check is for at least 0 and not for exactly
  // 0.
  ASSERT_EQ(sodium_init() >= 0, true);
  // The same seed gives the same key pair every time, so the public key derived here can be
  // compared with the stored half and with the one in the requests.
  crypto_sign_seed_keypair(pk, sk, reinterpret_cast<const unsigned char*>(seed.data()));
  // Two digits for each byte plus the terminating zero that sodium_bin2hex writes: 65 characters
  // for 32 bytes.
  char pkHex[2 * sizeof pk + 1], seedHex[2 * 32 + 1];
  sodium_bin2hex(pkHex, sizeof pkHex, pk, sizeof pk);
  sodium_bin2hex(seedHex, sizeof seedHex, reinterpret_cast<const unsigned char*>(seed.data()), 32);
  auto signIns = requestsTo(t.fakeWeb()->sent, "/games/signin");
  ASSERT_EQ(signIns.size(), 2u);
  EXPECT_EQ(stored.substr(32), std::string(reinterpret_cast<const char*>(pk), sizeof pk));
  EXPECT_EQ(field(signIns[0], "key"), std::string(pkHex));
  EXPECT_EQ(field(signIns[1], "key"), std::string(pkHex)) << "the key was made again";

  const std::string hex = seedHex;
  const std::string upperHex = [&] {
    std::string u = hex;
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
  }();
  // Searches for the seed as raw bytes and as hex in either case. Only the first half of the file
  // is looked for, since the public half is sent on purpose with every sign-in.
  auto leaks = [&](const std::string& text) {
    return text.find(seed) != std::string::npos || text.find(hex) != std::string::npos ||
           text.find(upperHex) != std::string::npos;
  };
  // Two sign-ins, one score report and one leaderboard request are expected. The minimum keeps the
  // loop below from passing just because little was sent.
  ASSERT_GE(t.fakeWeb()->sent.size(), 4u);
  for (const auto& r : t.fakeWeb()->sent) {
    EXPECT_FALSE(leaks(r.url)) << r.url;
    for (const auto& [k, v] : r.form) EXPECT_FALSE(leaks(v)) << k;
  }
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](auto& l) { return l.rfind("games: ", 0) == 0; }))
      << "debug logging was off, so the log check proves little";
  for (const auto& l : lines) EXPECT_FALSE(leaks(l)) << l;
}

TEST_F(SignInTest, ADamagedKeyFileWithoutACopyIsKeptAsideAndANewKeyIsMadeWithOneLogLine) {
  const fs::path keyFile = t.dataDir() / services::GamesServices::kKeyFile;
  // Written before the object is built, because the sign-in at start needs the key. Five bytes are
  // too few for a key, and there is no copy to restore it from.
  std::ofstream(keyFile) << "short";
  t.fakeWeb()->answer(kSignIn, "ok;alice;");
  engine::Object& s = buildSistem(t.rt());
  t.frames(1);
  EXPECT_TRUE(layer(s).isAuthenticated());
  const auto lines = t.logLines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("a new key is made") != std::string::npos; }),
            1);
  EXPECT_EQ(requestsTo(t.fakeWeb()->sent, "/games/signin").size(), 1u);
  EXPECT_EQ(engine::readFile(fs::path(keyFile.string() + ".bad-1")), "short");
  // value_or turns a missing file into a length of 0, so the check fails normally where
  // dereferencing an empty result would not be valid.
  EXPECT_EQ(engine::readFile(keyFile).value_or("").size(), 64u);
}

TEST(SigningKeyFile, CreatedOnceAndReadBackAsTheSameKey) {
  testing_support::TempDir dir;
  const fs::path file = dir.path() / "games-key";
  std::string error;
  auto first = services::SigningKey::loadOrCreate(file, error);
  ASSERT_TRUE(first) << error;
  const std::string bytes = *engine::readFile(file);
  auto second = services::SigningKey::loadOrCreate(file, error);
  ASSERT_TRUE(second) << error;
  // The public key follows from the seed, so equal public keys show that the second call read the
  // stored key and did not make another.
  EXPECT_EQ(second->publicKeyHex(), first->publicKeyHex());
  EXPECT_EQ(engine::readFile(file), bytes);
  // The key and its copy, and no temporary file beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
  EXPECT_EQ(engine::readFile(services::SigningKey::copyOf(file)), bytes);
  const std::string sig = first->signHex("hello");
  EXPECT_TRUE(verifies("hello", sig, second->publicKeyHex()));
}

// A key file damaged in the ways a disk or a copy damages it: the key is read from the copy,
// the damaged file kept aside and the file written again; the same for a damaged copy; only
// both lost make a new key, said in one note.
TEST(SigningKeyFile, ADamagedKeyOrCopyIsRestoredFromTheOtherAndOnlyBothLostMakeANewKey) {
  // Toggles a single bit of one byte. The string is taken by value, so the caller's good bytes
  // stay intact for later comparison.
  const auto flip = [](std::string bytes, size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x10);
    return bytes;
  };
  struct Case {
    const char* what;
    std::function<std::string(const std::string&)> damageKey;   // none: left alone
    std::function<std::string(const std::string&)> damageCopy;  // none: left alone
    bool sameKey;
  };
  using Damage = std::function<std::string(const std::string&)>;
  // An empty std::function tests as false, which is how the loop below knows to leave that file
  // alone.
  const Damage none;
  // Bytes 0 to 31 are the seed and 32 to 63 the public key, so offsets 0 and 31 hit the two ends
  // of the seed and offset 40 the public half. In the last row both files get the same flip, so
  // they agree with each other and still have to be rejected.
  const std::vector<Case> cases = {
      {"a flipped bit in the seed", [&](const std::string& b) { return flip(b, 0); }, none, true},
      {"a flipped bit at the seed's end", [&](const std::string& b) { return flip(b, 31); }, none, true},
      {"a flipped bit in the public key", [&](const std::string& b) { return flip(b, 40); }, none, true},
      {"cut to nothing", [](const std::string&) { return std::string(); }, none, true},
      {"cut short", [](const std::string& b) { return b.substr(0, 50); }, none, true},
      {"a byte too many", [](const std::string& b) { return b + "x"; }, none, true},
      {"the copy's bit flipped", none, [&](const std::string& b) { return flip(b, 5); }, true},
      {"the copy cut short", none, [](const std::string& b) { return b.substr(0, 10); }, true},
      {"both flipped", [&](const std::string& b) { return flip(b, 3); },
       [&](const std::string& b) { return flip(b, 3); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With a folder for each case, the first set-aside file is always named .bad-1.
    testing_support::TempDir dir;
    const fs::path file = dir.path() / "games-key";
    const fs::path copy = services::SigningKey::copyOf(file);
    std::string error, note;
    auto original = services::SigningKey::loadOrCreate(file, error, &note);
    ASSERT_TRUE(original) << error;
    EXPECT_EQ(note, "") << "the first start made its key without a note";
    const std::string bytes = *engine::readFile(file);
    std::string damagedKey = bytes, damagedCopy = bytes;
    if (c.damageKey) {
      // The damaged bytes are stored in damagedKey within the same call that writes them, for the
      // later comparison with the set-aside file. Without damage the variable keeps the good
      // bytes.
      ASSERT_TRUE(engine::writeFileDurably(file, damagedKey = c.damageKey(bytes), engine::kOwnerOnlyFile));
    }
    if (c.damageCopy) {
      ASSERT_TRUE(engine::writeFileDurably(copy, damagedCopy = c.damageCopy(bytes), engine::kOwnerOnlyFile));
    }

    auto loaded = services::SigningKey::loadOrCreate(file, error, &note);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->publicKeyHex() == original->publicKeyHex(), c.sameKey);
    EXPECT_EQ(note.empty(), !c.damageKey && !c.damageCopy) << "one line for whatever was damaged";
    if (c.sameKey) {
      EXPECT_EQ(engine::readFile(file), bytes);
      EXPECT_EQ(engine::readFile(copy), bytes);
    } else {
      EXPECT_NE(note.find("a new key is made"), std::string::npos) << note;
      EXPECT_EQ(engine::readFile(copy), engine::readFile(file)) << "the copy holds the new key";
    }
    // What was damaged is kept aside as it was.
    if (c.damageKey) {
      EXPECT_EQ(engine::readFile(fs::path(file.string() + ".bad-1")), damagedKey);
    }
    if (c.damageCopy) {
      EXPECT_EQ(engine::readFile(fs::path(copy.string() + ".bad-1")), damagedCopy);
    }
    // A third opening finds everything in order.
    note.clear();
    auto again = services::SigningKey::loadOrCreate(file, error, &note);
    ASSERT_TRUE(again) << error;
    // Compared with loaded and not with original, because after the loss of both files the
    // replacement key is the one that has to last.
    EXPECT_EQ(again->publicKeyHex(), loaded->publicKeyHex());
    EXPECT_EQ(note, "");
  }
}

TEST(SigningKeyFile, AKeyFileOfTheSeedAloneIsStillReadAndGetsACheckedCopy) {
  testing_support::TempDir dir;
  const fs::path file = dir.path() / "games-key";
  std::string seed(32, '\0');
  // Gives the distinct bytes 1, 8, 15 and so on up to 31 * 7 + 1 = 218, all of which fit into one
  // byte.
  for (size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<char>(i * 7 + 1);
  ASSERT_TRUE(engine::writeFileDurably(file, seed, engine::kOwnerOnlyFile));
  std::string error, note;
  auto key = services::SigningKey::loadOrCreate(file, error, &note);
  ASSERT_TRUE(key) << error;
  EXPECT_EQ(note, "");
  // Reading the old 32-byte form does not rewrite the file; only the copy gets the 64-byte form
  // with the public key added.
  EXPECT_EQ(engine::readFile(file), seed);
  const std::string copied = engine::readFile(services::SigningKey::copyOf(file)).value_or("");
  ASSERT_EQ(copied.size(), 64u);
  EXPECT_EQ(copied.substr(0, 32), seed);

  // A flipped bit in the seed-only file cannot be seen in it, but the checked copy differs.
  std::string flipped = seed;
  // Byte 9 changes from 64 to 65. Any 32 bytes form a valid seed, so the file alone would load as
  // a different key without complaint.
  flipped[9] = static_cast<char>(flipped[9] ^ 1);
  ASSERT_TRUE(engine::writeFileDurably(file, flipped, engine::kOwnerOnlyFile));
  auto restored = services::SigningKey::loadOrCreate(file, error, &note);
  ASSERT_TRUE(restored) << error;
  EXPECT_EQ(restored->publicKeyHex(), key->publicKeyHex());
  // The restored file takes over the copy's 64 bytes, so from now on the key file can be checked
  // by itself as well.
  EXPECT_EQ(engine::readFile(file), copied);
  EXPECT_EQ(engine::readFile(fs::path(file.string() + ".bad-1")), flipped);
  EXPECT_NE(note.find("restored from its copy"), std::string::npos) << note;
}

}  // namespace
