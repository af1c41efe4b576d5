// MenuKonturol: the actions of the menu screens, bound to their buttons. Every action but
// LeaderBoardShow plays the click first. Panels are children of tagged objects: "DonTLoad"
// (the persistent object; child 2 is the settings panel), "AnimasYonlar" and "Buttonlar"
// (objects of the menu screens; child 0 is their panel).
//
// The maker's developer page is the setting "storeUrl" followed by
// "/store/apps/developer?id=Quorvel"; only http and https addresses are opened.
#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"

namespace shell {

class MenuKonturol : public engine::Component {
 public:
  MenuKonturol();
  const char* typeName() const override { return "MenuKonturol"; }

  // Loads the scene named SahneAdi (an unknown name only logs).
  void SahneAc(const std::string& SahneAdi);
  // 1: remembers the maker's developer page in UrlTxt and opens it; any other id opens
  // UrlTxt again (nothing while it is empty).
  void UrLac(int32_t UrID);
  void UygulamaKapat();
  // "DonTLoad": shows the persistent object's child 2; "AnimasYonlar": shows child 0 of the
  // shown object with that tag; any other tag: nothing.
  void BulVeAc(const std::string& BulunacakTag);
  // "DonTLoad": shows (sic: the same as BulVeAc) the persistent object's child 2;
  // "AnimasYonlar" or "Buttonlar": hides child 0 of the shown object with that tag.
  void BulVeKapat(const std::string& BulunacakTag);
  // Asks the persistent object's sign-in component for the leaderboard screen; no click.
  void LeaderBoardShow();

  std::string UrlTxt;
};

}  // namespace shell
