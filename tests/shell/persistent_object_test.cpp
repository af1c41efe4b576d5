// The persistent object of the real game: the question bank is full before the first frame, so
// a mode scene opened at once finds it full; entering the first scene again keeps the very same
// objects with their gold, questions, language and sound; and a language switch reaches the
// question bank's next lookup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "keys/keys.h"
#include "progress/altin_veri.h"
#include "questions/json_data_oku.h"
#include "scenes/scenes.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/persistence.h"
#include "shell/sesler.h"
#include "tests/support/test_runtime.h"

using testing_support::TestRuntime;

namespace {

struct BankSizes {
  size_t en, es, fr, tr;
  bool operator==(const BankSizes&) const = default;
};

BankSizes sizesOf(const questions::JsonDataOku& bank) {
  return {bank.SorularENlist.size(), bank.SorularESlist.size(), bank.SorularFRlist.size(), bank.SorularTRlist.size()};
}

struct PersistentObjectTest : ::testing::Test {
  TestRuntime t;
  void SetUp() override {
    scenes::registerAll(t.rt());
    t->loadScene("Apps");
  }
  template <class T>
  T& onSistem() {
    engine::Object* sistem = t->findByTag(shell::kPersistentTag);
    EXPECT_NE(sistem, nullptr);
    T* c = sistem ? sistem->get<T>() : nullptr;
    EXPECT_NE(c, nullptr);
    return *c;
  }
};

TEST_F(PersistentObjectTest, AModeSceneOpenedAtOnceFindsTheQuestionBankFull) {
  const BankSizes atStart = sizesOf(onSistem<questions::JsonDataOku>());
  EXPECT_GT(atStart.en, 0u);
  EXPECT_GT(atStart.es, 0u);
  EXPECT_GT(atStart.fr, 0u);
  EXPECT_GT(atStart.tr, 0u);

  // No frame has run yet: the start steps alone filled the bank.
  t->loadScene("Classic");
  EXPECT_EQ(t->activeScene(), "Classic");
  EXPECT_EQ(sizesOf(onSistem<questions::JsonDataOku>()), atStart);
}

TEST_F(PersistentObjectTest, EnteringTheFirstSceneAgainKeepsTheSameObjectsAndTheirState) {
  t.frames(1);
  engine::ObjRef sistem = t->findByTag(shell::kPersistentTag);
  engine::ObjRef arkaplan = t->findByTag(shell::kSecondPersistentTag);
  ASSERT_TRUE(sistem);
  ASSERT_TRUE(arkaplan);
  auto& gold = onSistem<progress::AltinVeri>();
  gold.Altin(gold.Altin() - 30);
  onSistem<shell::OyunDilAyar>().YeniDilDegis(2);
  const BankSizes bank = sizesOf(onSistem<questions::JsonDataOku>());

  for (const char* scene : {"Menu", "Apps", "Apps"}) {
    SCOPED_TRACE(scene);
    t->loadScene(scene);
    t.frames(1);
    EXPECT_EQ(t->findAllByTag(shell::kPersistentTag).size(), 1u);
    EXPECT_EQ(t->findAllByTag(shell::kSecondPersistentTag).size(), 1u);
    ASSERT_TRUE(sistem) << "the object of the first start is the one that stays";
    ASSERT_TRUE(arkaplan);
    EXPECT_EQ(t->findByTag(shell::kPersistentTag), sistem.get());

    EXPECT_EQ(onSistem<progress::AltinVeri>().Altin(), 70);
    EXPECT_EQ(t->prefs().getInt(keys::AltinDeger), 70);
    EXPECT_EQ(sizesOf(onSistem<questions::JsonDataOku>()), bank);
    EXPECT_EQ(onSistem<shell::OyunDilAyar>().DilDeger, 2);
    EXPECT_EQ(t->findByName("AyarlarBaslik")->get<engine::Text>()->text, "Paramètres");
    EXPECT_EQ(t->findByName("Baslik")->get<engine::Text>()->text,
              std::string(scene) == "Menu" ? "Menu principal" : "Quillmere");

    // The shared effect player is still the surviving object's, so effects still play.
    EXPECT_EQ(shell::Sesler::SesCalar.get(), sistem->child(1)->get<engine::AudioSource>());
    t.takeSounds();
    shell::Sesler::SesOynat(shell::kSoundRight);
    EXPECT_EQ(t.takeSounds(), std::vector<std::string>{"Sesler/3"});
  }
}

// The arrows store the new language at once: the question bank's very next lookup answers in it.
TEST_F(PersistentObjectTest, ALanguageSwitchReachesTheNextQuestion) {
  auto& bank = onSistem<questions::JsonDataOku>();
  auto& dil = onSistem<shell::OyunDilAyar>();
  ASSERT_FALSE(bank.SorularTRlist.empty());
  const int32_t id = bank.SorularTRlist.front().SoruID;

  dil.YeniDilDegis(3);
  ASSERT_NE(bank.IdleBul(id), nullptr);
  EXPECT_EQ(bank.IdleBul(id)->SoruTxt, bank.SorularTRlist.front().SoruTxt);

  dil.OyunDilDegis();  // Turkish -> English
  const questions::Sorular* english = nullptr;
  for (const auto& q : bank.SorularENlist)
    if (q.SoruID == id) {
      english = &q;
      break;
    }
  ASSERT_NE(english, nullptr) << "question " << id << " has an English record";
  EXPECT_EQ(bank.IdleBul(id), english);

  dil.OyunDilDegisGeri();  // English -> Turkish
  EXPECT_EQ(bank.IdleBul(id)->SoruTxt, bank.SorularTRlist.front().SoruTxt);
}

}  // namespace
