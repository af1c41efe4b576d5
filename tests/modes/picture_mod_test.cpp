// The picture mode played through its real scene: the deal, letters in and out, the judged
// word with its colour flash in game time, the hint and the space key, the end of the game,
// and the answers the built-in data does not have (patterns, lower case, Turkish letters,
// short pools, answers that cannot be shown).
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/modes/picture_fixture.h"

namespace picture_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kRed{1, 0, 0, 1};

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Every picture question of one language replaced, so that the draw does not matter.
std::vector<Resimli> allPictures(const std::string& cevap, const std::string& harfler) {
  std::vector<Resimli> v;
  for (int id = 241; id <= 250; ++id) v.push_back({id, "Soru " + std::to_string(id), cevap, harfler});
  return v;
}

TEST(PictureMode, StartsWithOneOfTheTenPicturesAndAllEighteenLettersDealt) {
  PictureGame g;
  auto& m = g.mod();
  EXPECT_GE(m.SoruId, 241);
  EXPECT_LE(m.SoruId, 250);
  EXPECT_EQ(m.OncekiSoruIDm, m.SoruId);
  EXPECT_EQ(m.BenzersizSoruID.size(), 9u);
  EXPECT_EQ(std::count(m.BenzersizSoruID.begin(), m.BenzersizSoruID.end(), m.SoruId), 0);
  EXPECT_EQ(g.obj("OyunResim").get<engine::Image>()->sprite, "Resimler/" + std::to_string(m.SoruId));
  EXPECT_EQ(g.obj("SoruText").get<engine::Text>()->text,
            g.rt().find<questions::JsonDataOku>()->IdleBul(m.SoruId)->SoruTxt);
  // The built-in pools fill the buttons exactly: nothing is left over, every button shows a
  // letter, and the answer's letters are all among them.
  EXPECT_THAT(m.Harfs, IsEmpty());
  std::vector<std::string> shown = g.shownButtonLetters();
  EXPECT_EQ(shown.size(), 18u);
  for (const std::string& l : g.expected()) {
    auto it = std::find(shown.begin(), shown.end(), l);
    ASSERT_NE(it, shown.end()) << l;
    shown.erase(it);
  }
  EXPECT_FALSE(g.obj("OyunBittiPanel").shown());
}

TEST(PictureMode, ARightWordPaysTwentyGoldAndFlashesGreenThenTheNextQuestionComesAt1_6s) {
  PictureGame g;
  auto& m = g.mod();
  const int32_t first = m.SoruId;
  const int32_t gold = g.wallet().Altin();
  const size_t n = m.BoslukHarflerList.size();
  g.spellRight();
  EXPECT_EQ(m.DogruSayisi, static_cast<int32_t>(n));
  EXPECT_EQ(g.wallet().Altin(), gold + 20);
  EXPECT_EQ(g.rt().prefs().getInt(keys::AltinDeger), gold + 20);
  std::vector<int> s = g.sounds();
  EXPECT_EQ(s.back(), 2);
  EXPECT_EQ(std::count(s.begin(), s.end(), 0), static_cast<long>(n));  // a click per letter

  const int k = g.shownSlots().front();
  EXPECT_EQ(g.slotColor(k), kGreen);
  EXPECT_TRUE(g.obj("SonucIsareti").shown());
  EXPECT_EQ(g.obj("SonucIsareti").get<engine::Image>()->sprite, "ui/mark_right");
  // The flash, by frames of game time: white at 0.3 s, green again at 0.6 s, the next
  // question at 1.6 s.
  g.t->advance(0.28);
  EXPECT_EQ(g.slotColor(k), kGreen);
  g.t->advance(0.04);
  EXPECT_EQ(g.slotColor(k), engine::kWhite);
  g.t->advance(0.26);
  EXPECT_EQ(g.slotColor(k), engine::kWhite);
  g.t->advance(0.04);
  EXPECT_EQ(g.slotColor(k), kGreen);
  g.t->advance(0.96);
  EXPECT_EQ(m.SoruId, first);
  EXPECT_TRUE(g.obj("SonucIsareti").shown());
  g.t->advance(0.04);
  EXPECT_NE(m.SoruId, first);
  EXPECT_FALSE(g.obj("SonucIsareti").shown());
  EXPECT_EQ(m.BenzersizSoruID.size(), 8u);
  for (int slot = 0; slot < 14; ++slot) {
    EXPECT_EQ(g.slotText(slot), "") << slot;
    EXPECT_TRUE(g.slot(slot).get<engine::Button>()->usable) << slot;
  }
  EXPECT_EQ(g.shownButtonLetters().size(), 18u);
}

