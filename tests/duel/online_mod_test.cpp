// OnlineMod's protocol on canned answers (FakeWeb): the player list with its skipped last
// piece and its duplicates across answers, the registration form, the three room queries and
// what a bad row leaves alone. A canned answer arrives in the frame after its request.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "duel/online_mod.h"
#include "duel/server_paths.h"
#include "engine/runtime.h"
#include "tests/support/test_runtime.h"

namespace {

using duel::Karekterler;
using duel::OnlineMod;
using testing_support::TestRuntime;
using Pieces = std::vector<std::string>;

constexpr const char* kBase = "game.test:8380";

// Rebuilds the address the mod is expected to ask for, so that a canned answer is filed under the
// address of the request it is meant for.
std::string url(std::string_view path) { return "http://" + std::string(kBase) + std::string(path); }

// A room row from its ten pieces.
std::string joinRow(const std::vector<std::string>& pieces) {
  std::string text;
  // The separator stands between pieces and not after the last, so ten pieces give nine ";" and
  // split back into exactly ten. A player list differs: it closes with a ";".
  for (std::size_t i = 0; i < pieces.size(); ++i) text += (i ? ";" : "") + pieces[i];
  return text;
}

// The order of the pieces is OdaAdi, KarakterAdi, OnlineDurumu, MactaDurum, RakipAd, Cevap,
// ToplamDogru, RasgeleSoruPaket, Startzaman, and ID last. Pieces 2, 3, 6, 8 and 9, counted from 0,
// must be numbers.
const std::vector<std::string> kUser12Row = {"User12", "User12", "1", "0", "", "1)0", "0", "12-7-1-2", "0", "42"};

// Each test gets its own runtime and mod, but within one test the names seen and the canned
// answers carry over from one request to the next.
struct OnlineModTest : ::testing::Test {
  TestRuntime t;
  // Borrowed from the scene object that t holds; the fixture does not delete it.
  OnlineMod* mod = nullptr;

  OnlineModTest() {
    t->settings().set("serverBase", kBase);
    mod = &t->create("OnlineMod").add<OnlineMod>();
  }

  void answer(std::string_view path, std::string body, long status = 200) {
    t.fakeWeb()->answer(url(path), std::move(body), status);
  }
  // Starts the routine and runs the frame in which its answer arrives.
  void run(engine::Routine routine) {
    mod->startRoutine(std::move(routine));
    t.frames(1);
    // A request still open here would let the checks that follow read the state from before the
    // answer. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(t->web().inFlight(), 0);
  }
  // Puts a new answer in place of the earlier one for this path, then asks. Calling it twice in a
  // test plays two successive answers to the same mod.
  void playerList(std::string body) {
    answer(duel::paths::kPlayerList, std::move(body));
    run(mod->Online_Ara());
  }
  // Only sets the answer and asks nothing. The row stays in force for all three room queries,
  // whichever room they name, until the next call.
  void roomRow(std::string body) { answer(duel::paths::kQueryRoom, std::move(body)); }

