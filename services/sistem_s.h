// The mode screen's catalogue component SistemS and the promotion box's click handler
// SistemClik.
//
// Each load of the screen, SistemS locks or unlocks the duel's button by the stored total of
// correct answers ("OyunToplamDogru", 100 to open), and, when the platform reports a
// connection, downloads the other-games catalogue from the game server (setting
// "serverBase"), keeps a copy of the first catalogue ever downloaded in the data folder
// ("OtherGames.json", never overwritten), and, when the first entry's id is 1, takes one step
// of the promotion cycle (stored "Sefer" 0 -> 1 -> 2 -> 0): step 0 shows the promotion box for
// the first entry unless the player already opened that address, step 2 takes one step of
// the rating cycle (stored "Tur"), whose third step shows the rating panel. Opening the
// promoted address for the first time and rating the game each add 100 gold through the
// wallet on the persistent object.
//
// The cache is read back on every load, with or without a connection, into `itemData` (unless
// the download came first); no entries are built from it, so without a connection nothing is
// promoted and neither cycle moves. A cache that no longer reads as a catalogue is set aside
// ("OtherGames.json.bad-<n>") and the next download writes a new one. The cache is read and
// written on the runtime's file writer thread, so that the screen's frames never wait for the
// disk: its content comes into `itemData` a frame or so after the load.
//
// The catalogue and the pictures are outside input: both are size-limited and read strictly
// (catalogue.h); only http and https addresses are ever opened.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "services/catalogue.h"

namespace services {

class SistemS : public engine::Component {
 public:
  static constexpr const char* kCacheFile = "OtherGames.json";  // in the data folder
  static constexpr int32_t kDuelUnlock = 100;

  SistemS();
  const char* typeName() const override { return "SistemS"; }

  // The duel's lock by "OyunToplamDogru".
  void OyunModlariKilitleAc();
  // One step of the promotion cycle (the argument is not used).
  void VarMiYokmuKontrol(const std::string& UygulamaAdi);
  // Shows the promotion box for Uygulamam and starts its picture's download.
  void ObjeOlustur();
  // One step of the rating cycle.
  void OyuVermePanelGoster();
  // The rating panel's rate button: remembered, 100 gold, this game's store page opened.
  void PuanVerURLAC();

  std::vector<DigerUygulama> database;
  nlohmann::json itemData;
  std::optional<DigerUygulama> Uygulamam;
  // The promoted address, for the whole run; unset until the first promotion step.
  static inline std::optional<std::string> UrlTxt;

  // Set when the screen is designed.
  engine::ObjRef OyuverPanel;
  engine::ObjRef SistemObjes;  // child 0: the name text, child 2: the picture; parent: SistemClik
  engine::ObjRef Resimler;
  engine::ObjRef Bulunan;  // the persistent object, found at start
  engine::Ref<engine::Button> TriviaButon;
  engine::ObjRef TriviaKilit;
  engine::ObjRef TriviaAcik;
  engine::Ref<engine::Text> TriviaKilitTxt;

 protected:
  void onCreate() override;
  void onStart() override;

 private:
  void readCacheLater();
  // Keeps the downloaded catalogue as the cache unless one is there (or asked for already).
  void writeCache();
  engine::Routine catalogueDownload();
  engine::Routine pictureDownload(std::string url, engine::Ref<engine::Image> picture);

  bool downloaded_ = false;  // itemData holds the download of this load
  bool cacheKept_ = false;   // a cache is on disk, or its write is asked: none is written
};

class SistemClik : public engine::Component {
 public:
  SistemClik();
  const char* typeName() const override { return "SistemClik"; }

  // Opens URLS; the first opening of a newly promoted address adds 100 gold.
  void URLAc();

  std::string URLS;
  engine::ObjRef Bulunan;

 protected:
  void onStart() override;
};

}  // namespace services