TEST(PictureMode, AWrongWordFlashesRedAndSendsThePlayersLettersBackButKeepsHintLetters) {
  PictureGame g;
  auto& m = g.mod();
  const int32_t soru = m.SoruId;
  const int32_t gold = g.wallet().Altin();
  g.press("YardimButton");  // the first slot gets its letter for 10 gold
  const int hintSlot = g.shownSlots().front();
  const std::string hintLetter = g.slotText(hintSlot);
  EXPECT_EQ(hintLetter, g.expected().front());
  EXPECT_FALSE(g.slot(hintSlot).get<engine::Button>()->usable);
  g.sounds();
  g.t->logLines();

  g.spellWrong();
  EXPECT_EQ(m.Renk, kRed);
  EXPECT_EQ(g.wallet().Altin(), gold - 10);
  EXPECT_EQ(g.sounds().back(), 3);
  EXPECT_TRUE(contains(g.t->logLines(), "Yanlis.."));
  EXPECT_EQ(g.slotColor(hintSlot), kRed);
  EXPECT_EQ(g.obj("SonucIsareti").get<engine::Image>()->sprite, "ui/mark_wrong");
  EXPECT_LT(g.shownButtonLetters().size(), 18u);

  g.t->advance(1.58);
  EXPECT_NE(g.slotText(g.shownSlots().back()), "");
  g.t->advance(0.04);
  // Same question; only the hint letter stays, and every button shows again, the hint's too.
  EXPECT_EQ(m.SoruId, soru);
  EXPECT_EQ(m.BenzersizSoruID.size(), 9u);
  for (int k : g.shownSlots()) EXPECT_EQ(g.slotText(k), k == hintSlot ? hintLetter : "") << k;
  EXPECT_EQ(g.shownButtonLetters().size(), 18u);
  EXPECT_EQ(g.slotColor(hintSlot), engine::kWhite);
  EXPECT_FALSE(g.obj("SonucIsareti").shown());
}

TEST(PictureMode, LettersGoIntoTheFirstEmptySlotAndASlotSendsItsLetterBackToItsButton) {
  PictureGame g;
  auto& m = g.mod();
  const std::vector<int> slots = g.shownSlots();
  engine::Object& a = *m.Harflerliste[4];
  engine::Object& b = *m.Harflerliste[9];
  g.press(a);
  g.press(b);
  EXPECT_FALSE(a.shown());
  EXPECT_EQ(g.slotText(slots[0]), a.get<modes::HarfSlot>()->HARF);
  EXPECT_EQ(g.harf("HarflerSlotliste#" + std::to_string(slots[1])).SlotKonum, 9);
  g.sounds();

  g.press(g.slot(slots[0]));
  EXPECT_TRUE(a.shown());
  EXPECT_EQ(g.slotText(slots[0]), "");
  EXPECT_THAT(g.sounds(), ElementsAre(0));
  // The freed slot is the first empty one again.
  g.press(*m.Harflerliste[2]);
  EXPECT_EQ(g.slotText(slots[0]), m.Harflerliste[2]->get<modes::HarfSlot>()->HARF);
  g.sounds();

  // An empty slot does nothing: no sound, no button comes back.
  const size_t shownBefore = g.shownButtonLetters().size();
  g.press(g.slot(slots[2]));
  EXPECT_THAT(g.sounds(), IsEmpty());
  EXPECT_EQ(g.shownButtonLetters().size(), shownBefore);
}

