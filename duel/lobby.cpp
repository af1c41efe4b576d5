// OnlineMod's lobby (see online_mod.h): the opening of the scene, the avatar arrows, the
// connectivity checks before the duel, the choice of the opponent from the server's player
// list, the opponent's flag, avatar and answer pattern, and the five-second countdown. Where a
// recorded game takes the opponent's place, see recorded_play.cpp.
// Relies on: the persistent object (tag "DonTLoad") with the question bank, the signed-in
// name, the platform's reachability flag, the stored preferences of keys/keys.h.
#include <string>
#include <utility>

#include "duel/answer_lists.h"
#include "duel/online_mod.h"
#include "duel/opponent.h"
#include "duel/screen_refs.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "keys/keys.h"
#include "questions/json_data_oku.h"
#include "services/basit.h"
#include "shell/persistence.h"
#include "shell/scene_table.h"

namespace duel {

namespace {

constexpr int32_t kAvatarCount = 7;
constexpr int32_t kFirstQuestion = 1;  // the pool: numbers 1..239 (240 and above are never asked)
constexpr int32_t kLastQuestion = 239;

}  // namespace

void OnlineMod::onStart() {
  engine::Runtime& rt = runtime();
  if (!rt.reachable()) {
    setShown(KarakterSecPanel, false);
    setShown(InternetPanel, true);
    oyunuBitirdin = false;
    return;
  }
  engine::Object* sistem = rt.findByTag(shell::kPersistentTag);
  if (!sistem) {
    rt.log().write("OnlineMod: no persistent object; the duel cannot open");
    return;
  }
  Bulunan = sistem;

  reklamGosteriliyor = true;
  callLater(kPauseGrace, [this] { GecreklamGosterildi(); });

  int32_t avatar = rt.prefs().getInt(keys::KaraktterIDM);
  if (avatar == 0) {
    avatar = 1;
    rt.prefs().setInt(keys::KaraktterIDM, 1);
  }
  showAvatar(avatar);

  Datam = sistem->get<questions::JsonDataOku>();
  if (!Datam) rt.log().write("OnlineMod: no question bank on the persistent object");

  // The signed-in name, or the name made up by a failed sign-in. While the sign-in has not
  // answered yet (a slow network), the name the player chose is the duel's name; only a player
  // with no name chosen duels under a made-up one.
  KarakterAdi = services::Basit::KullaniciAdi;
  if (const auto* basit = sistem->get<services::Basit>(); KarakterAdi.empty() && basit)
    KarakterAdi = basit->playerName();
  if (KarakterAdi.empty()) KarakterAdi = services::madeUpName(rt.random());

  SoruID.clear();
  for (int32_t n = kFirstQuestion; n <= kLastQuestion; ++n) SoruID.push_back(n);
  SorulacakIDlist.clear();
  for (int i = 0; i < kDuelQuestions; ++i) {
    const int b = rt.random().range(0, static_cast<int>(SoruID.size()));
    SorulacakIDlist.push_back(SoruID[static_cast<size_t>(b)]);
    SoruID.erase(SoruID.begin() + b);
  }
  RasgeCevapID = rt.random().range(0, 4);
  SoruOlustur();

  startRoutine(Online_Ara());
  if (rt.prefs().getInt(keys::TekSeferlikBilgi) == 0) {
    rt.prefs().setInt(keys::TekSeferlikBilgi, 1);
    startRoutine(Insert_data());
  }
  // How the player's own recorded games fared since the lobby last showed it.
  startRoutine(askOwnResults(rt.prefs().getString(keys::DuelSonucGorulen)));
  oyunuBitirdin = false;
}

void OnlineMod::showAvatar(int32_t avatar) {
  setSprite(RasgeleKarakterImage, avatarSprite(avatar));
  setSprite(KarakterDegistirImage, avatarSprite(avatar));
}

void OnlineMod::RakipDegistirIleri() {
  const int32_t stored = runtime().prefs().getInt(keys::KaraktterIDM);
  if (stored >= 1 && stored <= kAvatarCount) IDS = stored % kAvatarCount + 1;
  runtime().prefs().setInt(keys::KaraktterIDM, IDS);
  showAvatar(IDS);
}

void OnlineMod::RakipDegistirGeri() {
  const int32_t stored = runtime().prefs().getInt(keys::KaraktterIDM);
  if (stored >= 1 && stored <= kAvatarCount) IDS = stored == 1 ? kAvatarCount : stored - 1;
  runtime().prefs().setInt(keys::KaraktterIDM, IDS);
  showAvatar(IDS);
}

void OnlineMod::showNoConnectionPanel() {
  setShown(SoruSistemi, false);
  setShown(OyunSonu, false);
  setShown(RasgeleKatilPanel, false);
  setShown(KarakterSecPanel, false);
  setShown(InternetPanel, true);
}

void OnlineMod::InternetKonturol() {
  if (!runtime().reachable()) {
    showNoConnectionPanel();
    return;
  }
  setShown(InternetPanel, false);
  setShown(RasgeleKatilPanel, true);
  setShown(KarakterSecPanel, false);
  RasgeleMod();
}

void OnlineMod::TekrarDeneInternet() {
  if (runtime().reachable()) {
    runtime().loadScene(shell::scene::kTrivia);
    return;
  }
  showNoConnectionPanel();
  if (runtime().online() && !retrying_) startRoutine(retryConnection());
}

engine::Routine OnlineMod::retryConnection() {
  retrying_ = true;
  co_await engine::fetch(playerListRequest());
  retrying_ = false;
  if (runtime().reachable()) runtime().loadScene(shell::scene::kTrivia);
}

void OnlineMod::RasgeleMod() {
  engine::Runtime& rt = runtime();
  Oyunbasladi = true;
  const auto size = static_cast<int32_t>(KarakterOnlineListem.size());
  // The player's own room is passed over; only the one entry at i is compared.
  auto passOwn = [&](int32_t i) {
    if (i >= 0 && i < size && KarakterOnlineListem[static_cast<size_t>(i)].KarakterAdi == KarakterAdi) ++i;
    return i;
  };
  int32_t i = passOwn(rt.prefs().getInt(keys::SonRakipID));
  // Past the end of the list (or before its start): the search starts again at the first entry.
  if (i < 0 || i >= size) i = passOwn(0);
  if (i < size) {
    SonKalanID = i;
    RasgeleRakip = KarakterOnlineListem[static_cast<size_t>(i)];
    RasgeleRakipBulunduOlay();
    SonKalanID = i + 1;
  } else {
    // No other player in the list (none at all, or only the player's own room): the opponent
    // gets a made-up name, and the next search starts at the first entry again.
    const std::string name = services::madeUpName(rt.random());
    SonKalanID = 0;
    RasgeleRakip = Karekterler(name, name, 1, 0, "", "", 0, "", 0, -1);
    RasgeleRakipBulunduOlay();
  }
  rt.prefs().setInt(keys::SonRakipID, SonKalanID);
  // Another player's recorded game near the player's strength, if the server has one before
  // the opponent shows; the level results' total is that strength.
  startRoutine(askForRecord(rt.prefs().getInt(keys::OyunToplamDogru)));
}

void OnlineMod::showOpponentObjects(bool shown) {
  if (engine::Text* t = RasgeleRakipTxt.get()) t->object().setShown(shown);
  if (engine::Image* i = RasgeleRakipBayrak.get()) i->object().setShown(shown);
  if (engine::Image* i = RasgeleRakipImage.get()) i->object().setShown(shown);
}

void OnlineMod::RasgeleRakipBulunduOlay() {
  engine::Runtime& rt = runtime();
  const int32_t a = rt.prefs().getInt(keys::KaraktterIDM);
  setText(RasgeleKarakterTxt, KarakterAdi);
  setText(RasgeleRakipTxt, RasgeleRakip ? RasgeleRakip->KarakterAdi : std::string());
  setSprite(RasgeleKarakterImage, avatarSprite(a));
  setSprite(RasgeleKarakterBaryak, flagSprite(keys::languageIndex(rt.prefs().getInt(keys::DilDeger)) + 1));
  setSprite(RasgeleRakipBayrak, flagSprite(rt.random().range(1, 5)));
  setSprite(RasgeleRakipImage, avatarSprite(rt.random().range(1, 8)));

  setSprite(KarakterBaryak, spriteOf(RasgeleKarakterBaryak));
  setSprite(RakipBayrak, spriteOf(RasgeleRakipBayrak));
  setSprite(KarakterImage, avatarSprite(a));
  setSprite(RakipImage, spriteOf(RasgeleRakipImage));

  setShown(RasgeleKatilPanel, true);
  Yanlis = yanlisButcesi(rt.random().range(1, 10));
  const std::vector<int32_t> desen = rakipCevapDeseni(Yanlis, [&rt] { return rt.random().range(0, 2); });
  RasgeleCevapListe.insert(RasgeleCevapListe.end(), desen.begin(), desen.end());
  for (int32_t flag : desen)
    if (flag == 0) --Yanlis;

  setText(GeriSayimTxt, "?");
  setShown(AramaEfektBul, true);
  showOpponentObjects(false);
  callLater(rt.random().range(3, 12), [this] { GecgelZaman(); });
}

void OnlineMod::GecgelZaman() {
  setShown(AramaEfektBul, false);
  showOpponentObjects(true);
  SoruOlustur();
  RasgeleCevapIDNo = runtime().random().range(0, 4);
  decideOpponent();
  Gerizaman = 5;
  setText(GeriSayimTxt, "5");
  startRoutine(GeRiSayim());
  setText(KarakterimToplamTxt, "0");
  setText(RakibimToplamTxt, "0");
}

engine::Routine OnlineMod::GeRiSayim() {
  co_await engine::waitSeconds(1.0);
  setText(GeriSayimTxt, std::to_string(Gerizaman));
  --Gerizaman;
  if (Gerizaman >= 0) {
    co_await GeRiSayim();
    co_return;
  }
  if (runtime().reachable()) {
    setShown(InternetPanel, false);
    RasgeleSoruSor();
    setShown(SoruSistemi, true);
    setShown(RasgeleKatilPanel, false);
  } else {
    setShown(InternetPanel, true);
    setShown(SoruSistemi, false);
    setShown(OyunSonu, false);
    setShown(RasgeleKatilPanel, false);
  }
}

}  // namespace duel
