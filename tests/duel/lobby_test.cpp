// The duel lobby in game time: the opening with and without a connection, the avatar arrows,
// the choice of the opponent from the player list (passing over the player's own room, and
// starting again at the first entry), the matching panel and the countdown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "duel/protocol.h"
#include "tests/duel/trivia_fixture.h"

namespace {

using duel_test::TriviaFixture;

struct LobbyTest : TriviaFixture {};

TEST_F(LobbyTest, AFreshInstallationOpensWithAvatarOneTwentyDistinctQuestionsAndBothRequests) {
  open();
  EXPECT_EQ(t->prefs().getInt(keys::KaraktterIDM), 1);
  EXPECT_EQ(sprite("KarakterDegistirImage"), "Dokumanlar/1");
  EXPECT_TRUE(shown("KarakterSecPanel"));
  EXPECT_FALSE(shown("InternetPanel"));

  duel::OnlineMod& m = mod();
  EXPECT_EQ(m.KarakterAdi, duel_test::kName);
  ASSERT_EQ(m.SorulacakIDlist.size(), 20u);
  const std::set<int32_t> distinct(m.SorulacakIDlist.begin(), m.SorulacakIDlist.end());
  EXPECT_EQ(distinct.size(), 20u);
  EXPECT_GE(*distinct.begin(), 1);
  EXPECT_LE(*distinct.rbegin(), 239);
  EXPECT_EQ(m.SoruID.size(), 219u);
  EXPECT_EQ(m.SoruIDlistem, m.SorulacakIDlist);
  ASSERT_TRUE(m.MevcutKarakter);
  EXPECT_EQ(m.MevcutKarakter->RasgeleSoruPaket, duel::questionPacket(m.SorulacakIDlist, m.RasgeCevapID));
  EXPECT_EQ(m.MevcutKarakter->Cevap, "0)0");

  // The player list, then the one-time registration, then the results of the player's own
  // recorded games.
  std::vector<std::string> urls;
  for (const auto& r : t.fakeWeb()->sent) urls.push_back(r.url);
  ASSERT_GE(urls.size(), 3u);
  EXPECT_EQ(urls.back(), url(wire::paths::kDuelResults));
  EXPECT_EQ(urls[urls.size() - 2], url(duel::paths::kRegisterRoom));
  EXPECT_EQ(urls[urls.size() - 3], url(duel::paths::kPlayerList));
  EXPECT_EQ(t->prefs().getInt(keys::TekSeferlikBilgi), 1);

  // The pause grace of the opening lasts 10 s.
  EXPECT_TRUE(m.reklamGosteriliyor);
  t.advance(10.05);
  EXPECT_FALSE(mod().reklamGosteriliyor);

  // A second opening asks for the list and the results only.
  t.fakeWeb()->sent.clear();
  open();
  ASSERT_EQ(t.fakeWeb()->sent.size(), 2u);
  EXPECT_EQ(t.fakeWeb()->sent[0].url, url(duel::paths::kPlayerList));
  EXPECT_EQ(t.fakeWeb()->sent[1].url, url(wire::paths::kDuelResults));
}

TEST_F(LobbyTest, BeforeTheSignInAnswersTheDuelIsPlayedUnderTheChosenNameAndOnlyWithoutOneUnderAMadeUpName) {
  services::Basit::KullaniciAdi.clear();  // the sign-in has not answered yet
  t->prefs().setString(keys::PlayerName, "Zoé");
  open();
  EXPECT_EQ(mod().KarakterAdi, "Zoé");
  const auto requests = t.takeRequests();
  const auto registration = std::find_if(requests.begin(), requests.end(),
                                         [](const auto& r) { return r.url == url(duel::paths::kRegisterRoom); });
  ASSERT_NE(registration, requests.end());
  EXPECT_EQ(registration->form.at(0).second, "Zoé") << "the room is registered under the chosen name";

  t->loadScene("Apps");
  t.frames(1);
  t->prefs().setString(keys::PlayerName, "");
  services::Basit::KullaniciAdi.clear();
  open();
  EXPECT_TRUE(mod().KarakterAdi.starts_with("User")) << mod().KarakterAdi;
}

TEST_F(LobbyTest, TheArrowsCycleThroughTheSevenAvatarsAndStoreTheChoice) {
  struct Case {
    int32_t stored;
    const char* arrow;
    int32_t result;  // IDS and the stored value afterwards
  };
  const Case cases[] = {
      {1, "RakipDegistirIleri", 2},
      {6, "RakipDegistirIleri", 7},
      {7, "RakipDegistirIleri", 1},
      {1, "RakipDegistirGeri", 7},
      {2, "RakipDegistirGeri", 1},
      {5, "RakipDegistirGeri", 4},
      // A value outside 1-7 leaves IDS as it was (0 in a new scene) and stores it.
      {9, "RakipDegistirIleri", 0},
  };
  for (const Case& c : cases) {
    open();
    t->prefs().setInt(keys::KaraktterIDM, c.stored);
    press(c.arrow);
    EXPECT_EQ(mod().IDS, c.result) << c.stored << " " << c.arrow;
    EXPECT_EQ(t->prefs().getInt(keys::KaraktterIDM), c.result) << c.stored << " " << c.arrow;
    EXPECT_EQ(sprite("KarakterDegistirImage"), "Dokumanlar/" + std::to_string(c.result));
    EXPECT_EQ(sprite("RasgeleKarakterImage"), "Dokumanlar/" + std::to_string(c.result));
  }
}

TEST_F(LobbyTest, TheOpponentIsTheNextEntryPastThePlayersOwnRoomAndTheSearchStartsAgainAtTheEnd) {
  struct Case {
    int32_t sonRakipID;
    const char* list;
    const char* opponent;  // empty: a made-up "User" name
    int32_t stored;
  };
  const Case cases[] = {
      {0, "Bo;Cy;Ada;Dee;Eve;", "Bo", 1},
      {2, "Bo;Cy;Ada;Dee;Eve;", "Dee", 4},
      {4, "Bo;Cy;Ada;Dee;Eve;", "Eve", 5},
      {5, "Bo;Cy;Ada;Dee;Eve;", "Bo", 1},  // past the end: the first entry again
      {0, "Ada;Bo;", "Bo", 2},
      {7, "Ada;Bo;", "Bo", 2},  // again from the start, passing over the own room
      {1, "Bo;Ada;", "Bo", 1},  // the own room was the last entry
      {-3, "Bo;Cy;", "Bo", 1},
      {0, "", "", 0},      // no entry at all
      {3, "Ada;", "", 0},  // only the player's own room
  };
  for (const Case& c : cases) {
    playerList(c.list);
    t->prefs().setInt(keys::SonRakipID, c.sonRakipID);
    open();
    press("InternetKonturol");
    duel::OnlineMod& m = mod();
    ASSERT_TRUE(m.RasgeleRakip) << c.list;
    const std::string name = m.RasgeleRakip->KarakterAdi;
    if (*c.opponent) {
      EXPECT_EQ(name, c.opponent) << c.sonRakipID << " " << c.list;
    } else {
      EXPECT_TRUE(name.starts_with("User") && name.size() > 4) << name;
      EXPECT_NE(name, duel_test::kName);
    }
    EXPECT_EQ(t->prefs().getInt(keys::SonRakipID), c.stored) << c.sonRakipID << " " << c.list;
    EXPECT_EQ(m.SonKalanID, c.stored);
    EXPECT_TRUE(m.Oyunbasladi);
  }
}

TEST_F(LobbyTest, MatchingShowsTheSearchThenTheOpponentAndCountsDownFromFive) {
  playerList("Bo;Cy;");
  open();
  t->prefs().setInt(keys::DilDeger, 2);
  press("InternetKonturol");
  const double searchStart = t->time();
  duel::OnlineMod& m = mod();

  EXPECT_TRUE(shown("RasgeleKatilPanel"));
  EXPECT_FALSE(shown("KarakterSecPanel"));
  EXPECT_TRUE(shown("AramaEfektBul"));
  for (const char* hidden : {"RasgeleRakipTxt", "RasgeleRakipBayrak", "RasgeleRakipImage"})
    EXPECT_FALSE(shown(hidden)) << hidden;
  EXPECT_EQ(text("GeriSayimTxt"), "?");
  EXPECT_EQ(text("RasgeleKarakterTxt"), duel_test::kName);
  EXPECT_EQ(text("RasgeleRakipTxt"), "Bo");
  EXPECT_EQ(sprite("RasgeleKarakterBaryak"), "Bayraklar/3") << "the flag of the game's language";

  // The opponent's pictures are drawn apart from the player's, and the board shows the same.
  const std::string flag = sprite("RasgeleRakipBayrak"), avatar = sprite("RasgeleRakipImage");
  EXPECT_TRUE(flag >= "Bayraklar/1" && flag <= "Bayraklar/4" && flag.size() == 11) << flag;
  EXPECT_TRUE(avatar >= "Dokumanlar/1" && avatar <= "Dokumanlar/7" && avatar.size() == 12) << avatar;
  EXPECT_EQ(sprite("RakipBayrak"), flag);
  EXPECT_EQ(sprite("RakipImage"), avatar);
  EXPECT_EQ(sprite("KarakterBaryak"), "Bayraklar/3");
  EXPECT_EQ(sprite("KarakterImage"), "Dokumanlar/1");

  // The pattern holds at most budget-many zeros.
  ASSERT_EQ(m.RasgeleCevapListe.size(), 20u);
  const auto zeros = std::count(m.RasgeleCevapListe.begin(), m.RasgeleCevapListe.end(), 0);
  EXPECT_LE(zeros, 14);
  EXPECT_GE(m.Yanlis, 0);

  // The reveal comes after a whole number of seconds from 3 to 11.
  ASSERT_TRUE(runUntil([&] { return !obj("AramaEfektBul").shownSelf(); }, 12.0));
  const double reveal = t->time();
  const double d = reveal - searchStart;
  EXPECT_GE(d, 3.0 - 1e-6);
  EXPECT_LE(d, 11.0 + 1.0 / 60 + 1e-6);
  EXPECT_NEAR(d, std::round(d), 1.0 / 60 + 1e-6);
  EXPECT_TRUE(shown("RasgeleRakipTxt"));
  EXPECT_EQ(text("GeriSayimTxt"), "5");
  EXPECT_EQ(text("KarakterimToplamTxt"), "0");

  // "5" at 0 s and still at 1 s, then 4, 3, 2, 1 at 2..5 s, and 0 with the first question at 6 s.
  struct Step {
    double at;
    const char* shows;
  };
  const Step steps[] = {{0.5, "5"}, {1.5, "5"}, {2.5, "4"}, {3.5, "3"}, {4.5, "2"}, {5.5, "1"}};
  for (const Step& s : steps) {
    runTo(reveal + s.at);
    EXPECT_EQ(text("GeriSayimTxt"), s.shows) << "at " << s.at;
    EXPECT_FALSE(shown("SoruSistemi"));
  }
  runTo(reveal + 6.02);
  EXPECT_EQ(text("GeriSayimTxt"), "0");
  EXPECT_TRUE(shown("SoruSistemi"));
  EXPECT_FALSE(shown("RasgeleKatilPanel"));
  EXPECT_EQ(text("OyunSoruDurumTXT"), "1/20");
}

TEST_F(LobbyTest, WithoutAConnectionTheOpeningShowsTheNoConnectionPanelAndAsksNothing) {
  t->setReachable(false);
  const auto before = t.fakeWeb()->sent.size();
  open();
  EXPECT_TRUE(shown("InternetPanel"));
  EXPECT_FALSE(shown("KarakterSecPanel"));
  EXPECT_TRUE(mod().SorulacakIDlist.empty());
  EXPECT_EQ(t.fakeWeb()->sent.size(), before);
  EXPECT_FALSE(mod().reklamGosteriliyor);

  // Retry without a connection stays; with one, the scene opens afresh.
  press("TekrarDeneInternet");
  EXPECT_TRUE(shown("InternetPanel"));
  EXPECT_EQ(t.fakeWeb()->sent.size(), before);
  t->setReachable(true);
  press("TekrarDeneInternet");
  t.frames(1);
  EXPECT_TRUE(shown("KarakterSecPanel"));
  EXPECT_FALSE(shown("InternetPanel"));
  EXPECT_EQ(mod().SorulacakIDlist.size(), 20u);
  EXPECT_GT(t.fakeWeb()->sent.size(), before);
}

TEST_F(LobbyTest, ALostConnectionAtThePlayControlOrAtTheCountdownsEndStopsTheDuelFromStarting) {
  open();
  t->setReachable(false);
  press("InternetKonturol");
  EXPECT_TRUE(shown("InternetPanel"));
  EXPECT_FALSE(shown("KarakterSecPanel"));
  EXPECT_FALSE(shown("RasgeleKatilPanel"));
  EXPECT_FALSE(mod().Oyunbasladi);

  t->setReachable(true);
  open();
  press("InternetKonturol");
  ASSERT_TRUE(runUntil([&] { return !obj("AramaEfektBul").shownSelf(); }, 12.0));
  t->setReachable(false);
  t.advance(6.1);
  EXPECT_TRUE(shown("InternetPanel"));
  EXPECT_FALSE(shown("SoruSistemi"));
  EXPECT_FALSE(shown("RasgeleKatilPanel"));
  EXPECT_EQ(text("SoruTxt"), "") << "no question was shown";
  t.advance(20);
  EXPECT_EQ(mod().SorumID, 0);
  EXPECT_TRUE(shown("InternetPanel"));
}

TEST_F(LobbyTest, WithTheServerDownThePlayControlSaysNoConnectionAndTryAgainFindsItBack) {
  const std::string list = url(duel::paths::kPlayerList);
  t.fakeWeb()->refuse(list);
  t.fakeWeb()->refuse(url(duel::paths::kRegisterRoom));
  t.fakeWeb()->refuse(url(wire::paths::kDuelResults));
  open();  // the player list, the registration and the results fail to connect
  EXPECT_FALSE(t->reachable());
  press("InternetKonturol");
  EXPECT_TRUE(shown("InternetPanel")) << "no opponent is made up while the server cannot be reached";
  EXPECT_FALSE(shown("RasgeleKatilPanel"));
  EXPECT_FALSE(mod().RasgeleRakip);

  // "Try again" asks the server once more: still down, the panel stays.
  const auto before = t.fakeWeb()->sent.size();
  press("TekrarDeneInternet");
  t.frames(2);
  EXPECT_EQ(t.fakeWeb()->sent.size(), before + 1);
  EXPECT_EQ(t.fakeWeb()->sent.back().url, list);
  EXPECT_TRUE(shown("InternetPanel"));

  // The server back up: the next try opens the duel afresh.
  playerList("Bo;");
  t.fakeWeb()->answer(url(wire::paths::kDuelResults), "");
  press("TekrarDeneInternet");
  t.frames(2);
  EXPECT_TRUE(t->reachable());
  EXPECT_TRUE(shown("KarakterSecPanel"));
  EXPECT_FALSE(shown("InternetPanel"));
}

}  // namespace