TEST(PictureMode, TheHintCostsTenGoldAndIsRefusedBelowTen) {
  struct Case {
    int32_t gold;
    bool given;
    double reshowAfter;
  };
  for (const Case c : {Case{10, true, 2.0}, Case{9, false, 1.0}, Case{100, true, 2.0}}) {
    SCOPED_TRACE(c.gold);
    PictureGame g;
    g.wallet().Altin(c.gold);
    const int first = g.shownSlots().front();
    g.sounds();
    g.press("YardimButton");
    EXPECT_FALSE(g.obj("YardimButton").shownSelf());
    EXPECT_EQ(g.wallet().Altin(), c.given ? c.gold - 10 : c.gold);
    EXPECT_EQ(g.slotText(first), c.given ? g.expected().front() : "");
    EXPECT_THAT(g.sounds(), ElementsAre(c.given ? 0 : 3));
    g.t->advance(c.reshowAfter - 0.04);
    EXPECT_FALSE(g.obj("YardimButton").shownSelf());
    g.t->advance(0.06);
    EXPECT_TRUE(g.obj("YardimButton").shownSelf());
  }
}

TEST(PictureMode, AHintTakesNoGoldWhenNoEmptySlotsLetterIsOnAShownButton) {
  PictureGame g;
  auto& m = g.mod();
  // Fill all but the last slot, then hide the buttons that carry the last slot's letter.
  const std::vector<std::string> want = g.expected();
  for (size_t i = 0; i + 1 < want.size(); ++i) g.tapLetter(want[i]);
  for (const auto& b : m.Harflerliste)
    if (b->get<modes::HarfSlot>()->HARF == want.back()) b->hide();
  const int32_t gold = g.wallet().Altin();
  g.press("YardimButton");
  EXPECT_EQ(g.wallet().Altin(), gold);
  EXPECT_EQ(g.slotText(g.shownSlots().back()), "");
}

TEST(PictureMode, TheSpaceKeyPlacesARightLetterForFree) {
  PictureGame g;
  const int32_t gold = g.wallet().Altin();
  const std::vector<std::string> want = g.expected();
  g.rt().input().queueKey(engine::Key::Space);
  g.t->frames(1);
  EXPECT_EQ(g.slotText(g.shownSlots().front()), want.front());
  EXPECT_EQ(g.wallet().Altin(), gold);
  EXPECT_THAT(g.sounds(), IsEmpty());
  // Space for every remaining letter completes the word like typing it.
  for (size_t i = 1; i < want.size(); ++i) {
    g.rt().input().queueKey(engine::Key::Space);
    g.t->frames(1);
  }
  EXPECT_EQ(g.mod().Renk, kGreen);
  EXPECT_EQ(g.wallet().Altin(), gold + 20);
}

TEST(PictureMode, MovingLettersDuringTheFlashDoesNotJudgeTheWordAgain) {
  PictureGame g;
  auto& m = g.mod();
  const int32_t gold = g.wallet().Altin();
  g.spellRight();
  // While the word flashes the player takes a letter out and puts it back.
  const int k = g.shownSlots().front();
  const std::string letter = g.slotText(k);
  g.t->advance(0.5);
  g.press(g.slot(k));
  g.tapLetter(letter);
  EXPECT_EQ(g.wallet().Altin(), gold + 20);
  g.t->advance(1.2);
  const int32_t second = m.SoruId;
  EXPECT_EQ(m.BenzersizSoruID.size(), 8u);
  // No second flash ends later and throws the new question away.
  g.t->advance(3.0);
  EXPECT_EQ(m.SoruId, second);
  EXPECT_EQ(m.BenzersizSoruID.size(), 8u);
  EXPECT_EQ(g.wallet().Altin(), gold + 20);
}

