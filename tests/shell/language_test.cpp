// Languages and UI text: loading the table, applying the stored language, switching forward,
// back and directly, the "SonraKapat" objects, what a slot keeps when it cannot be written,
// each scene's hand-over of its slots, and the first-run language panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "keys/keys.h"
#include "scenes/scenes.h"
#include "shell/oyun_dil_ayar.h"
#include "tests/shell/shell_fixture.h"

using shell_test::MiniSistem;
using testing_support::TestRuntime;
using Clips = std::vector<std::string>;

namespace {

// Rows 1 and 2, then a second row 2 whose texts must never show.
constexpr const char* kTable = R"([
  {"BtnID": 1, "TxtEN": "One", "TxtES": "Uno", "TxtFR": "Un", "TxtTR": "Bir"},
  {"BtnID": 2, "TxtEN": "Two", "TxtES": "Dos", "TxtFR": "Deux", "TxtTR": "İki", "Note": "ignored"},
  {"BtnID": 2, "TxtEN": "Other two", "TxtES": "Otro", "TxtFR": "Autre", "TxtTR": "Öteki"}
])";
const char* kOne[] = {"One", "Uno", "Un", "Bir"};
const char* kTwo[] = {"Two", "Dos", "Deux", "İki"};

// A persistent object with one own slot (row 1), and a scene "Oyun" whose SadeceKamera hands
// over a slot for row 2, plus two "SonraKapat" objects: one shown, one under a hidden parent.
struct LanguageTest : ::testing::Test {
  std::shared_ptr<engine::MemoryPreferences> store = std::make_shared<engine::MemoryPreferences>();
  std::unique_ptr<shell_test::TableAssets> assets;
  std::unique_ptr<TestRuntime> t;
  MiniSistem m;
  engine::Text* sceneSlot = nullptr;
  engine::Object* sonraShown = nullptr;
  engine::Object* sonraUnderHidden = nullptr;

  void start(std::optional<std::string_view> table = kTable) {
    assets = std::make_unique<shell_test::TableAssets>(table);
    t = shell_test::runtimeOver(store, assets->path());
    (*t)->registerScene("Boot", [this](engine::Runtime& rt) {
      m = shell_test::buildMiniSistem(rt, {1});
      buildScene(rt);
    });
    (*t)->registerScene("Oyun", [this](engine::Runtime& rt) { buildScene(rt); });
    (*t)->loadScene("Boot");
  }
  void buildScene(engine::Runtime& rt) {
    auto& kamera = rt.create("Kamera").add<shell::SadeceKamera>();
    sceneSlot = &shell_test::sceneText(kamera, rt.create("Ekran"), "Metin", 2);
    sonraShown = &rt.create("Acilir");
    sonraShown->setTag(shell::kSonraKapatTag);
    engine::Object& hidden = rt.create("Kapali");
    hidden.hide();
    sonraUnderHidden = &hidden.createChild("AcilirIcerde");
    sonraUnderHidden->setTag(shell::kSonraKapatTag);
  }
  // Everything that shows the language, for language index `l`.
  void expectShowing(int l) {
    EXPECT_EQ(m.dil->DilDeger, l);
    EXPECT_EQ(m.flag->sprite, "Bayraklar/" + std::to_string(l + 1));
    EXPECT_EQ(m.ownTexts[0]->text, kOne[l]);
    EXPECT_EQ(sceneSlot->text, kTwo[l]);
  }
};

TEST_F(LanguageTest, NewInstallationShowsEnglish) {
  start();
  EXPECT_EQ(m.dil->Orjinaldatabase.size(), 3u);
  expectShowing(0);
  EXPECT_TRUE(t->logLines().empty());
}

struct SwitchCase {
  int from;
  bool forward;
  int to;
};

