// OnlineMod's protocol part (see online_mod.h). Relies on: the runtime's web requests and
// settings, the text formats of protocol.h, the paths of server_paths.h.
#include "duel/online_mod.h"

#include <utility>

#include "duel/protocol.h"
#include "duel/server_paths.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "wire/forms.h"

namespace duel {

namespace fields = wire::fields;

using nlohmann::json;

nlohmann::json toJson(const Karekterler& record) {
  return json{{"ID", record.ID},
              {"OdaAdi", record.OdaAdi},
              {"KarakterAdi", record.KarakterAdi},
              {"OnlineDurumu", record.OnlineDurumu},
              {"MactaDurum", record.MactaDurum},
              {"RakipAd", record.RakipAd},
              {"Cevap", record.Cevap},
              {"ToplamDogru", record.ToplamDogru},
              {"RasgeleSoruPaket", record.RasgeleSoruPaket},
              {"Startzaman", record.Startzaman}};
}

namespace {

json toJson(const std::vector<Karekterler>& records) {
  json list = json::array();
  for (const Karekterler& record : records) list.push_back(toJson(record));
  return list;
}

json toJson(const std::optional<Karekterler>& record) { return record ? toJson(*record) : json(nullptr); }

// The longest answer taken but the player list's (online_mod.h): a single room row or the
// registration's reply. A longer answer fails the request, as a failed connection does, so it
// is never held in memory.
constexpr size_t kRoomAnswerMaxBytes = 16 * 1024;

engine::WebRequest limited(engine::WebRequest request, size_t maxBytes) {
  request.maxBodyBytes = maxBytes;
  return request;
}

}  // namespace

// The forms are built outside the waiting routines: g++ 12 rejects a braced list of texts
// inside a coroutine ("array used as initializer").
engine::WebRequest OnlineMod::playerListRequest() const {
  return limited(
      engine::WebRequest::post(paths::url(runtime().settings(), paths::kPlayerList), {{fields::kOnlineDurumu, "1"}}),
      kPlayerListMaxBytes);
}

engine::WebRequest OnlineMod::registrationRequest() const {
  return limited(engine::WebRequest::post(paths::url(runtime().settings(), paths::kRegisterRoom),
                                          {{fields::kOdaAdi, KarakterAdi},
                                           {fields::kKarakterAdi, KarakterAdi},
                                           {fields::kOnlineDurumu, "1"},
                                           {fields::kMactaDurum, "0"},
                                           {fields::kRakipAd, ""},
                                           {fields::kCevap, "1)0"},
                                           {fields::kToplamDogru, "0"},
                                           {fields::kRasgeleSoruPaket, questionPacket(SorulacakIDlist, RasgeCevapID)},
                                           {fields::kStartTime, "0"}}),
                 kRoomAnswerMaxBytes);
}

engine::WebRequest OnlineMod::roomQueryRequest(const std::string& odaAdi) const {
  return limited(
      engine::WebRequest::post(paths::url(runtime().settings(), paths::kQueryRoom), {{fields::kOdaAdi, odaAdi}}),
      kRoomAnswerMaxBytes);
}

OnlineMod::OnlineMod() {
  enableHook(Hook::FixedStep);
  expose("SiteBilgi", [this] { return SiteBilgi; });
  expose("KarakterOnlineListem", [this] { return toJson(KarakterOnlineListem); });
  expose("OyuncularListe", [this] { return OyuncularListe; });
  expose("RakipListem", [this] { return toJson(RakipListem); });
  expose("Karakterim", [this] { return toJson(Karakterim); });
  expose("Rakibim", [this] { return toJson(Rakibim); });
  expose("KarakterAdi", [this] { return KarakterAdi; });
  expose("SorulacakIDlist", [this] { return SorulacakIDlist; });
  expose("RasgeCevapID", [this] { return RasgeCevapID; });
  // The lobby and the duel board.
  expose("SoruID", [this] { return SoruID; });
  expose("Oyunbasladi", [this] { return Oyunbasladi; });
  expose("IDS", [this] { return IDS; });
  expose("SonKalanID", [this] { return SonKalanID; });
  expose("RasgeleRakip", [this] { return toJson(RasgeleRakip); });
  expose("Yanlis", [this] { return Yanlis; });
  expose("RasgeleCevapListe", [this] { return RasgeleCevapListe; });
  expose("RasgeleCevapIDNo", [this] { return RasgeleCevapIDNo; });
  expose("Gerizaman", [this] { return Gerizaman; });
  expose("MevcutKarakter", [this] { return toJson(MevcutKarakter); });
  expose("SoruIDlistem", [this] { return SoruIDlistem; });
  expose("SorumID", [this] { return SorumID; });
  expose("CevapListString", [this] { return CevapListString; });
  expose("DogruCevapKonum", [this] { return DogruCevapKonum; });
  expose("SoruRasgeleCevap", [this] { return SoruRasgeleCevap; });
  expose("sure", [this] { return sure; });
  expose("tikladim", [this] { return tikladim; });
  expose("TikladigimKonums", [this] { return TikladigimKonums; });
  expose("RakipTiklananKonum", [this] { return RakipTiklananKonum; });
  expose("Ce", [this] { return Ce; });
  expose("De", [this] { return De; });
  expose("toplamDogrum", [this] { return toplamDogrum; });
  expose("RakipToplamDogrum", [this] { return RakipToplamDogrum; });
  expose("YuklenA", [this] { return YuklenA; });
  expose("oyunuBitirdin", [this] { return oyunuBitirdin; });
  expose("reklamGosteriliyor", [this] { return reklamGosteriliyor; });
  // Recorded games: whether this duel plays one, and the record's number and player.
  expose("playsRecord", [this] { return playsRecord(); });
  expose("recordedOpponent", [this] {
    return recorded_ ? json{{"id", recorded_->id}, {"name", recorded_->name}} : json(nullptr);
  });
}

engine::Routine OnlineMod::Online_Ara() {
  const auto answer = co_await engine::fetch(playerListRequest());
  // The entries are built in the same step in which the answer is stored, so a registration
  // answer arriving later cannot be read as a player list.
  SiteBilgi = splitAnswer(answer.body);
  RakipEkle();
}

engine::Routine OnlineMod::Insert_data() {
  const auto answer = co_await engine::fetch(registrationRequest());
  SiteBilgi = splitAnswer(answer.body);
}

engine::Routine OnlineMod::queryRoom(std::string odaAdi, std::optional<Karekterler>& row) {
  const auto answer = co_await engine::fetch(roomQueryRequest(odaAdi));
  row = parseRoomRow(answer.body);
  if (!row) {
    // The name is not logged: it came from outside and may hold anything.
    runtime().log().write("OnlineMod: a room query was not answered with a room row");
  }
}

engine::Routine OnlineMod::Oda_Ara(std::string Odaadim) {
  std::optional<Karekterler> row;
  co_await queryRoom(std::move(Odaadim), row);
  if (row) RakipListem.push_back(std::move(*row));
}

engine::Routine OnlineMod::Kendini_KontruolEt() {
  std::optional<Karekterler> row;
  co_await queryRoom(KarakterAdi, row);
  if (row) Karakterim = std::move(row);
}

engine::Routine OnlineMod::Rakibim_KontruolEt() {
  if (!Karakterim) co_return;
  std::optional<Karekterler> row;
  co_await queryRoom(Karakterim->RakipAd, row);
  if (row) Rakibim = std::move(row);
}

void OnlineMod::RakipAra() { startRoutine(Online_Ara()); }

void OnlineMod::RakipEkle() { KarakterOnlineListem = playerListEntries(SiteBilgi, OyuncularListe); }

std::optional<Karekterler> OnlineMod::IdleBul(const std::string& OdaAdi) const {
  for (const Karekterler& entry : KarakterOnlineListem) {
    if (entry.OdaAdi == OdaAdi) return entry;
  }
  return std::nullopt;
}

}  // namespace duel
