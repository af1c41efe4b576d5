// The catalogue download, the promotion and rating cycles and the promotion click (see
// sistem_s.h). Log lines start with "SistemS: " or "SistemClik: " except the game's own
// "Altin Verildi" and the click's address line.
#include "services/sistem_s.h"

#include <filesystem>
#include <string_view>

#include "engine/assets.h"
#include "engine/runtime.h"
#include "engine/web.h"
#include "progress/altin_veri.h"
#include "keys/keys.h"
#include "services/printable.h"
#include "shell/persistence.h"
#include "shell/web_address.h"
#include "wire/paths.h"

namespace services {

namespace {

constexpr int32_t kGoldReward = 100;
constexpr size_t kLoggedTextMax = 120;

void addGold(engine::Runtime& rt, engine::Object* sistem) {
  auto* wallet = sistem ? sistem->get<progress::AltinVeri>() : nullptr;
  if (!wallet) {
    rt.log().write("SistemS: no gold wallet on the persistent object; the reward is not added");
    return;
  }
  wallet->Altin(wallet->Altin() + kGoldReward);
}

engine::Object* persistentObject(engine::Runtime& rt) { return rt.findByTag(shell::kPersistentTag); }

// The catalogue cache read back: its document, or none when there is none or it is refused.
// A cache that no longer reads as a catalogue (cut short, flipped, grown past the limit) is
// set aside byte for byte as "OtherGames.json.bad-<n>" with one log line, so that the next
// download writes a new one; a cache that cannot be opened is left alone.
std::optional<nlohmann::json> readCache(engine::Runtime& rt) {
  const std::filesystem::path file = rt.dataDir() / SistemS::kCacheFile;
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::string why;
  const auto size = std::filesystem::file_size(file, ec);
  std::optional<std::string> text;
  if (!ec && size > kCatalogueMaxBytes)
    why = "it is larger than " + std::to_string(kCatalogueMaxBytes) + " bytes";
  else if (!(text = engine::readFile(file))) {
    rt.log().write("SistemS: the catalogue cache " + file.filename().string() + " cannot be read; it is left as it is");
    return std::nullopt;
  }
  std::optional<nlohmann::json> doc;
  if (text && (doc = parseCatalogue(*text, why))) return doc;
  std::string error;
  if (auto aside = engine::setAside(file, error))
    rt.log().write("SistemS: the catalogue cache " + file.filename().string() + " is damaged (" + why + "): kept as " +
                   aside->filename().string() + ", the next download writes a new one");
  else
    rt.log().write("SistemS: the catalogue cache " + file.filename().string() + " is damaged (" + why +
                   ") and cannot be moved aside (" + error + "); it is left as it is");
  return std::nullopt;
}

nlohmann::json entryForDriver(const DigerUygulama& e) {
  return {{"UygulamaID", e.UygulamaID},
          {"UygulamaAdi", e.UygulamaAdi},
          {"ResimURL", e.ResimURL},
          {"UygulamaURL", e.UygulamaURL},
          {"PaketAdi", e.PaketAdi}};
}

// The first catalogue ever downloaded is kept: a cache already there is never replaced. A
// document whose text would be too large to read back is not written.
void writeCache(engine::Runtime& rt, const nlohmann::json& document) {
  const std::filesystem::path file = rt.dataDir() / SistemS::kCacheFile;
  std::error_code ec;
  if (std::filesystem::exists(file, ec) || ec) return;
  const std::string text = document.dump();
  if (text.size() > kCatalogueMaxBytes) {
    rt.log().write("SistemS: the catalogue cache " + file.filename().string() + " is not written: its text is larger than " +
                   std::to_string(kCatalogueMaxBytes) + " bytes");
    return;
  }
  if (!engine::writeFileDurably(file, text, engine::kSharedFile, engine::IfExists::Keep))
    rt.log().write("SistemS: the catalogue cache " + file.filename().string() + " cannot be written");
}

}  // namespace

// ---------------------------------------------------------------------------------------
// SistemS

SistemS::SistemS() {
  expose("database", [this] {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& e : database) out.push_back(entryForDriver(e));
    return out;
  });
  expose("Uygulamam", [this]() -> nlohmann::json {
    if (!Uygulamam) return nullptr;
    return entryForDriver(*Uygulamam);
  });
  expose("UrlTxt", []() -> nlohmann::json {
    if (!UrlTxt) return nullptr;
    return *UrlTxt;
  });
}

void SistemS::onCreate() {
  OyunModlariKilitleAc();
  if (auto cached = readCache(runtime())) itemData = std::move(*cached);
  if (!runtime().reachable()) return;
  startRoutine(catalogueDownload());
}

void SistemS::onStart() { Bulunan = persistentObject(runtime()); }

void SistemS::OyunModlariKilitleAc() {
  const int32_t n = runtime().prefs().getInt(keys::OyunToplamDogru);
  const bool open = n >= kDuelUnlock;
  if (auto* b = TriviaButon.get()) b->usable = open;
  if (auto* o = TriviaKilit.get()) o->setShown(!open);
  if (auto* o = TriviaAcik.get()) o->setShown(open);
  if (open) return;
  if (auto* t = TriviaKilitTxt.get()) t->text = std::to_string(n) + "/" + std::to_string(kDuelUnlock);
}

