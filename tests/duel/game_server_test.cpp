// OnlineMod and TestLogin against the real game server: a free loopback port, a temporary
// database, the runtime's libcurl client, and a web wait so that each answer arrives in the
// frame after its request.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "duel/online_mod.h"
#include "duel/protocol.h"
#include "duel/test_login.h"
#include "engine/platforms/desktop/web_curl.h"
#include "engine/runtime.h"
#include "tests/duel/game_server.h"
#include "tests/support/test_runtime.h"

namespace {

using duel::Karekterler;
using duel::OnlineMod;
using duel_test::GameServer;
using testing_support::TestRuntime;
using Pieces = std::vector<std::string>;

// The numbers 5, 9, …, 233: twenty distinct question numbers.
const std::vector<int32_t> kDrawn = {5,  9,   14,  27,  33,  48,  51,  66,  70,  89,
                                     95, 102, 118, 131, 147, 160, 178, 190, 204, 233};

testing_support::TestRuntimeOptions withCurl() {
  testing_support::TestRuntimeOptions options;
  options.web = engine::makeCurlWebClient();
  return options;
}

struct GameServerTest : ::testing::Test {
  GameServer server;
  TestRuntime t{withCurl()};
  OnlineMod* mod = nullptr;

  void SetUp() override {
    ASSERT_TRUE(server.running()) << server.log();
    t->setWebWait(10);
    t->settings().set("serverBase", server.base());
    mod = &t->create("OnlineMod").add<OnlineMod>();
  }

