// The other-games menu: MenuTetikle checks, one entry every 0.2 s from the screen's start,
// whether each of the maker's other games is installed (through the runtime's installed-apps
// bridge) and shows the play icon in full colour for an installed one, the download icon for
// the others; pressing an entry launches the installed game with the extra
// "arguments" = "deneme", or opens its store page.
//
// Entries name a game by a number from 1 to 15; the setting "otherGames" is the table of the
// 15 package ids in that order. A number outside 1-15 (or without a usable row) leaves the
// package id worked on unchanged, so the last one is used again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace services {

// One entry of the list: child 0 carries its picture, child 1 a second image that takes full
// colour with the picture, child 3 the status icon.
class OyunlarDurum : public engine::Component {
 public:
  OyunlarDurum();
  const char* typeName() const override { return "OyunlarDurum"; }

  engine::Ref<engine::Image> Resim;
  engine::Ref<engine::Image> Simge;
  std::string PaketAdi;  // the game number in decimal, "1" to "15"

 protected:
  void onCreate() override;
};

class MenuTetikle : public engine::Component {
 public:
  static constexpr int kGameCount = 15;
  static constexpr double kScanStep = 0.2;

  MenuTetikle();
  const char* typeName() const override { return "MenuTetikle"; }

  // Whether package UygulamaAdi is installed, written into entry `deger`.
  void UyggulamKonturol(const std::string& UygulamaAdi, int32_t deger);
  // The press on the entry of game number GelenDeger: launch it or open its store page.
  void URlAc(int32_t GelenDeger);

  std::vector<engine::Ref<OyunlarDurum>> Oyunlarim;
  std::string Dowland;  // status icon of a game that is not installed
  std::string Play;     // status icon of an installed game
  std::string PaketAdi;
  int32_t Artan = 0;

 protected:
  void onStart() override;

 private:
  engine::Routine scan();
  // Replaces PaketAdi with the package id of game number `number`; other numbers change nothing.
  void mapNumber(int64_t number);
  void mapNumber(const std::string& decimal);
  void openStorePage();
};

}  // namespace services