// The arrows walk English -> Spanish -> French -> Turkish and round, store the new index at
// once, click nothing and leave the "SonraKapat" objects alone.
TEST_F(LanguageTest, ArrowsWalkTheLanguagesInOrderAndStoreAtOnce) {
  const SwitchCase cases[] = {
      {3, true, 0},  {0, true, 1},  {1, true, 2},  {2, true, 3},
      {0, false, 3}, {3, false, 2}, {2, false, 1}, {1, false, 0},
  };
  start();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.forward ? " forward" : " back"));
    store->setInt(keys::DilDeger, c.from);
    m.dil->OyunDilUygula();
    sonraShown->show();
    t->takeSounds();

    c.forward ? m.dil->OyunDilDegis() : m.dil->OyunDilDegisGeri();
    EXPECT_EQ(store->getInt(keys::DilDeger), c.to);
    expectShowing(c.to);
    EXPECT_TRUE(t->takeSounds().empty());
    EXPECT_TRUE(sonraShown->shownSelf());
  }
}

// The arrows start from the language in memory, not from the stored value.
TEST_F(LanguageTest, ArrowsStartFromTheLanguageInMemory) {
  store->setInt(keys::DilDeger, 3);
  start();
  store->setInt(keys::DilDeger, 1);  // changed behind the component's back
  m.dil->OyunDilDegis();
  EXPECT_EQ(store->getInt(keys::DilDeger), 0);
  expectShowing(0);
}

TEST_F(LanguageTest, DirectChoiceStoresWritesHidesTheShownSonraKapatAndClicks) {
  start();
  sonraShown->show();  // the scene's start applied the language, which hid it once already
  t->takeSounds();

  m.dil->YeniDilDegis(2);
  EXPECT_EQ(store->getInt(keys::DilDeger), 2);
  expectShowing(2);
  EXPECT_FALSE(sonraShown->shownSelf());
  EXPECT_TRUE(sonraUnderHidden->shownSelf()) << "only objects that are shown at the moment are hidden";
  EXPECT_EQ(t->takeSounds(), Clips{"Sesler/1"});
}

// Which "SonraKapat" objects are shown is taken before any is hidden: a tagged object inside
// another tagged one is hidden too, and stays hidden when its parent is shown again.
TEST_F(LanguageTest, NestedSonraKapatObjectsAreAllHidden) {
  start();
  engine::Object& outer = (*t)->create("DisAcilir");
  outer.setTag(shell::kSonraKapatTag);
  engine::Object& inner = outer.createChild("IcAcilir");
  inner.setTag(shell::kSonraKapatTag);

  m.dil->YeniDilDegis(1);
  EXPECT_FALSE(outer.shownSelf());
  EXPECT_FALSE(inner.shownSelf());
  outer.show();
  EXPECT_FALSE(inner.shown());
}

TEST_F(LanguageTest, DirectChoiceOfNoLanguageChangesNothing) {
  start();
  sonraShown->show();
  t->takeSounds();
  t->logLines();
  m.dil->YeniDilDegis(4);
  EXPECT_EQ(store->getInt(keys::DilDeger), 0);
  expectShowing(0);
  EXPECT_TRUE(sonraShown->shownSelf());
  EXPECT_TRUE(t->takeSounds().empty());
  EXPECT_EQ(t->logLines().size(), 1u);
}

TEST_F(LanguageTest, RepeatedIdsUseTheEarlierRow) {
  start();
  ASSERT_NE(m.dil->IdleBul(2), nullptr);
  EXPECT_EQ(m.dil->IdleBul(2)->TextEN, "Two");
  EXPECT_EQ(m.dil->IdleBul(3), nullptr);
  m.dil->YeniDilDegis(3);
  EXPECT_EQ(sceneSlot->text, "İki");
}

