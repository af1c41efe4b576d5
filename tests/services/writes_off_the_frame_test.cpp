// The services' durable writes on the runtime's file writer thread: while the writer is held
// (a gate), frames go on and write nothing of the games key, the report counter or the
// catalogue cache, and nothing that carries the key or a counter leaves; once the writer goes
// on, what was asked is on disk before what carries it is sent, in the order it was asked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/file_writer.h"
#include "menus_fixture.h"
#include "services/signing_key.h"
#include "services/sistem_s.h"
#include "services_fixture.h"
#include "tests/support/test_runtime.h"
#include "tests/support/writer_gate.h"

namespace fs = std::filesystem;
using namespace services_test;
using testing_support::TestRuntime;
using testing_support::TestRuntimeOptions;
using testing_support::WriterGate;

namespace {

constexpr const char* kBase = "game.test:8380";

TestRuntimeOptions withWriterThread() {
  TestRuntimeOptions o;
  o.files = std::make_unique<engine::FileWriter>(engine::FileWriter::Mode::Background);
  return o;
}

struct GamesWrites : ::testing::Test {
  TestRuntime t{withWriterThread()};
  fs::path keyFile() { return t.dataDir() / services::GamesServices::kKeyFile; }
  fs::path counterFile() { return t.dataDir() / services::GamesServices::kCounterFile; }
  std::vector<engine::WebRequest> sent(const std::string& path) { return requestsTo(t.fakeWeb()->sent, path); }
  void SetUp() override {
    services::Basit::KullaniciAdi.clear();
    useSettings(t.rt(), kBase, "alice");
    t.fakeWeb()->answer(kSignIn, "ok;alice;");
    t.fakeWeb()->answer(kScore, "ok;");
  }
};

// The first start makes the key: the sign-in that carries it goes out only once it is stored,
// and carries the key that is on disk.
TEST_F(GamesWrites, TheFirstSignInLeavesOnlyOnceItsNewKeyIsOnDisk) {
  engine::Object* sistem = nullptr;
  {
    WriterGate gate(t->files());
    sistem = &buildSistem(t.rt());  // its start step signs in
    t.frames(3);
    EXPECT_FALSE(fs::exists(keyFile())) << "the key was written in the frame";
    EXPECT_FALSE(fs::exists(services::SigningKey::copyOf(keyFile())));
    EXPECT_TRUE(sent("/games/signin").empty()) << "a sign-in left before its key was stored";
    EXPECT_FALSE(layer(*sistem).isAuthenticated());
  }
  t->files().flush();
  t.frames(1);
  ASSERT_TRUE(layer(*sistem).isAuthenticated());
  auto signIns = sent("/games/signin");
  ASSERT_EQ(signIns.size(), 1u);
  std::string error;
  auto stored = services::SigningKey::loadOrCreate(keyFile(), error);
  ASSERT_TRUE(stored) << error;
  EXPECT_EQ(field(signIns[0], "key"), stored->publicKeyHex());
  struct stat st {};
  ASSERT_EQ(::stat(keyFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Two reports asked before the writer gets to them: neither leaves, nor is the stored counter
// moved, while it is held; then each leaves with its own counter, in order, each stored before.
TEST_F(GamesWrites, ReportsLeaveInOrderOnlyOnceTheirCountersAreOnDisk) {
  ASSERT_TRUE(engine::writeFileDurably(counterFile(), "41"));
  engine::Object& sistem = buildSistem(t.rt());
  t->files().flush();
  t.frames(1);
  ASSERT_TRUE(layer(sistem).isAuthenticated());
  {
    WriterGate gate(t->files());
    basit(sistem).OnAddScoreToLeaderBorad(101);
    basit(sistem).OnAddScoreToLeaderBorad(102);
    t.frames(3);
    EXPECT_EQ(engine::readFile(counterFile()), "41") << "a counter was written in the frame";
    EXPECT_TRUE(sent("/games/score").empty()) << "a report left before its counter was stored";
  }
  t->files().flush();
  t.frames(1);
  auto reports = sent("/games/score");
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(field(reports[0], "score"), "101");
  EXPECT_EQ(field(reports[0], "counter"), "42");
  EXPECT_EQ(field(reports[1], "score"), "102");
  EXPECT_EQ(field(reports[1], "counter"), "43");
  EXPECT_EQ(engine::readFile(counterFile()), "43");
  EXPECT_EQ(gameLines(t.logLines()),
            (std::vector<std::string>{"Login Sucess", "Update Score Success", "Update Score Success"}));
}

// A layer gone before its key or counter is stored sends nothing and calls back nobody; what
// was asked still reaches the disk.
TEST_F(GamesWrites, ALayerGoneBeforeItsWritesFinishSendsNothing) {
  {
    WriterGate gate(t->files());
    engine::Object& sistem = buildSistem(t.rt());
    t->remove(sistem);
    t.frames(1);
  }
  t->files().flush();
  t.frames(2);
  EXPECT_TRUE(t.fakeWeb()->sent.empty());
  EXPECT_TRUE(fs::exists(keyFile()));
  EXPECT_TRUE(gameLines(t.logLines()).empty());
}

// The catalogue cache: the download drives the screen at once, and its cache is written by the
// writer, shared, with nothing of it on disk while the writer is held.
TEST(CatalogueWrites, TheCacheIsWrittenOffTheFrameAndKeptOnceThere) {
  menus_test::Game g(withWriterThread());
  const fs::path cache = g.t.dataDir() / services::SistemS::kCacheFile;
  const std::string catalogue =
      R"([{"UygulamaID":2,"UygulamaAdi":"first","ResimURL":"http://game.test:8380/img/1.png",)"
      R"("UygulamaURL":"https://store.test/first","PaketAdi":"org.quorvel.first"}])";
  g.t.fakeWeb()->answer(menus_test::kCatalogueUrl, catalogue);
  {
    WriterGate gate(g.t->files());
    g.t->loadScene("Mod");
    g.t.frames(3);
    auto* sistem = g.t->find<services::SistemS>();
    ASSERT_TRUE(sistem);
    ASSERT_EQ(sistem->database.size(), 1u) << "the download waited for the disk";
    EXPECT_FALSE(fs::exists(cache)) << "the cache was written in the frame";
  }
  g.t->files().flush();
  EXPECT_EQ(engine::readFile(cache), nlohmann::json::parse(catalogue).dump());
  struct stat st {};
  ASSERT_EQ(::stat(cache.c_str(), &st), 0);
  const mode_t umask = ::umask(0);
  ::umask(umask);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~umask);

  // The next visit reads it back off the frame, and a second download does not replace it.
  const std::string second = R"([{"UygulamaID":2,"UygulamaAdi":"second","ResimURL":"http://game.test:8380/img/1.png",)"
                             R"("UygulamaURL":"https://store.test/second","PaketAdi":"org.quorvel.second"}])";
  g.t.fakeWeb()->answer(menus_test::kCatalogueUrl, second);
  g.t->setReachable(false);
  {
    WriterGate gate(g.t->files());
    g.t->loadScene("Mod");
    g.t.frames(2);
    EXPECT_TRUE(g.t->find<services::SistemS>()->itemData.is_null()) << "the cache was read in the frame";
  }
  g.t->files().flush();
  EXPECT_EQ(g.t->find<services::SistemS>()->itemData, nlohmann::json::parse(catalogue));
  g.t->setReachable(true);
  g.t->loadScene("Mod");
  g.t.frames(2);
  g.t->files().flush();
  EXPECT_EQ(g.t->find<services::SistemS>()->itemData, nlohmann::json::parse(second));
  EXPECT_EQ(engine::readFile(cache), nlohmann::json::parse(catalogue).dump());
}

}  // namespace