  // Starts the routine and runs frames until its request has been answered (bounded).
  void run(engine::Routine routine) {
    mod->startRoutine(std::move(routine));
    for (int frame = 0; frame < 3 && t->web().inFlight() > 0; ++frame) t.frames(1);
    ASSERT_EQ(t->web().inFlight(), 0) << "no answer after 3 frames\n" << server.log();
  }
  void registerAs(const std::string& name, std::vector<int32_t> drawn, int32_t rasgeCevapID) {
    mod->KarakterAdi = name;
    mod->SorulacakIDlist = std::move(drawn);
    mod->RasgeCevapID = rasgeCevapID;
    run(mod->Insert_data());
  }
};

TEST_F(GameServerTest, RegistrationThenPlayerListThenRoomQueryRoundTrip) {
  registerAs("User12", kDrawn, 3);
  registerAs("User907", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 0);
  run(mod->Online_Ara());
  ASSERT_EQ(mod->KarakterOnlineListem.size(), 2u) << server.log();
  EXPECT_EQ(mod->KarakterOnlineListem[0].OdaAdi, "User12");
  EXPECT_EQ(mod->KarakterOnlineListem[0].ID, 0);
  EXPECT_EQ(mod->KarakterOnlineListem[1].OdaAdi, "User907");
  EXPECT_EQ(mod->KarakterOnlineListem[1].ID, 1);
  EXPECT_EQ(mod->SiteBilgi, (Pieces{"User12", "User907", ""}));

  // A second list in the same scene has no new name.
  run(mod->Online_Ara());
  EXPECT_TRUE(mod->KarakterOnlineListem.empty());

  // The own room as registered: every field back as sent.
  mod->KarakterAdi = "User12";
  run(mod->Kendini_KontruolEt());
  ASSERT_TRUE(mod->Karakterim.has_value()) << server.log();
  const Karekterler& me = *mod->Karakterim;
  EXPECT_EQ(me.OdaAdi, "User12");
  EXPECT_EQ(me.KarakterAdi, "User12");
  EXPECT_EQ(me.OnlineDurumu, 1);
  EXPECT_EQ(me.MactaDurum, 0);
  EXPECT_EQ(me.RakipAd, "");
  EXPECT_EQ(me.Cevap, "1)0");
  EXPECT_EQ(me.ToplamDogru, 0);
  EXPECT_EQ(me.RasgeleSoruPaket, duel::questionPacket(kDrawn, 3));
  EXPECT_EQ(me.Startzaman, 0);

  run(mod->Oda_Ara("User907"));
  ASSERT_EQ(mod->RakipListem.size(), 1u);
  EXPECT_EQ(mod->RakipListem[0].KarakterAdi, "User907");
  EXPECT_NE(mod->RakipListem[0].ID, me.ID);

  // An unknown room answers nothing, and the list of rows stays as it was.
  run(mod->Oda_Ara("Nobody"));
  EXPECT_EQ(mod->RakipListem.size(), 1u);

  // No opponent yet: the server refuses the empty name, and Rakibim stays unset.
  t.takeRequests();
  run(mod->Rakibim_KontruolEt());
  EXPECT_EQ(t.takeRequests().size(), 1u);
  EXPECT_FALSE(mod->Rakibim.has_value());
}

TEST_F(GameServerTest, ThePacketFor5To233WithSeed3IsSentAndReadBack) {
  registerAs("User5", kDrawn, 3);
  const auto requests = t.takeRequests();
  ASSERT_EQ(requests.size(), 1u);
  const engine::FormFields& form = requests[0].form;
  ASSERT_EQ(form.size(), 9u);
  ASSERT_EQ(form[7].first, "RasgeleSoruPaket");
  const std::string& packet = form[7].second;

  Pieces fields;
  for (std::size_t start = 0;;) {
    const std::size_t dash = packet.find('-', start);
    fields.push_back(packet.substr(start, dash - start));
    if (dash == std::string::npos) break;
    start = dash + 1;
  }
  ASSERT_EQ(fields.size(), 22u) << packet;
  for (std::size_t i = 0; i < kDrawn.size(); ++i) EXPECT_EQ(fields[i], std::to_string(kDrawn[i]));
  EXPECT_EQ((Pieces{fields[19], fields[20], fields[21]}), (Pieces{"233", "3", "1"}));

  run(mod->Oda_Ara("User5"));
  ASSERT_EQ(mod->RakipListem.size(), 1u) << server.log();
  EXPECT_EQ(mod->RakipListem[0].RasgeleSoruPaket, packet);
}

TEST_F(GameServerTest, ARefusedRegistrationIsStillAnAnswerAndAStoppedServerAnEmptyOne) {
  // ";" is the protocol's separator and never part of a name: the server answers 400 with
  // its reason, which the client keeps like any answer.
  registerAs("bad;name", kDrawn, 1);
  ASSERT_FALSE(mod->SiteBilgi.empty());
  EXPECT_NE(mod->SiteBilgi, Pieces{""}) << "the refusal's body is the answer";
  run(mod->Online_Ara());
  EXPECT_TRUE(mod->KarakterOnlineListem.empty());
  EXPECT_EQ(mod->SiteBilgi, Pieces{""});  // no room registered: an empty list

  server.stop();
  mod->SiteBilgi = {"old"};
  run(mod->Online_Ara());
  EXPECT_EQ(mod->SiteBilgi, Pieces{""});
  EXPECT_TRUE(mod->KarakterOnlineListem.empty());
}

TEST_F(GameServerTest, TestLoginReachesTheThreeAccountEndpoints) {
  duel::TestLogin* login = nullptr;
  t->registerScene("Hesap", [&login](engine::Runtime& rt) { login = &rt.create("TestLogin").add<duel::TestLogin>(); });
  t->loadScene("Hesap");
  ASSERT_NE(login, nullptr);
  for (int frame = 0; frame < 3 && t->web().inFlight() > 0; ++frame) t.frames(1);
  // No account "velto" yet: the server's empty answer leaves one empty piece.
  EXPECT_EQ(login->informations, Pieces{""});

  t->input().queueKey(engine::Key::Space);
  for (int frame = 0; frame < 3 && (frame == 0 || t->web().inFlight() > 0); ++frame) t.frames(1);
  ASSERT_GE(login->informations.size(), 2u) << server.log();
  EXPECT_NE(std::find(login->informations.begin(), login->informations.end(), "denemede"), login->informations.end());
  EXPECT_NE(std::find(login->informations.begin(), login->informations.end(), "50000"), login->informations.end());

  login->startRoutine(login->Insert_data());
  for (int frame = 0; frame < 3 && t->web().inFlight() > 0; ++frame) t.frames(1);
  EXPECT_NE(std::find(login->informations.begin(), login->informations.end(), "Velto"), login->informations.end())
      << server.log();
  EXPECT_EQ(t->web().inFlight(), 0);
}

}  // namespace