// A slot whose id has no row, or whose object has no text element, keeps what it has; slots
// after it are still written, and slots of a scene that is gone are skipped.
TEST_F(LanguageTest, SlotsThatCannotBeWrittenKeepTheirContent) {
  start();
  engine::Object& screen = (*t)->create("Ek");
  engine::Object& unknown = screen.createChild("Bilinmeyen");
  auto& unknownText = unknown.add<engine::Text>("designed");
  auto& unknownSlot = unknown.add<shell::TextSlot>(99);
  engine::Object& bare = screen.createChild("Yalin");
  auto& bareSlot = bare.add<shell::TextSlot>(1);
  engine::Object& after = screen.createChild("Sonra");
  auto& afterText = after.add<engine::Text>("designed");
  auto& afterSlot = after.add<shell::TextSlot>(1);
  m.dil->SahneTextler = {&unknownSlot, &bareSlot, &afterSlot};
  m.dil->DilleriOlustur();

  m.dil->YeniDilDegis(1);
  EXPECT_EQ(unknownText.text, "designed");
  EXPECT_EQ(bare.get<engine::Text>(), nullptr);
  EXPECT_EQ(afterText.text, "Uno");

  // A scene without texts hands nothing over: the list still names the old scene's slots.
  (*t)->registerScene("Bos", [](engine::Runtime&) {});
  (*t)->loadScene("Bos");
  ASSERT_EQ(m.dil->TumTextler.size(), 4u);
  EXPECT_EQ(m.dil->TumTextler[1].get(), nullptr);
  m.dil->OyunDilDegis();
  EXPECT_EQ(m.ownTexts[0]->text, "Un");
}

// Each scene start replaces the scene's slots: the list is the persistent object's own slots
// followed by the new scene's, and a later change of language reaches the new scene's texts.
TEST_F(LanguageTest, EachSceneHandsOverItsOwnSlots) {
  store->setInt(keys::DilDeger, 1);
  start();
  EXPECT_EQ(sceneSlot->text, "Dos");
  engine::Ref<engine::Text> firstSceneText = sceneSlot;

  (*t)->loadScene("Oyun");
  ASSERT_FALSE(firstSceneText);
  EXPECT_EQ(sceneSlot->text, "Dos") << "the new scene shows the stored language at its start";
  ASSERT_EQ(m.dil->TumTextler.size(), 2u);
  EXPECT_EQ(m.dil->TumTextler[0].get(), m.dil->Textler[0].get());
  EXPECT_EQ(m.dil->TumTextler[1].get(), m.dil->SahneTextler[0].get());
  EXPECT_EQ(&m.dil->TumTextler[1]->object(), (*t)->findByName("Metin"));

  m.dil->OyunDilDegisGeri();
  EXPECT_EQ(sceneSlot->text, "Two");
}

struct BrokenTable {
  const char* what;
  std::optional<std::string_view> file;
};

// No table, or one that is not a JSON array: the table stays empty and every text keeps its
// designed content; one log line says why.
TEST_F(LanguageTest, AnUnusableTableLeavesTheDesignedTexts) {
  const BrokenTable cases[] = {
      {"missing", std::nullopt},
      {"not JSON", R"([{"BtnID": 1, "TxtEN": "One")"},
      {"not an array", R"({"BtnID": 1, "TxtEN": "One", "TxtES": "Uno", "TxtFR": "Un", "TxtTR": "Bir"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.file);
    EXPECT_TRUE(m.dil->Orjinaldatabase.empty());
    m.dil->YeniDilDegis(3);
    EXPECT_EQ(m.ownTexts[0]->text, "designed");
    EXPECT_EQ(sceneSlot->text, "designed");
    EXPECT_EQ(m.flag->sprite, "Bayraklar/4") << "the flag does not depend on the table";
    auto log = t->logLines();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("Data/Diller"), std::string::npos);
    store = std::make_shared<engine::MemoryPreferences>();
  }
}

// A row that breaks the format is skipped with a log line; the rows around it are kept.
TEST_F(LanguageTest, RowsThatBreakTheFormatAreSkipped) {
  start(R"([
    {"BtnID": "1", "TxtEN": "a", "TxtES": "a", "TxtFR": "a", "TxtTR": "a"},
    {"BtnID": 1, "TxtEN": "a", "TxtES": "a", "TxtFR": "a"},
    {"BtnID": 5000000000, "TxtEN": "a", "TxtES": "a", "TxtFR": "a", "TxtTR": "a"},
    {"BtnID": 1, "TxtEN": "a", "TxtES": "a", "TxtFR": 3, "TxtTR": "a"},
    "row",
    {"BtnID": 2, "TxtEN": "Two", "TxtES": "Dos", "TxtFR": "Deux", "TxtTR": "İki"}
  ])");
  ASSERT_EQ(m.dil->Orjinaldatabase.size(), 1u);
  EXPECT_EQ(m.dil->Orjinaldatabase[0].DilID, 2);
  EXPECT_EQ(m.ownTexts[0]->text, "designed");
  EXPECT_EQ(sceneSlot->text, "Two");
  EXPECT_EQ(t->logLines().size(), 5u);
}

