// The catalogue download, the promotion and rating cycles and the promotion click (see
// sistem_s.h). Log lines start with "SistemS: " or "SistemClik: " except the game's own
// "Altin Verildi" and the click's address line.
#include "services/sistem_s.h"

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/picture_size.h"
#include "engine/runtime.h"
#include "engine/storage.h"
#include "engine/web.h"
#include "keys/keys.h"
#include "progress/altin_veri.h"
#include "services/printable.h"
#include "shell/persistence.h"
#include "shell/web_address.h"
#include "wire/paths.h"
#include "wire/server_address.h"

namespace services {

namespace {

// Feeds a promotion box from a catalogue of other games and pays gold for opening a promoted
// address or the rating page. On creation a cache read and a download run side by side; the
// downloaded document wins over the cached one, and the download alone fills database. Its first
// entry then moves a cycle kept in the preferences, which shows the promotion at one step and,
// more rarely, the rating panel at another. UrlTxt ties the two classes together: the cycle sets
// it, and the click compares it with the stored address to decide on the reward.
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

// What a read of the catalogue cache found: its document, or none when there is none or it
// is refused; whether a file of that name is there after the read (then no download writes
// one); the one line it has for the log, if any.
struct CacheRead {
  std::optional<nlohmann::json> document;
  bool onDisk = false;
  std::string line;
};

// Reads the catalogue cache (on the file writer's thread, in order with its writes). A cache
// that no longer reads as a catalogue (cut short, flipped, grown past the limit) is set aside
// byte for byte as "OtherGames.json.bad-<n>" with one log line, so that the next download
// writes a new one; a cache that cannot be opened is left alone.
CacheRead readCache(const std::filesystem::path& file) {
  CacheRead found;
  engine::removeStaleTemporaries(file);  // of a write cut short by a crash
  const std::string name = file.filename().string();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    found.onDisk = static_cast<bool>(ec);  // cannot tell: it may be there, and is not written over
    return found;
  }
  found.onDisk = true;
  std::string why;
  const auto size = std::filesystem::file_size(file, ec);
  std::optional<std::string> text;
  if (!ec && size > kCatalogueMaxBytes) why = "it is larger than " + std::to_string(kCatalogueMaxBytes) + " bytes";
  else if (!(text = engine::readFile(file))) {
    found.line = "SistemS: the catalogue cache " + name + " cannot be read; it is left as it is";
    return found;
  }
  if (text && (found.document = parseCatalogue(*text, why))) return found;
  std::string error;
  if (auto aside = engine::setAside(file, error)) {
    found.onDisk = false;
    found.line = "SistemS: the catalogue cache " + name + " is damaged (" + why + "): kept as " +
                 aside->filename().string() + ", the next download writes a new one";
  } else {
    found.line = "SistemS: the catalogue cache " + name + " is damaged (" + why + ") and cannot be moved aside (" +
                 error + "); it is left as it is";
  }
  return found;
}

nlohmann::json entryForDriver(const DigerUygulama& e) {
  return {{"UygulamaID", e.UygulamaID},
          {"UygulamaAdi", e.UygulamaAdi},
          {"ResimURL", e.ResimURL},
          {"UygulamaURL", e.UygulamaURL},
          {"PaketAdi", e.PaketAdi}};
}

// The text a download writes as the cache, or none (with one log line) when it would be too
// large to read back.
std::optional<std::string> cacheText(engine::Runtime& rt, const nlohmann::json& document) {
  // dump() writes the parsed document anew, so its length can differ from that of the body that
  // passed the download limit.
  std::string text = document.dump();
  if (text.size() <= kCatalogueMaxBytes) return text;
  rt.log().write(std::string("SistemS: the catalogue cache ") + SistemS::kCacheFile +
                 " is not written: its text is larger than " + std::to_string(kCatalogueMaxBytes) + " bytes");
  return std::nullopt;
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
  // UrlTxt is static, one value for the whole process, so this getter captures no object.
  expose("UrlTxt", []() -> nlohmann::json {
    if (!UrlTxt) return nullptr;
    return *UrlTxt;
  });
}

void SistemS::onCreate() {
  OyunModlariKilitleAc();
  readCacheLater();
  // Each visit asks again while the platform has a network, so that a server back up after a
  // failed request makes the game reachable again.
  if (!runtime().online()) return;
  startRoutine(catalogueDownload());
}

void SistemS::readCacheLater() {
  // Shared by the read and its completion, so the result lives until both are done. The read
  // itself does not touch the component; the completion reaches it through a Ref, which may be
  // empty by then.
  auto found = std::make_shared<CacheRead>();
  runtime().files().perform(
      [found, file = runtime().dataDir() / kCacheFile] {
        *found = readCache(file);
        return true;
      },
      [self = engine::Ref<SistemS>(this), found](bool, int) {
        SistemS* sistem = self.get();
        if (!sistem) return;
        if (!found->line.empty()) sistem->runtime().log().write(found->line);
        // Combined with the old value, so a late read that found no file does not undo the mark of
        // a write already queued.
        sistem->cacheKept_ = sistem->cacheKept_ || found->onDisk;
        // A download that came in first is newer than the cache.
        if (found->document && !sistem->downloaded_) sistem->itemData = std::move(*found->document);
      });
}

void SistemS::writeCache() {
  if (cacheKept_) return;
  auto text = cacheText(runtime(), itemData);
  if (!text) return;
  cacheKept_ = true;
  // Kept where a cache is there already, even one that came after the read of this screen.
  runtime().files().write(
      runtime().dataDir() / kCacheFile, std::move(*text), engine::kSharedFile,
      [&log = runtime().log()](bool ok, int) {
        if (!ok) log.write(std::string("SistemS: the catalogue cache ") + kCacheFile + " cannot be written");
      },
      engine::IfExists::Keep);
}

void SistemS::onStart() { Bulunan = persistentObject(runtime()); }

void SistemS::OyunModlariKilitleAc() {
  const int32_t n = runtime().prefs().getInt(keys::OyunToplamDogru);
  // Reaching the limit exactly already unlocks; below it the lock text shows the progress as
  // count/limit.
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
  engine::WebRequest request = engine::WebRequest::get(wire::serverRoot(base) + std::string(wire::paths::kOtherGames));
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
  downloaded_ = true;
  writeCache();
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
  // One step per call, three to a round. Starting from 0, the promotion step comes on calls 1, 4
  // and 7, call 2 only counts, and calls 3, 6 and 9 reach the rating step and wrap to 0. Any other
  // stored value matches no step and stays as it is.
  switch (prefs.getInt(keys::Sefer)) {
    case 0: {
      const std::string opened = prefs.getString(keys::URL);
      // The box is left out when the last address opened by a click is this one. UrlTxt takes the
      // address either way, because the click and the rating step compare against it later.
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
  // The click handler sits on the box's parent and gets its address here; with an empty one, a
  // press does nothing.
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
  // A small download may describe a picture far larger than any screen; its header says so.
  if (const auto size = engine::pictureSize(answer.body); size && !engine::isDecodableSize(*size)) {
    rt.log().write("SistemS: the picture is " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                   " pixels, more than " + std::to_string(engine::kPictureMaxSide) +
                   " on a side; the designed one stays");
    co_return;
  }
  engine::Image* image = picture.get();
  if (!image) co_return;
  image->setDownloaded(url, answer.body);
  if (engine::Object* parent = image->object().parent()) parent->show();
}

void SistemS::OyuVermePanelGoster() {
  auto& prefs = runtime().prefs();
  // A second counter inside the first: it moves only at the rating step, and only while
  // DahaOnceVar is 0. With both counters at 0, the panel is due on the ninth call of
  // VarMiYokmuKontrol.
  switch (prefs.getInt(keys::Tur)) {
    case 0:
      prefs.setInt(keys::Tur, 1);
      break;
    case 1:
      prefs.setInt(keys::Tur, 2);
      break;
    case 2:
      // The panel is held back when the promoted address is the one last opened; with no UrlTxt,
      // as when the promotion step has not run in this process, it is shown. Tur returns to 0 in
      // both cases, so a panel held back waits a full round.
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
  // Keeps the rating step from asking again. The gold is added before the page opens and does not
  // depend on a rating being given.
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
  // Read before the new address is stored below, since the reward depends on the previous one.
  // With "a" promoted and "b" stored, a press pays 100 gold and stores URLS; if that is "a" as
  // well, the next press pays nothing.
  const std::string stored = rt.prefs().getString(keys::URL);
  const std::string promoted = SistemS::UrlTxt.value_or("");
  rt.log().write(printable(promoted, kLoggedTextMax) + "------" + printable(stored, kLoggedTextMax));
  if (!SistemS::UrlTxt || *SistemS::UrlTxt != stored) {
    addGold(rt, Bulunan.get());
    rt.log().write("Altin Verildi");
  }
  // Also read by the cycle: ObjeOlustur is not called while this equals the first entry's address.
  rt.prefs().setString(keys::URL, URLS);
  shell::openWebAddress(rt, URLS, "SistemClik");
}

}  // namespace services