TEST(PictureMode, AfterTheTenthWordTheEndPanelShowsAndNothingMoreIsDrawn) {
  PictureGame g;
  auto& m = g.mod();
  std::vector<int32_t> seen;
  const int32_t gold = g.wallet().Altin();
  for (int i = 0; i < 10; ++i) {
    seen.push_back(m.SoruId);
    g.spellRight();
    g.t->advance(1.7);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_THAT(seen, ElementsAre(241, 242, 243, 244, 245, 246, 247, 248, 249, 250));
  EXPECT_EQ(g.wallet().Altin(), gold + 200);
  EXPECT_TRUE(g.obj("OyunBittiPanel").shown());
  EXPECT_FALSE(g.obj("Buttonlar").shown());
  EXPECT_TRUE(contains(g.t->logLines(), "Soru Bitti"));
  const int32_t last = m.SoruId;
  g.rt().input().queueKey(engine::Key::Space);
  g.t->advance(3.0);
  EXPECT_EQ(m.SoruId, last);
  EXPECT_EQ(g.wallet().Altin(), gold + 200);

  g.press("OyunTekrarEtButton");
  g.t->frames(1);
  EXPECT_EQ(g.rt().activeScene(), "Picture");
  EXPECT_EQ(g.mod().BenzersizSoruID.size(), 9u);
  g.press("OyunGeriButton");
  g.t->frames(1);
  EXPECT_EQ(g.rt().activeScene(), "Mod");
}

// Typing on a keyboard taps the letter buttons, by the game language's upper case.
TEST(PictureMode, TypedLettersPressTheButtonsThatShowThem) {
  struct Case {
    int language;
    std::string cevap;
    std::string typed;
  };
  // The Turkish keyboard's i is İ and ı is I; a doubled letter typed in one frame takes two
  // buttons.
  for (const Case& c : {Case{0, "WOOD", "wood"}, Case{3, "İRIS", "iRıs"}, Case{0, "WOOD", "wo od"}}) {
    SCOPED_TRACE(c.typed);
    PictureAssets assets({{c.language, allPictures(c.cevap, "ABCEFGHJKLMNPQ")}});
    PictureGame g(c.language, assets.path());
    const int32_t gold = g.wallet().Altin();
    g.rt().input().queueText(c.typed);
    g.t->frames(2);  // read in one frame, tapped in the next
    EXPECT_EQ(g.mod().Renk, kGreen);
    EXPECT_EQ(g.wallet().Altin(), gold + 20);
  }
}

TEST(PictureMode, TypedLettersDoNotReachTheButtonsUnderTheSettingsPanel) {
  PictureGame g;
  g.press("BulVeAc:DonTLoad");
  g.rt().input().queueText(g.expected().front());
  g.t->frames(2);
  EXPECT_EQ(g.slotText(g.shownSlots().front()), "");
  g.obj("AyarlarObje").hide();
  g.rt().input().queueText(g.expected().front());
  g.t->frames(2);
  EXPECT_EQ(g.slotText(g.shownSlots().front()), g.expected().front());
}

// Slot patterns by the answer's length, and the gap a space leaves.
TEST(PictureMode, TheAnswerLengthChoosesTheSlotsAndASpaceLeavesAGap) {
  struct Case {
    std::string cevap;
    std::string pattern;
    std::vector<int> letterSlots;
  };
  const std::vector<Case> cases = {
      {"A", "00000001000000", {7}},
      {"AB", "00000001100000", {7, 8}},
      {"ABCDEFGHIJKLMN", "11111111111111", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
      {"AB CD", "00000111110000", {5, 6, 8, 9}},
      {"ABCDEFGHIJKLM", "01111111111111", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cevap);
    std::string extra = "OPQRSTUVWXYZOPQRSTUVWXYZ";
    const size_t letters =
        static_cast<size_t>(std::count_if(c.cevap.begin(), c.cevap.end(), [](char ch) { return ch != ' '; }));
    PictureAssets assets({{0, allPictures(c.cevap, extra.substr(0, 18 - letters))}});
    PictureGame g(0, assets.path());
    EXPECT_EQ(g.mod().UzunlukKodlama, c.pattern);
    EXPECT_EQ(g.shownSlots(), c.letterSlots);
    EXPECT_EQ(g.mod().BoslukHarflerList.size(), c.letterSlots.size());
    // The letters after a gap fill the slots after it.
    g.spellRight();
    std::string spelt;
    for (int k : c.letterSlots) spelt += g.slotText(k);
    std::string want = c.cevap;
    want.erase(std::remove(want.begin(), want.end(), ' '), want.end());
    EXPECT_EQ(spelt, want);
    EXPECT_EQ(g.mod().Renk, kGreen);
  }
}

// Upper case by the game language's rules, the same for the buttons and the slots.
TEST(PictureMode, LettersAreUpperCasedByTheGameLanguage) {
  struct Case {
    int language;
    std::string cevap;
    std::string harfler;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {0, "fish", "abcdeghjklmnop", {"F", "I", "S", "H"}},
      {3, "kırmızı", "abcdefghjkl", {"K", "I", "R", "M", "I", "Z", "I"}},
      {3, "şişe iğne", "abcdefghjk", {"Ş", "İ", "Ş", "E", "İ", "Ğ", "N", "E"}},
      {1, "pingüino", "abcdefhjkl", {"P", "I", "N", "G", "Ü", "I", "N", "O"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cevap);
    PictureAssets assets({{c.language, allPictures(c.cevap, c.harfler)}});
    PictureGame g(c.language, assets.path());
    EXPECT_EQ(g.expected(), c.want);
    for (const std::string& l : g.shownButtonLetters()) EXPECT_EQ(questions::toUpperFor(l, c.language), l) << l;
    // Counted as characters: one slot and one button per letter, multi-byte or not.
    EXPECT_EQ(g.shownButtonLetters().size(), 18u);
    g.spellRight();
    EXPECT_EQ(g.mod().Renk, kGreen);
  }
}

TEST(PictureMode, AShortPoolLeavesTheExtraButtonsHiddenAndALongOneCarriesOver) {
  {
    // Even numbers deal 5 letters, odd ones 18: every question shows as many buttons as its
    // pool has letters, the empty ones hidden, whatever came before it.
    std::vector<Resimli> pics = allPictures("CAT", "XYZWVUTSRQPONML");
    for (Resimli& p : pics)
      if (p.id % 2 == 0) p.harfler = "XY";
    PictureAssets assets({{0, pics}});
    PictureGame g(0, assets.path());
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE(g.mod().SoruId);
      const size_t pool = g.mod().SoruId % 2 == 0 ? 5u : 18u;
      EXPECT_EQ(g.shownButtonLetters().size(), pool);
      for (const auto& b : g.mod().Harflerliste)
        if (!b->shown()) {
          EXPECT_EQ(b->get<modes::HarfSlot>()->HARF, "");
        }
      g.spellRight();
      g.t->advance(1.7);
    }
    EXPECT_TRUE(g.obj("OyunBittiPanel").shown());
  }
  {
    // One letter only, so that the word can be spelt whichever 18 of the 23 are dealt.
    PictureAssets assets({{0, allPictures("AAA", "AAAAAAAAAAAAAAAAAAAA")}});
    PictureGame g(0, assets.path());
    // 3 + 20 letters for 18 buttons: five wait in the pool and are dealt with the next word.
    EXPECT_EQ(g.mod().Harfs.size(), 5u);
    g.spellRight();
    g.t->advance(1.7);
    EXPECT_EQ(g.mod().Harfs.size(), 10u);
  }
}

TEST(PictureMode, AnAnswerWithoutAPatternIsLoggedAndSkipped) {
  for (const std::string& cevap : {std::string(""), std::string("   "), std::string("ABCDEFGHIJKLMNO")}) {
    SCOPED_TRACE("[" + cevap + "]");
    std::vector<Resimli> pics = allPictures("OWL", "ABCDEFGHIJKLMNP");
    for (Resimli& p : pics)
      if (p.id != 245) p.cevap = cevap;
    PictureAssets assets({{0, pics}});
    PictureGame g(0, assets.path());
    // The one that can be shown is the question on screen; the others are logged and
    // skipped, some before it and the rest after it, and then the game ends.
    EXPECT_EQ(g.mod().SoruId, 245);
    EXPECT_EQ(g.mod().UzunlukKodlama, "00000001110000");
    g.spellRight();
    g.t->advance(1.7);
    EXPECT_TRUE(g.obj("OyunBittiPanel").shown());
    std::vector<std::string> log = g.startLog;
    for (const std::string& l : g.t->logLines()) log.push_back(l);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("skipped") != std::string::npos; }),
              9);
  }
}