  // (name, ID) of every entry.
  std::vector<std::pair<std::string, int32_t>> entries() const {
    std::vector<std::pair<std::string, int32_t>> out;
    for (const Karekterler& e : mod->KarakterOnlineListem) out.emplace_back(e.OdaAdi, e.ID);
    return out;
  }
};

using Entries = std::vector<std::pair<std::string, int32_t>>;

// The text is split at ";" and an entry's ID is the position of its piece. In the second case the
// repeated User12 takes position 2 without becoming an entry, so User55 gets 3. Without a closing
// ";" the last real name is lost, as in "User12;User55". A lone ";" gives two empty pieces, of
// which the first is kept as a nameless entry.
TEST_F(OnlineModTest, PlayerListSkipsTheLastPieceAndDuplicatesWithIdsCountingThem) {
  struct Case {
    const char* answer;
    Entries entries;
  };
  const Case cases[] = {
      {"User12;User907;", {{"User12", 0}, {"User907", 1}}},
      {"User12;User907;User12;User55;", {{"User12", 0}, {"User907", 1}, {"User55", 3}}},
      {"User12", {}},
      {"User12;User55", {{"User12", 0}}},
      {";", {{"", 0}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    TestRuntime fresh;  // a new scene each time: names seen by an earlier case do not count
    fresh->settings().set("serverBase", kBase);
    OnlineMod& m = fresh->create("OnlineMod").add<OnlineMod>();
    fresh.fakeWeb()->answer(url(duel::paths::kPlayerList), c.answer);
    m.startRoutine(m.Online_Ara());
    fresh.frames(1);
    Entries got;
    for (const Karekterler& e : m.KarakterOnlineListem) {
      got.emplace_back(e.OdaAdi, e.ID);
      // An entry is a new room of that name.
      EXPECT_EQ(e.KarakterAdi, e.OdaAdi);
      EXPECT_EQ(e.OnlineDurumu, 1);
      EXPECT_EQ(e.MactaDurum, 0);
      EXPECT_EQ(e.RakipAd, "");
      EXPECT_EQ(e.Cevap, "");
      EXPECT_EQ(e.ToplamDogru, 0);
      EXPECT_EQ(e.RasgeleSoruPaket, "");
      EXPECT_EQ(e.Startzaman, 0);
    }
    EXPECT_EQ(got, c.entries) << "answer \"" << c.answer << '"';
    Pieces names;
    for (const auto& [name, id] : c.entries) names.push_back(name);
    // The names seen match the entries only because this mod has read a single answer; from the
    // second answer on the two lists part.
    EXPECT_EQ(m.OyuncularListe, names) << "answer \"" << c.answer << '"';
  }
}

TEST_F(OnlineModTest, ASecondAnswerInTheSameSceneLeavesOnlyNewNames) {
  playerList("User12;User907;");
  playerList("User12;User55;");
  // The entry list is rebuilt from each answer, while OyuncularListe keeps growing and decides
  // what counts as new. User55 has ID 1 because it is the second piece of its own answer, though
  // it is the only entry.
  EXPECT_EQ(entries(), (Entries{{"User55", 1}}));
  EXPECT_EQ(mod->SiteBilgi, (Pieces{"User12", "User55", ""}));
  EXPECT_EQ(mod->OyuncularListe, (Pieces{"User12", "User907", "User55"}));
  // Nothing new at all empties the entry list but keeps every name seen.
  playerList("User55;User907;");
  EXPECT_TRUE(mod->KarakterOnlineListem.empty());
  EXPECT_EQ(mod->OyuncularListe.size(), 3u);
}

TEST_F(OnlineModTest, PlayerListSendsTheOnlineStateAndUsesTheBodyWhateverTheStatus) {
  // Status 500 is there to show that the body alone decides: the name is still read.
  answer(duel::paths::kPlayerList, "User1;", 500);
  run(mod->Online_Ara());
  ASSERT_EQ(t.fakeWeb()->sent.size(), 1u);
  const engine::WebRequest& sent = t.fakeWeb()->sent[0];
  EXPECT_EQ(sent.method, engine::WebRequest::Method::Post);
  EXPECT_EQ(sent.url, "http://game.test:8380/Quillmere/OnlineSorgula.php");
  EXPECT_EQ(sent.form, (engine::FormFields{{"OnlineDurumu", "1"}}));
  EXPECT_EQ(entries(), (Entries{{"User1", 0}}));
}

TEST_F(OnlineModTest, APlayerListLongerThan128KiBIsAFailedAnswerAndOneOfThatSizeIsRead) {
  // Empty names are the costliest to read: one piece each. 128 KiB is taken whole...
  answer(duel::paths::kPlayerList, "User1;" + std::string(128 * 1024 - 6, ';'));
  run(mod->Online_Ara());
  // The thousands of empty pieces share one name, so only the first of them, at position 1,
  // becomes an entry and the rest count as duplicates.
  EXPECT_EQ(entries(), (Entries{{"User1", 0}, {"", 1}}));
  // ...a byte more is not read at all.
  mod->SiteBilgi = {"old"};
  // "User1;" is 6 bytes, so filling up with 128 * 1024 - 5 gives 131073 bytes, one over the limit.
  answer(duel::paths::kPlayerList, "User1;" + std::string(128 * 1024 - 5, ';'));
  run(mod->Online_Ara());
  // The refused answer is treated as empty text, which splits into one empty piece. It still
  // replaces the old pieces and clears the entries of the answer before.
  EXPECT_EQ(mod->SiteBilgi, Pieces{""});
  EXPECT_TRUE(mod->KarakterOnlineListem.empty());
}

TEST_F(OnlineModTest, AFailedConnectionIsAnEmptyAnswer) {
  // No canned answer: the request completes like a refused connection.
  mod->SiteBilgi = {"old"};
  run(mod->Online_Ara());
  // One empty piece, not an empty vector: code that reads SiteBilgi after a failure still finds an
  // element 0.
  EXPECT_EQ(mod->SiteBilgi, Pieces{""});
  EXPECT_TRUE(mod->KarakterOnlineListem.empty());
  EXPECT_TRUE(mod->OyuncularListe.empty());
}

TEST_F(OnlineModTest, RakipAraStartsThePlayerList) {
  answer(duel::paths::kPlayerList, "User3;");
  // RakipAra starts the routine itself, so run() is not used and the frame is stepped by hand.
  mod->RakipAra();
  t.frames(1);
  EXPECT_EQ(entries(), (Entries{{"User3", 0}}));
}

TEST_F(OnlineModTest, RegistrationSendsTheNineFieldsInOrderAndOnlyStoresItsAnswer) {
  mod->KarakterAdi = "User12";
  mod->SorulacakIDlist = {12, 7, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19, 201};
  mod->RasgeCevapID = 2;
  answer(duel::paths::kRegisterRoom, "created;1;");
  run(mod->Insert_data());
  ASSERT_EQ(t.fakeWeb()->sent.size(), 1u);
  EXPECT_EQ(t.fakeWeb()->sent[0].url, "http://game.test:8380/Quillmere/OlusturData.php");
  // The comparison covers order as well as content. The packet is the twenty question IDs in list
  // order, then the 2 from RasgeCevapID, then a closing 1.
  EXPECT_EQ(t.fakeWeb()->sent[0].form,
            (engine::FormFields{{"OdaAdi", "User12"},
                                {"KarakterAdi", "User12"},
                                {"OnlineDurumu", "1"},
                                {"MactaDurum", "0"},
                                {"RakipAd", ""},
                                {"Cevap", "1)0"},
                                {"ToplamDogru", "0"},
                                {"RasgeleSoruPaket", "12-7-1-2-3-4-5-6-8-9-10-11-13-14-15-16-17-18-19-201-2-1"},
                                {"StartTime", "0"}}));
  EXPECT_EQ(mod->SiteBilgi, (Pieces{"created", "1", ""}));
  // The registration's answer is never read as a player list.
  EXPECT_TRUE(mod->KarakterOnlineListem.empty());
  EXPECT_TRUE(mod->OyuncularListe.empty());
}

TEST_F(OnlineModTest, ListAndRegistrationStartedTogetherEachReplaceSiteBilgiInArrivalOrder) {
  answer(duel::paths::kPlayerList, "User12;User907;");
  answer(duel::paths::kRegisterRoom, "created;7;");
  // The list arrives first, the registration last: the entries stay those of the list.
  mod->startRoutine(mod->Online_Ara());
  // Both answers land in the same frame and the later one overwrites SiteBilgi. The entries must
  // therefore come from the list's own answer; taken from SiteBilgi afterwards, they would be
  // "created" and "7".
  mod->startRoutine(mod->Insert_data());
  t.frames(1);
  EXPECT_EQ(mod->SiteBilgi, (Pieces{"created", "7", ""}));
  EXPECT_EQ(entries(), (Entries{{"User12", 0}, {"User907", 1}}));
  // The other way round, SiteBilgi ends as the list's answer.
  answer(duel::paths::kPlayerList, "User55;");
  mod->startRoutine(mod->Insert_data());
  mod->startRoutine(mod->Online_Ara());
  t.frames(1);
  EXPECT_EQ(mod->SiteBilgi, (Pieces{"User55", ""}));
  EXPECT_EQ(entries(), (Entries{{"User55", 0}}));
}

TEST_F(OnlineModTest, TheTenPieceRowBecomesTheRecordOfEachQuery) {
  roomRow(joinRow(kUser12Row));
  mod->KarakterAdi = "User12";
  // Asks for the room named by KarakterAdi, which therefore has to be set first.
  run(mod->Kendini_KontruolEt());
  ASSERT_TRUE(mod->Karakterim.has_value());
  const Karekterler& me = *mod->Karakterim;
  EXPECT_EQ(me.ID, 42);
  EXPECT_EQ(me.OdaAdi, "User12");
  EXPECT_EQ(me.KarakterAdi, "User12");
  EXPECT_EQ(me.OnlineDurumu, 1);
  EXPECT_EQ(me.MactaDurum, 0);
  EXPECT_EQ(me.RakipAd, "");
  EXPECT_EQ(me.Cevap, "1)0");
  EXPECT_EQ(me.ToplamDogru, 0);
  EXPECT_EQ(me.RasgeleSoruPaket, "12-7-1-2");
  EXPECT_EQ(me.Startzaman, 0);

  // Oda_Ara appends to RakipListem, whereas the other two queries each fill a single record. The
  // row set above answers this query too.
  run(mod->Oda_Ara("User12"));
  roomRow(joinRow({"User55", "User55", "1", "0", "", "1)0", "3", "p", "0", "43"}));
  run(mod->Oda_Ara("User55"));
  ASSERT_EQ(mod->RakipListem.size(), 2u);
  EXPECT_EQ(mod->RakipListem[0].ID, 42);
  EXPECT_EQ(mod->RakipListem[1].ID, 43);
  EXPECT_EQ(mod->RakipListem[1].ToplamDogru, 3);

  ASSERT_EQ(t.fakeWeb()->sent.size(), 3u);
  for (const engine::WebRequest& sent : t.fakeWeb()->sent) {
    EXPECT_EQ(sent.url, "http://game.test:8380/Quillmere/OdaSorugula.php");
  }
  EXPECT_EQ(t.fakeWeb()->sent[0].form, (engine::FormFields{{"OdaAdi", "User12"}}));
  EXPECT_EQ(t.fakeWeb()->sent[2].form, (engine::FormFields{{"OdaAdi", "User55"}}));
}

TEST_F(OnlineModTest, TheOpponentsQueryAsksForKarakterimsRakipAdAndNeedsKarakterim) {
  // With no Karakterim there is no RakipAd to ask for, so the routine ends without sending a
  // request.
  run(mod->Rakibim_KontruolEt());
  EXPECT_TRUE(t.fakeWeb()->sent.empty());
  EXPECT_FALSE(mod->Rakibim.has_value());

  // The fifth piece, User55, becomes Karakterim's RakipAd and so the room that the opponent's
  // query asks for. The player's own query has to run first.
  roomRow(joinRow({"User12", "User12", "1", "1", "User55", "1)0", "0", "p", "0", "42"}));
  mod->KarakterAdi = "User12";
  run(mod->Kendini_KontruolEt());
  roomRow(joinRow({"User55", "User55", "1", "1", "User12", "2)1", "4", "p", "9", "43"}));
  run(mod->Rakibim_KontruolEt());
  ASSERT_EQ(t.fakeWeb()->sent.size(), 2u);
  EXPECT_EQ(t.fakeWeb()->sent[1].form, (engine::FormFields{{"OdaAdi", "User55"}}));
  ASSERT_TRUE(mod->Rakibim.has_value());
  EXPECT_EQ(mod->Rakibim->ID, 43);
  EXPECT_EQ(mod->Rakibim->RakipAd, "User12");
  EXPECT_EQ(mod->Rakibim->Startzaman, 9);
}

// A row that is not a row, for each of the three queries: the target keeps what it held.
TEST_F(OnlineModTest, ARowWithFewerThanTenPiecesOrABadNumberLeavesEachTargetAsItWas) {
  std::vector<std::string> badRows = {
      "",                                                // unknown room
      "User12;User12;1;0;;1)0;0;p;0",                    // nine pieces
      "bad request: OdaAdi must be 1 to 32 characters",  // a refusal's reason
  };
  for (const std::size_t position : {2u, 3u, 6u, 8u, 9u}) {
    std::vector<std::string> pieces = kUser12Row;
    // "4x2" starts with a digit, so a parser that stopped at the first bad character would take it
    // for 4. The whole piece must be a number.
    pieces[position] = position == 9 ? "4x2" : "one";
    badRows.push_back(joinRow(pieces));
  }

  // Every target holds a record first (User12's row, ID 42).
  mod->KarakterAdi = "User12";
  // This row names an opponent, unlike kUser12Row; with it Rakibim_KontruolEt has a room to ask
  // for. The same row answers that query as well, hence ID 42 in both records.
  roomRow(joinRow({"User12", "User12", "1", "1", "User55", "1)0", "0", "p", "0", "42"}));
  run(mod->Kendini_KontruolEt());
  run(mod->Rakibim_KontruolEt());
  run(mod->Oda_Ara("User12"));
  ASSERT_TRUE(mod->Karakterim && mod->Rakibim);
  ASSERT_EQ(mod->RakipListem.size(), 1u);
  // Reading the log also empties it. The lines so far are dropped here, so that each round below
  // counts just its own three.
  t.logLines();

  for (const std::string& bad : badRows) {
    roomRow(bad);
    run(mod->Kendini_KontruolEt());
    run(mod->Rakibim_KontruolEt());
    run(mod->Oda_Ara("User12"));
    ASSERT_TRUE(mod->Karakterim && mod->Rakibim) << bad;
    EXPECT_EQ(mod->Karakterim->ID, 42) << bad;
    EXPECT_EQ(mod->Karakterim->RakipAd, "User55") << bad;
    EXPECT_EQ(mod->Rakibim->ID, 42) << bad;
    EXPECT_EQ(mod->RakipListem.size(), 1u) << bad;
    EXPECT_EQ(t.logLines().size(), 3u) << "one line per refused row: " << bad;
  }
}

TEST_F(OnlineModTest, IdleBulFindsTheFirstEntryByExactName) {
  // user55 and User55 become separate entries with IDs 1 and 2, so the check for duplicates heeds
  // case just as the search does. The empty last piece is no entry, and so "" finds nothing.
  playerList("User12;user55;User55;");
  const auto found = mod->IdleBul("User55");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->ID, 2);
  EXPECT_EQ(mod->IdleBul("user55").value().ID, 1);
  EXPECT_FALSE(mod->IdleBul("USER12"));
  EXPECT_FALSE(mod->IdleBul(""));
  EXPECT_FALSE(mod->IdleBul("User12 "));
}

TEST_F(OnlineModTest, TheDriverSeesEveryMemberByItsName) {
  // A record not yet received reads as null, while an empty list such as RakipListem below reads
  // as an empty array.
  EXPECT_TRUE(mod->field("Karakterim").is_null());
  playerList("User12;");
  roomRow(joinRow(kUser12Row));
  mod->KarakterAdi = "User12";
  mod->SorulacakIDlist = {5, 9};
  mod->RasgeCevapID = 3;
  run(mod->Kendini_KontruolEt());
  // Still the pieces of the player list, although a room query ran after it: room rows do not pass
  // through SiteBilgi.
  EXPECT_EQ(mod->field("SiteBilgi"), nlohmann::json({"User12", ""}));
  EXPECT_EQ(mod->field("OyuncularListe"), nlohmann::json({"User12"}));
  EXPECT_EQ(mod->field("KarakterOnlineListem")[0]["OdaAdi"], "User12");
  EXPECT_EQ(mod->field("Karakterim")["ID"], 42);
  EXPECT_EQ(mod->field("Karakterim")["Cevap"], "1)0");
  EXPECT_TRUE(mod->field("Rakibim").is_null());
  EXPECT_EQ(mod->field("RakipListem"), nlohmann::json::array());
  EXPECT_EQ(mod->field("KarakterAdi"), "User12");
  EXPECT_EQ(mod->field("SorulacakIDlist"), nlohmann::json({5, 9}));
  EXPECT_EQ(mod->field("RasgeCevapID"), 3);
}

}  // namespace