engine::Routine SistemS::catalogueDownload() {
  engine::Runtime& rt = runtime();
  const std::string base = rt.settings().getString("serverBase");
  if (base.empty()) {
    rt.log().write("SistemS: no game server address in the settings; no catalogue");
    co_return;
  }
  engine::WebRequest request = engine::WebRequest::get("http://" + base + std::string(wire::paths::kOtherGames));
  request.maxBodyBytes = kCatalogueMaxBytes;
  const engine::WebResponse answer = co_await engine::fetch(std::move(request));
  if (!answer.connected || answer.status >= 400) {
    const std::string reason = answer.connected ? "status " + std::to_string(answer.status) : answer.error;
    rt.log().write("SistemS: catalogue download failed: " + printable(reason, kLoggedTextMax));
    co_return;
  }
  std::string why;
  auto catalogue = readCatalogue(answer.body, why);
  if (!catalogue) {
    rt.log().write("SistemS: catalogue not used: " + why);
    co_return;
  }
  itemData = std::move(catalogue->document);
  writeCache(rt, itemData);
  for (const auto& [at, reason] : catalogue->skipped)
    rt.log().write("SistemS: catalogue entry " + std::to_string(at) + " skipped: " + reason);
  database = std::move(catalogue->entries);
  if (database.empty()) co_return;
  Uygulamam = database.front();
  if (Uygulamam->UygulamaID == 1) VarMiYokmuKontrol(Uygulamam->UygulamaAdi);
}

void SistemS::VarMiYokmuKontrol(const std::string& /*UygulamaAdi*/) {
  auto& prefs = runtime().prefs();
  if (database.empty()) return;
  const DigerUygulama& first = database.front();
  switch (prefs.getInt(keys::Sefer)) {
    case 0: {
      const std::string opened = prefs.getString(keys::URL);
      if (opened.empty() || opened != first.UygulamaURL) ObjeOlustur();
      UrlTxt = first.UygulamaURL;
      prefs.setInt(keys::Sefer, 1);
      break;
    }
    case 1:
      prefs.setInt(keys::Sefer, 2);
      break;
    case 2:
      if (prefs.getInt(keys::DahaOnceVar) == 0) OyuVermePanelGoster();
      prefs.setInt(keys::Sefer, 0);
      break;
    default:
      break;
  }
}

void SistemS::ObjeOlustur() {
  if (!Uygulamam) return;
  engine::Object* box = SistemObjes.get();
  if (!box) return;
  if (auto* r = Resimler.get()) r->hide();
  box->show();
  if (engine::Object* parent = box->parent())
    if (auto* clik = parent->get<SistemClik>()) clik->URLS = Uygulamam->UygulamaURL;
  if (engine::Object* name = box->child(0))
    if (auto* t = name->get<engine::Text>()) t->text = printable(Uygulamam->UygulamaAdi, kLoggedTextMax);
  engine::Object* pictureObject = box->child(2);
  engine::Image* picture = pictureObject ? pictureObject->get<engine::Image>() : nullptr;
  if (picture) startRoutine(pictureDownload(Uygulamam->ResimURL, picture));
}

engine::Routine SistemS::pictureDownload(std::string url, engine::Ref<engine::Image> picture) {
  engine::Runtime& rt = runtime();
  engine::WebRequest request = engine::WebRequest::get(url);
  request.maxBodyBytes = kPictureMaxBytes;
  const engine::WebResponse answer = co_await engine::fetch(std::move(request));
  if (!answer.connected || answer.status >= 400) {
    const std::string error = answer.error.empty() ? "status " + std::to_string(answer.status) : answer.error;
    rt.log().write(printable(error, kLoggedTextMax));
    co_return;
  }
  if (!looksLikePicture(answer.body)) {
    rt.log().write("SistemS: the download is not a PNG or JPEG picture; the designed one stays");
    co_return;
  }
  engine::Image* image = picture.get();
  if (!image) co_return;
  image->setDownloaded(url, answer.body);
  if (engine::Object* parent = image->object().parent()) parent->show();
}

void SistemS::OyuVermePanelGoster() {
  auto& prefs = runtime().prefs();
  switch (prefs.getInt(keys::Tur)) {
    case 0:
      prefs.setInt(keys::Tur, 1);
      break;
    case 1:
      prefs.setInt(keys::Tur, 2);
      break;
    case 2:
      if (!UrlTxt || *UrlTxt != prefs.getString(keys::URL)) {
        engine::Object* box = SistemObjes.get();
        const bool boxShown = box && box->shownSelf();
        if (auto* r = Resimler.get()) r->hide();
        if (boxShown) box->hide();
        if (auto* panel = OyuverPanel.get()) panel->show();
      }
      prefs.setInt(keys::Tur, 0);
      break;
    default:
      break;
  }
}

void SistemS::PuanVerURLAC() {
  engine::Runtime& rt = runtime();
  rt.prefs().setInt(keys::DahaOnceVar, 1);
  addGold(rt, Bulunan.get());
  shell::openWebAddress(rt, shell::storeDetailsPage(rt, rt.settings().getString("packageId")), "SistemS");
}

// ---------------------------------------------------------------------------------------
// SistemClik

SistemClik::SistemClik() {
  expose("URLS", [this] { return URLS; });
}

void SistemClik::onStart() { Bulunan = persistentObject(runtime()); }

void SistemClik::URLAc() {
  if (URLS.empty()) return;
  engine::Runtime& rt = runtime();
  const std::string stored = rt.prefs().getString(keys::URL);
  const std::string promoted = SistemS::UrlTxt.value_or("");
  rt.log().write(printable(promoted, kLoggedTextMax) + "------" + printable(stored, kLoggedTextMax));
  if (!SistemS::UrlTxt || *SistemS::UrlTxt != stored) {
    addGold(rt, Bulunan.get());
    rt.log().write("Altin Verildi");
  }
  rt.prefs().setString(keys::URL, URLS);
  shell::openWebAddress(rt, URLS, "SistemClik");
}

}  // namespace services