TEST(PictureMode, ALanguageChangeRebuildsTheSameQuestionWithThePlacedLettersBackOnTheButtons) {
  PictureGame g(0);
  auto& m = g.mod();
  // Question 248 is JAPAN in English and JAPONYA in Turkish.
  for (int i = 0; i < 10 && m.SoruId != 248; ++i) {
    g.spellRight();
    g.t->advance(1.7);
  }
  ASSERT_EQ(m.SoruId, 248);
  g.tapLetter("J");
  g.tapLetter("A");
  // JAPAN has slots 5 to 9; JAPONYA will have 4 to 10.
  ASSERT_EQ(g.shownSlots().front(), 5);
  const std::vector<int32_t> left = m.BenzersizSoruID;
  g.changeLanguage(3);
  EXPECT_FALSE(m.RasgeleIptal);
  EXPECT_EQ(m.SoruId, 248);
  EXPECT_EQ(g.obj("SoruText").get<engine::Text>()->text, "Bu hangi ülkenin bayrağı?");
  EXPECT_EQ(g.obj("OyunResim").get<engine::Image>()->sprite, "Resimler/248");
  EXPECT_EQ(g.expected(), (std::vector<std::string>{"J", "A", "P", "O", "N", "Y", "A"}));
  ASSERT_EQ(g.shownSlots().front(), 4);
  // The English J and A would have stood in the places of the Turkish A and P: they are back.
  for (int k : g.shownSlots()) EXPECT_EQ(g.slotText(k), "") << k;
  EXPECT_EQ(m.BenzersizSoruID, left);
  // The pool was dealt again in Turkish: the buttons hold exactly the Turkish word and its
  // extra letters, and the word can be solved.
  std::vector<std::string> dealt = g.shownButtonLetters();
  std::sort(dealt.begin(), dealt.end());
  std::vector<std::string> pool = questions::characters("JAPONYADEIKLMRSTUİ");
  std::sort(pool.begin(), pool.end());
  EXPECT_EQ(dealt, pool);
  g.spellRight();
  EXPECT_EQ(m.Renk, kGreen);
}