// ---- the first-run language panel, in the game's own first scene

struct FirstRunPanelTest : ::testing::Test {
  std::shared_ptr<engine::MemoryPreferences> store = std::make_shared<engine::MemoryPreferences>();

  std::unique_ptr<TestRuntime> startGame() {
    auto t = shell_test::runtimeOver(store);
    scenes::registerAll(t->rt());
    (*t)->loadScene("Apps");
    return t;
  }
  static bool shown(TestRuntime& t, const char* name) {
    engine::Object* o = t->findByName(name);
    EXPECT_NE(o, nullptr) << name;
    return o && o->shown();
  }
};

// The mark is stored when the panel appears: a game closed with the panel open does not ask again.
TEST_F(FirstRunPanelTest, ShowsOnTheFirstRunOnlyEvenWhenClosedWhileOpen) {
  {
    auto t = startGame();
    // Decided in the start step: the panel is up before the first frame is drawn.
    EXPECT_TRUE(shown(*t, "TekSeferSorPanel"));
    EXPECT_FALSE(shown(*t, "AnaSahneObjesi"));
    EXPECT_EQ(store->getInt(keys::TekSeferSorPanel), 1);
    t->frames(1);
    EXPECT_TRUE(shown(*t, "TekSeferSorPanel"));
    EXPECT_FALSE(shown(*t, "AnaSahneObjesi"));
    EXPECT_EQ((*t)->findByName("IlkDilBaslik")->get<engine::Text>()->text, "Choose your language");
  }
  auto t = startGame();
  EXPECT_FALSE(shown(*t, "TekSeferSorPanel"));
  EXPECT_TRUE(shown(*t, "AnaSahneObjesi"));
  t->frames(1);
  EXPECT_FALSE(shown(*t, "TekSeferSorPanel"));
  EXPECT_TRUE(shown(*t, "AnaSahneObjesi"));
}

// A language button chooses, closes the panel and shows the first scene; entering the first
// scene again in the same run keeps one persistent object and does not ask again.
TEST_F(FirstRunPanelTest, ALanguageButtonChoosesAndClosesThePanel) {
  auto t = startGame();
  t->frames(1);
  t->takeSounds();
  (*t)->input().queuePress((*t)->findByName("YeniDilDegis:3"));
  t->frames(1);
  EXPECT_EQ(store->getInt(keys::DilDeger), 3);
  EXPECT_EQ(t->takeSounds(), Clips{"Sesler/1"});
  EXPECT_FALSE(shown(*t, "TekSeferSorPanel"));
  EXPECT_TRUE(shown(*t, "AnaSahneObjesi"));
  EXPECT_EQ((*t)->findByName("AyarlarBaslik")->get<engine::Text>()->text, "Ayarlar");

  store->setInt(keys::TekSeferSorPanel, 0);  // even with the mark gone, the panel is once per run
  for (int i = 0; i < 2; ++i) {
    (*t)->loadScene("Apps");
    t->frames(1);
    EXPECT_EQ((*t)->findAllByTag(shell::kPersistentTag).size(), 1u);
    EXPECT_EQ((*t)->findAllByTag(shell::kSecondPersistentTag).size(), 1u);
    EXPECT_FALSE(shown(*t, "TekSeferSorPanel"));
    EXPECT_TRUE(shown(*t, "AnaSahneObjesi"));
    EXPECT_EQ((*t)->findByName("IlkDilBaslik")->get<engine::Text>()->text, "Dilini seç");
  }
  auto* dil = (*t)->find<shell::OyunDilAyar>();
  EXPECT_EQ(dil->AnaSahneObjesi.get(), (*t)->findByName("AnaSahneObjesi"))
      << "the new first scene hands its objects to the surviving language component";
}

}  // namespace