TEST(PictureMode, AHintLetterIsPlacedAgainFreeInTheNewLanguagesWord) {
  // Every picture is LIGHTHOUSE in English and DENİZ FENERİ in Turkish.
  PictureAssets assets({{0, allPictures("LIGHTHOUSE", "ACDFMNRW")}, {3, allPictures("DENİZ FENERİ", "AIKLMUY")}});
  PictureGame g(0, assets.path());
  auto& m = g.mod();
  const int32_t gold = g.wallet().Altin();
  g.press("YardimButton");  // L, fixed in the first slot
  const int k = g.shownSlots().front();
  ASSERT_EQ(g.slotText(k), "L");
  g.changeLanguage(3);
  // The paid letter is the new word's: its first slot holds its own letter, fixed as a hint's,
  // and the English L has left its slot.
  const int first = g.shownSlots().front();
  ASSERT_NE(first, k);
  EXPECT_EQ(g.slotText(first), "D");
  EXPECT_EQ(g.harf(g.slot(first).name()).HarfDogru, "D");
  EXPECT_FALSE(g.slot(first).get<engine::Button>()->usable);
  EXPECT_EQ(g.slotText(k), "");
  EXPECT_EQ(g.wallet().Altin(), gold - 10) << "the hint was paid once";
  g.spellRight();
  EXPECT_EQ(m.Renk, kGreen);
}

TEST(PictureMode, AfterAHintOrASpaceLetterALanguageChangeLeavesAWordThatCanBeFinished) {
  // Played over many deals: the hint's letter stayed locked and the button it came from
  // hidden although it now held a letter the new word needed (7 of 60 such games).
  for (uint64_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    PictureGame g(0, std::nullopt, seed);
    auto& m = g.mod();
    if (seed % 2) g.press("YardimButton");
    else g.rt().input().queueKey(engine::Key::Space), g.t->frames(1);
    g.tapLetter(g.expected().back());
    g.changeLanguage(static_cast<int>(1 + seed % 3));
    for (const auto& r : m.BoslukHarflerList) {
      const auto* h = r->get<modes::HarfSlot>();
      EXPECT_TRUE(h->HARF.empty() || h->HARF == h->HarfDogru) << "no letter of the old word stays";
    }
    g.spellRight();
    EXPECT_EQ(m.Renk, kGreen);
  }
}

TEST(PictureMode, ALanguageChangeDuringTheFlashWaitsForItsEnd) {
  struct Case {
    const char* what;
    bool right;
  } cases[] = {{"a right word", true}, {"a wrong word", false}};
  // LIGHTHOUSE takes slots 2 to 11, PHARE only 5 to 9: rebuilt at once, the slots left out
  // of the new word kept the flash's colour for the words to come.
  PictureAssets assets({{0, allPictures("LIGHTHOUSE", "ACDFMNRW")}, {2, allPictures("PHARE", "CDFGILMNOSTUV")}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PictureGame g(0, assets.path());
    auto& m = g.mod();
    const int32_t first = m.SoruId;
    if (!c.right) g.tapLetter("W");  // an extra letter where the L goes
    g.spellRight();
    ASSERT_EQ(m.Renk, c.right ? kGreen : kRed);
    g.t->advance(0.8);  // the colour is back on (0.6 s)
    g.changeLanguage(2);
    g.t->advance(0.9);  // the flash is over (1.6 s)
    for (int k = 0; k < 14; ++k) EXPECT_EQ(g.slotColor(k), engine::kWhite) << k << ": no coloured letter stays";
    const auto* q = g.rt().find<questions::JsonDataOku>()->IdleBul(m.SoruId);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(g.obj("SoruText").get<engine::Text>()->text, q->SoruTxt) << "in French";
    if (c.right) {
      EXPECT_NE(m.SoruId, first) << "the next question";
    } else {
      EXPECT_EQ(m.SoruId, first) << "the same question again, its letters back";
      for (int k : g.shownSlots()) EXPECT_EQ(g.slotText(k), "") << k;
    }
    g.spellRight();
    EXPECT_EQ(m.Renk, kGreen);
  }
}

TEST(PictureMode, AWrongWordCorrectedDuringItsRedFlashIsJudgedAtTheFlashsEnd) {
  PictureGame g;
  auto& m = g.mod();
  const int32_t gold = g.wallet().Altin();
  g.spellWrong();
  ASSERT_EQ(m.Renk, kRed);
  // During the red flash the player sends the wrong letter back and puts the right one in.
  g.t->advance(0.5);
  const int k = g.shownSlots().front();
  g.press(g.slot(k));
  g.tapLetter(g.expected().front());
  g.t->advance(1.2);
  EXPECT_EQ(m.Renk, kGreen) << "judged once the flash is over";
  EXPECT_EQ(g.wallet().Altin(), gold + 20);
  g.t->advance(1.7);
  EXPECT_EQ(m.BenzersizSoruID.size(), 8u) << "and the next question came";
}

TEST(PictureMode, TheSettingsPanelConfirmedWithoutAChangeLeavesTheGameAlone) {
  PictureGame g;
  auto& m = g.mod();
  g.tapLetter(g.expected().front());
  const std::vector<std::string> letters = g.shownButtonLetters();
  const int32_t soru = m.SoruId;
  g.press("BulVeAc:DonTLoad");
  g.press("SahneDeDataDilOnay");
  EXPECT_EQ(m.SoruId, soru);
  EXPECT_EQ(g.shownButtonLetters(), letters);  // not dealt again
  EXPECT_EQ(g.slotText(g.shownSlots().front()), g.expected().front());
  EXPECT_EQ(m.BenzersizSoruID.size(), 9u);
}

TEST(PictureMode, ConfirmingAgainAfterOneChangeBuildsTheSameQuestionAgain) {
  PictureGame g;
  auto& m = g.mod();
  const int32_t soru = m.SoruId;
  g.tapLetter(g.expected()[0]);
  g.changeLanguage(2);
  // The hook keeps the language of the panel's opening, so a second confirmation rebuilds
  // again; the picture mode still shows the same question, nothing new is drawn.
  g.rt().find<progress::Tetikle>()->SahneDeDataDilOnay();
  EXPECT_EQ(m.SoruId, soru);
  EXPECT_EQ(m.BenzersizSoruID.size(), 9u);
  EXPECT_EQ(g.obj("SoruText").get<engine::Text>()->text, g.rt().find<questions::JsonDataOku>()->IdleBul(soru)->SoruTxt);
  EXPECT_THAT(m.Harfs, IsEmpty());
  for (int k : g.shownSlots())
    if (!g.slotText(k).empty()) g.press(g.slot(k));
  EXPECT_EQ(g.shownButtonLetters().size(), 18u);
  g.spellRight();
  EXPECT_EQ(m.Renk, kGreen);
}

TEST(PictureMode, LettersInSlotsThatTheNewLanguagesAnswerHidesGoBackToTheirButtonsToo) {
  // LIGHTHOUSE takes slots 2 to 11, PHARE only 5 to 9.
  PictureAssets assets({{0, allPictures("LIGHTHOUSE", "ACDFMNRW")}, {2, allPictures("PHARE", "CDFGILMNOSTUV")}});
  PictureGame g(0, assets.path());
  for (const char* l : {"L", "I", "G", "H", "T", "H"}) g.tapLetter(l);
  g.changeLanguage(2);
  EXPECT_EQ(g.shownSlots(), (std::vector<int>{5, 6, 7, 8, 9}));
  for (int k = 0; k < 14; ++k) EXPECT_EQ(g.slotText(k), "") << k;
  EXPECT_EQ(g.shownButtonLetters().size(), 18u);
  g.spellRight();
  EXPECT_EQ(g.mod().Renk, kGreen);
}

TEST(PictureMode, EnterPlaysAgainOnceTheEndPanelShows) {
  PictureGame g;
  g.rt().input().queueKey(engine::Key::Enter);
  g.t->frames(2);
  EXPECT_EQ(g.mod().BenzersizSoruID.size(), 9u);
  for (int i = 0; i < 10; ++i) {
    g.spellRight();
    g.t->advance(1.7);
  }
  ASSERT_TRUE(g.obj("OyunBittiPanel").shown());
  ASSERT_TRUE(g.mod().BenzersizSoruID.empty());
  g.rt().input().queueKey(engine::Key::Enter);
  g.t->frames(2);
  EXPECT_EQ(g.rt().activeScene(), "Picture");
  EXPECT_EQ(g.mod().BenzersizSoruID.size(), 9u);
  EXPECT_FALSE(g.obj("OyunBittiPanel").shown());
}

}  // namespace
}  // namespace picture_test
